#include "interaction/event_router.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "foundation/scoped_value.h"
#include "interaction/interactor_walker.h"
#include "platform/message_box.h"
#include "scene/scene_message.h"

namespace dioramix {

void EventRouter::Reset() {
  ++resetCount_;
  root_.RemoveChildren();
  std::exchange(sorted_, {});
  std::exchange(posted_, {});
}

bool EventRouter::Deliver(KLREvent& event) {
  const ComPtr<KLREvent> held = &event;
  const ScopedValue current(currentEvent_, &event);
  return KLRInteractorWalker(&root_).Walk(event);
}

bool EventRouter::Post(KLREvent& event, float now, float delay) {
  if (!HasQueuedEvents()) toldFull_ = false;
  if (sorted_.size() + posted_.size() >= kMaxQueuedEvents) {
    if (!std::exchange(toldFull_, true)) {
      ShowMessageBox(kSceneMessageCaption, "more than " + std::to_string(kMaxQueuedEvents) +
                                               " events wait: " + event.GetName().Str() + " not posted");
    }
    return false;
  }
  const float dueTime = now + delay;
  event.SetDueTime(dueTime);
  // NaN has no place in an order; such an event is simply due.
  posted_.push_back({.dueTime = std::isnan(dueTime) ? now : dueTime, .order = postCount_++, .event = &event});
  return true;
}

bool EventRouter::Waiting::ComesAfter(const Waiting& a, const Waiting& b) {
  return a.dueTime != b.dueTime ? a.dueTime > b.dueTime : a.order > b.order;
}

void EventRouter::SortPosted() {
  for (Waiting& waiting : posted_) {
    sorted_.push_back(std::move(waiting));
    std::push_heap(sorted_.begin(), sorted_.end(), &Waiting::ComesAfter);
  }
  posted_.clear();
}

ComPtr<KLREvent> EventRouter::TakeDue(float now) {
  const auto takeLast = [](std::vector<Waiting>& from) {
    ComPtr<KLREvent> event = std::move(from.back().event);
    from.pop_back();
    return event;
  };
  // What a delivery posts lies on top of the rest, the last posted first, until one that is not due yet has them all
  // sorted in. So it cannot hide events that are due.
  if (!posted_.empty() && posted_.back().dueTime > now) SortPosted();
  if (!posted_.empty()) return takeLast(posted_);
  if (sorted_.empty() || sorted_.front().dueTime > now) return nullptr;
  std::pop_heap(sorted_.begin(), sorted_.end(), &Waiting::ComesAfter);
  return takeLast(sorted_);
}

bool EventRouter::FireDueEvents(float now) {
  if (firing_) return true;
  const ScopedValue firing(firing_, true);

  SortPosted();
  bool delivering = true;
  for (size_t left = sorted_.size() + kMaxChainedEvents; left > 0; --left) {
    const ComPtr<KLREvent> event = TakeDue(now);
    if (!event) break;
    if (delivering) delivering = Deliver(*event);
  }
  return delivering;
}

}  // namespace dioramix
