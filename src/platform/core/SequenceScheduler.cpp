/*
 * Keeps components' coroutines and delayed calls and moves them on once per frame. start takes
 * over a coroutine and resumes it at once; its co_await lands in setWait or startChild, which
 * store the wait in the promise, and resumeDue later asks waitOver whether to resume it. Ending
 * goes through kill, which destroys the coroutine frame, while sweep drops the emptied entries
 * afterwards. Entries sit behind unique_ptr, so an Entry reference stays good when entries_ grows
 * during a resume.
 */
#include "platform/core/SequenceScheduler.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/services/Log.h"

namespace fm {

namespace {

// Waits compare against times accumulated in doubles; this absorbs the rounding of summing 1/60.
constexpr double kTimeEpsilon = 1e-7;

}  // namespace

void TimeWait::await_suspend(Sequence::Handle h) const {
  h.promise().scheduler->setWait(h, kind, seconds);
}

bool SequenceChildAwaiter::await_suspend(Sequence::Handle parent) {
  parent.promise().scheduler->startChild(parent, std::move(child));
  // The child may have run to its end at once; then the parent goes on without waiting.
  return parent.promise().wait.kind == SequenceWait::Kind::Child;
}

SequenceScheduler::~SequenceScheduler() { clear(); }

void SequenceScheduler::clear() {
  for (auto& e : entries_) kill(*e);
  entries_.clear();
  invokes_.clear();
}

std::uint64_t SequenceScheduler::start(Component& owner, Sequence sequence, std::string name) {
  Sequence::Handle h = sequence.release();
  if (!h) return 0;
  // Must be set before the first resume, since the awaiters reach the scheduler through the
  // promise.
  h.promise().scheduler = this;
  h.promise().id = nextId_++;
  auto entry = std::make_unique<Entry>(Entry{h, Handle<Component>(&owner), std::move(name)});
  Entry* e = entry.get();
  entries_.push_back(std::move(entry));
  // Counted before the first resume, because a sequence that ends at once is killed in there and
  // lowers the count again.
  ++owner.sequenceCount_;
  const std::uint64_t id = h.promise().id;
  resumeEntry(*e);
  return id;
}

void SequenceScheduler::startChild(Sequence::Handle parent, Sequence child) {
  Entry* parentEntry = running_;
  Component* owner = parentEntry ? parentEntry->owner.get() : nullptr;
  if (!owner) {
    // Without a live owner the child is dropped unstarted, and the cleared wait lets the parent go
    // on at once.
    parent.promise().wait = {};
    return;
  }
  Entry* saved = running_;
  const std::uint64_t id = start(*owner, std::move(child), parentEntry->name + "/child");
  running_ = saved;
  parent.promise().wait = {};
  // A child that ended during start is no longer running, so the wait stays None and the parent is
  // not suspended.
  if (id && isRunning(id)) parent.promise().wait = {SequenceWait::Kind::Child, 0, 0, id};
}

void SequenceScheduler::setWait(Sequence::Handle h, SequenceWait::Kind kind, double seconds) {
  SequenceWait& w = h.promise().wait;
  w.kind = kind;
  w.frame = time_.frameCount();
  if (kind == SequenceWait::Kind::Scaled) w.until = time_.time() + seconds;
  if (kind == SequenceWait::Kind::Real) w.until = time_.realtime() + seconds;
}

bool SequenceScheduler::waitOver(const SequenceWait& w) const {
  switch (w.kind) {
    case SequenceWait::Kind::None:
      return true;
    // The frame check keeps even a zero wait from ending in the frame that began it. A 0.5 s wait
    // begun at 2.0 ends at 2.5, or already at 2.49999995 thanks to the epsilon.
    case SequenceWait::Kind::Scaled:
      return time_.frameCount() > w.frame && time_.time() + kTimeEpsilon >= w.until;
    case SequenceWait::Kind::Real:
      return time_.frameCount() > w.frame && time_.realtime() + kTimeEpsilon >= w.until;
    case SequenceWait::Kind::NextFrame:
      return time_.frameCount() > w.frame;
    case SequenceWait::Kind::Child:
      // Also true for a child that was stopped or failed, so its parent does not wait forever.
      return !isRunning(w.child);
  }
  return true;
}

// Resumes one sequence; returns false when it has ended (and was cleaned up).
bool SequenceScheduler::resumeEntry(Entry& e) {
  Entry* saved = running_;
  running_ = &e;
  e.running = true;
  e.handle.promise().wait = {};
  e.handle.resume();
  e.running = false;
  running_ = saved;
  // An escaped exception ends the coroutine too, so this comes before the done() check. The parent
  // of a failed child goes on through waitOver, not through the loop below.
  if (e.handle.promise().error) {
    Component* owner = e.owner.get();
    try {
      std::rethrow_exception(e.handle.promise().error);
    } catch (const std::exception& ex) {
      if (owner) owner->engine().log().error("SEQUENCE: '" + e.name + "' of " + owner->typeName() + " failed: " + ex.what());
    } catch (...) {
      if (owner) owner->engine().log().error("SEQUENCE: '" + e.name + "' of " + owner->typeName() + " failed");
    }
    kill(e);
    return false;
  }
  if (e.handle.done() || e.dead) {
    // Read before kill, which destroys the promise.
    const std::uint64_t id = e.handle.promise().id;
    const bool finished = e.handle.done();
    kill(e);
    // A parent waiting on this one goes on in the same frame, as if the child had been inline.
    if (finished)
      for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& parent = *entries_[i];
        if (!parent.dead && parent.handle && !parent.running &&
            parent.handle.promise().wait.kind == SequenceWait::Kind::Child && parent.handle.promise().wait.child == id)
          resumeEntry(parent);
      }
    return false;
  }
  return true;
}

void SequenceScheduler::kill(Entry& e) {
  if (!e.handle) return;
  if (e.running) {  // stopped from inside itself (or a sequence it started): finish when it suspends
    e.dead = true;
    return;
  }
  e.handle.destroy();
  e.handle = {};
  e.dead = true;
  // Lowered only on real destruction, so a sequence that stops itself stays counted until it
  // suspends.
  if (Component* owner = e.owner.get()) --owner->sequenceCount_;
}

void SequenceScheduler::stopAll(Component& owner) {
  if (owner.sequenceCount_ == 0) return;
  for (auto& e : entries_)
    if (!e->dead && e->owner == &owner) kill(*e);
  if (resumeDepth_ == 0) sweep();
}

void SequenceScheduler::stop(Component& owner, const std::string& name) {
  // Names must match exactly: stopping "walk" leaves its child "walk/child" alone.
  for (auto& e : entries_)
    if (!e->dead && e->owner == &owner && e->name == name) kill(*e);
  if (resumeDepth_ == 0) sweep();
}

bool SequenceScheduler::isRunning(std::uint64_t id) const {
  for (const auto& e : entries_)
    if (e->handle && !e->dead && e->handle.promise().id == id) return true;
  return false;
}

std::size_t SequenceScheduler::runningCount() const {
  return std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return e->handle && !e->dead; });
}

void SequenceScheduler::invoke(Component& owner, std::string method, double delay) {
  invokes_.push_back({Handle<Component>(&owner), std::move(method), time_.time() + delay});
}

bool SequenceScheduler::isInvoking(const Component& owner, const std::string& method) const {
  return std::any_of(invokes_.begin(), invokes_.end(),
                     [&](const Invoke& i) { return !i.done && i.owner == &owner && i.method == method; });
}

void SequenceScheduler::cancelInvokes(const Component& owner) {
  for (auto& i : invokes_)
    if (i.owner == &owner) i.done = true;
}

void SequenceScheduler::resumeDue() {
  // While this is above zero, stop and stopAll skip the sweep, which would shift entries under the
  // index loops.
  ++resumeDepth_;
  // Sequences started while resuming have already run to their first wait: leave them for next frame.
  const std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Entry& e = *entries_[i];
    if (e.dead || !e.handle) continue;
    if (!e.owner) {
      kill(e);
      continue;
    }
    if (waitOver(e.handle.promise().wait)) resumeEntry(e);
  }
  const std::size_t invokeCount = invokes_.size();
  for (std::size_t i = 0; i < invokeCount; ++i) {
    if (invokes_[i].done || time_.time() + kTimeEpsilon < invokes_[i].due) continue;
    // Marked first, so the method no longer sees itself as pending and may invoke itself again.
    // That can reallocate invokes_, hence the copies below.
    invokes_[i].done = true;
    Handle<Component> owner = invokes_[i].owner;
    std::string method = invokes_[i].method;
    if (Component* c = owner.get()) c->callMethod(method);
  }
  --resumeDepth_;
  sweep();
}

void SequenceScheduler::sweep() {
  // A dead entry that still has its handle is on the call stack and stays until resumeEntry
  // finishes it.
  std::erase_if(entries_, [](const auto& e) { return e->dead && !e->handle; });
  std::erase_if(invokes_, [](const Invoke& i) { return i.done || !i.owner; });
}

}  // namespace fm
