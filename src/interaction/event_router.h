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
  bool HasQueuedEvents() const { return !sorted_.empty() || !posted_.empty(); }

  /// Delivers what is due at `now`, the earliest first and of equal times the first posted; but what deliveries post
  /// comes next, the last posted first, while the last is due: one that is not has them all sorted in. Events that are
  /// posted meanwhile count up to kMaxChainedEvents; the rest wait. Once an action has failed, the events that are due
  /// are still taken out, but no longer delivered, and the answer is false. Does nothing when called from one of its
  /// own deliveries.
  bool FireDueEvents(float now);

 private:
  struct Waiting {
    static bool ComesAfter(const Waiting& a, const Waiting& b);

    float dueTime;   ///< In seconds of the scene clock; never NaN.
    uint64_t order;  ///< Of posting.
    ComPtr<KLREvent> event;
  };

  /// Moves what was posted to the others, into their order: the earliest first, and of equal times the first posted.
  void SortPosted();
  /// Takes out the event that comes next, if it is due at `now`.
  ComPtr<KLREvent> TakeDue(float now);

  KLRInteractorNode root_;
  std::vector<Waiting> sorted_;  ///< A heap of what waits, with ComesAfter.
  std::vector<Waiting> posted_;  ///< What was posted since, the last at the back.
  uint64_t postCount_ = 0;
  KLREvent* currentEvent_ = nullptr;
  uint32_t resetCount_ = 0;
  bool firing_ = false;
  bool toldFull_ = false;  ///< Since the queue was last empty.
};

}  // namespace dioramix
