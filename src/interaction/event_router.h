#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "interaction/event.h"
#include "interaction/interactor_node.h"

namespace dioramix {

/// A scene's interactor tree, and the two ways into it: at once, or through a queue of delayed events.
class EventRouter {
 public:
  /// The limits that keep handlers which post their own events from taking all time and memory.
  static constexpr size_t kMaxQueuedEvents = 1 << 16;
  static constexpr size_t kMaxChainedEvents = 1024;

  KLRInteractorNode& GetRoot() { return root_; }

  /// Empties the tree and the queue, which ends a delivery that is under way.
  void Reset();
  /// How often that has happened.
  uint32_t GetResetCount() const { return resetCount_; }

  /// Walks the tree with the event. False if an action failed.
  bool Deliver(KLREvent& event);
  /// Null unless one is being delivered.
  KLREvent* GetCurrentEvent() const { return currentEvent_; }

  /// Holds the event until `delay` seconds after `now`; a negative delay gives a time that is past already. False if
  /// the queue is full, which is told of in a message box, once until the queue has emptied: a scene whose handlers
  /// keep posting more than they take keeps it full, and would tell of it at each event.
  bool Post(KLREvent& event, float now, float delay);
  bool HasQueuedEvents() const { return !queue_.empty(); }

  /// Delivers what is due at `now`, the earliest first and of equal times the first posted; but what a delivery posts
  /// comes next if it is due already, before the others, the last posted first. Events that are posted meanwhile count
  /// up to kMaxChainedEvents; the rest wait. Once an action has failed, the events that are due are still taken out,
  /// but no longer delivered, and the answer is false. Does nothing when called from one of its own deliveries.
  bool FireDueEvents(float now);

 private:
  struct Waiting {
    float dueTime;   ///< In seconds of the scene clock; never NaN.
    uint64_t order;  ///< Of posting.
    ComPtr<KLREvent> event;
  };

  /// Puts the earliest at the back, and of equal times the first posted.
  void Sort();

  KLRInteractorNode root_;
  std::vector<Waiting> queue_;  ///< The next to come at the back; what is posted goes there too.
  uint64_t posted_ = 0;         ///< Events posted so far.
  KLREvent* currentEvent_ = nullptr;
  uint32_t resetCount_ = 0;
  bool firing_ = false;
  bool toldFull_ = false;  ///< Since the queue was last empty.
};

}  // namespace dioramix
