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
  std::exchange(queue_, {});
}

bool EventRouter::Deliver(KLREvent& event) {
  const ComPtr<KLREvent> held = &event;
  const ScopedValue current(currentEvent_, &event);
  return KLRInteractorWalker(&root_).Walk(event);
}

bool EventRouter::Post(KLREvent& event, float now, float delay) {
  if (queue_.empty()) toldFull_ = false;
  if (queue_.size() >= kMaxQueuedEvents) {
    if (!std::exchange(toldFull_, true)) {
      ShowMessageBox(kSceneMessageCaption, "more than " + std::to_string(kMaxQueuedEvents) +
                                               " events wait: " + event.GetName().Str() + " not posted");
    }
    return false;
  }
  const float dueTime = now + delay;
  event.SetDueTime(dueTime);
  // NaN has no place in an order; such an event is simply due.
  queue_.push_back({.dueTime = std::isnan(dueTime) ? now : dueTime, .order = posted_++, .event = &event});
  return true;
}

void EventRouter::Sort() {
  std::sort(queue_.begin(), queue_.end(), [](const Waiting& a, const Waiting& b) {
    return a.dueTime != b.dueTime ? a.dueTime > b.dueTime : a.order > b.order;
  });
}

bool EventRouter::FireDueEvents(float now) {
  if (firing_) return true;
  const ScopedValue firing(firing_, true);

  Sort();
  uint64_t sortedAt = posted_;
  bool delivering = true;
  for (size_t left = queue_.size() + kMaxChainedEvents; left > 0 && !queue_.empty();) {
    // What a delivery posts lies unsorted on top, and may hide events that are due beneath one that is not.
    if (queue_.back().dueTime > now) {
      if (sortedAt == posted_) break;
      Sort();
      sortedAt = posted_;
      continue;
    }
    const ComPtr<KLREvent> event = std::move(queue_.back().event);
    queue_.pop_back();
    --left;
    if (delivering) delivering = Deliver(*event);
  }
  return delivering;
}

}  // namespace dioramix
