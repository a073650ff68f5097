// Runs the timed sequences and the delayed calls of all components (frame step 5).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Sequence.h"

namespace fm {

class Component;
class GameObject;
class Time;

class SequenceScheduler {
 public:
  explicit SequenceScheduler(const Time& time) : time_(time) {}
  ~SequenceScheduler();

  // Takes ownership and runs the sequence at once up to its first wait. Returns its id (0 if it
  // ended before waiting).
  std::uint64_t start(Component& owner, Sequence sequence, std::string name);
  void stopAll(Component& owner);
  // Stops one running sequence by the name it was started with.
  void stop(Component& owner, const std::string& name);
  bool isRunning(std::uint64_t id) const;
  std::size_t runningCount() const;

  // Calls owner's registered method `method` once `delay` scaled seconds have passed.
  void invoke(Component& owner, std::string method, double delay);
  bool isInvoking(const Component& owner, const std::string& method) const;
  void cancelInvokes(const Component& owner);

  // Frame step 5: resumes every sequence whose wait has ended, then runs due delayed calls.
  void resumeDue();
  void clear();

  // Used by the awaitables.
  void setWait(Sequence::Handle h, SequenceWait::Kind kind, double seconds);
  void startChild(Sequence::Handle parent, Sequence child);

 private:
  struct Entry {
    Sequence::Handle handle;
    Handle<Component> owner;
    std::string name;
    bool dead = false;
    bool running = false;  // on the call stack right now; may not be destroyed
  };
  struct Invoke {
    Handle<Component> owner;
    std::string method;
    double due;
    bool done = false;
  };
  bool resumeEntry(Entry& e);
  bool waitOver(const SequenceWait& w) const;
  void kill(Entry& e);
  void sweep();

  const Time& time_;
  std::vector<std::unique_ptr<Entry>> entries_;
  std::vector<Invoke> invokes_;
  std::uint64_t nextId_ = 1;
  Entry* running_ = nullptr;
  int resumeDepth_ = 0;
};

}  // namespace fm
