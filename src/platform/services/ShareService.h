// Sharing plain text. On desktop the text goes to the clipboard (through the backend when there is
// one); the last share is kept so tests can see it.
#pragma once

#include <functional>
#include <string>

namespace fm {

class ShareService {
 public:
  void share(const std::string& subject, const std::string& text) {
    lastSubject_ = subject;
    lastText_ = text;
    ++count_;
    if (clipboard_) clipboard_(text);
  }
  void setClipboard(std::function<void(const std::string&)> clipboard) { clipboard_ = std::move(clipboard); }
  const std::string& lastSubject() const { return lastSubject_; }
  const std::string& lastText() const { return lastText_; }
  int count() const { return count_; }

 private:
  std::function<void(const std::string&)> clipboard_;
  std::string lastSubject_, lastText_;
  int count_ = 0;
};

}  // namespace fm
