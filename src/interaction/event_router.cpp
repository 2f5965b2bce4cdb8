#include "interaction/event_router.h"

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
  queue_.emplace(std::isnan(dueTime) ? now : dueTime, &event);
  return true;
}

bool EventRouter::FireDueEvents(float now) {
  if (firing_) return true;
  const ScopedValue firing(firing_, true);

  bool succeeded = true;
  for (size_t left = queue_.size() + kMaxChainedEvents; left > 0; --left) {
    if (queue_.empty() || queue_.begin()->first > now) break;
    const ComPtr<KLREvent> event = std::move(queue_.extract(queue_.begin()).mapped());
    succeeded &= Deliver(*event);
  }
  return succeeded;
}

}  // namespace dioramix
