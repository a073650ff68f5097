/*
 * Checks link, resolution and quit requests, then passes them to the installed handlers or to the
 * engine.
 */
#include "platform/services/SystemServices.h"

#include "platform/core/Engine.h"
#include "platform/services/Log.h"

namespace fm {

bool SystemServices::openUrl(const std::string& url) {
  if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
    engine_.log().warning("LINK: refused to open '" + url + "': only http and https links are opened");
    return false;
  }
  // Recorded before the opener runs, so a link that fails to open is still listed; with no opener
  // the call reports success.
  opened_.push_back(url);
  return opener_ ? opener_(url) : true;
}

void SystemServices::setResolution(int width, int height) {
  if (width <= 0 || height <= 0) return;
  width_ = width;
  height_ = height;
  if (resolutionHandler_) resolutionHandler_(width, height);
}

void SystemServices::quit() { engine_.quit(); }

}  // namespace fm
