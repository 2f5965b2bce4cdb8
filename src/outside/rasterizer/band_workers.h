#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "foundation/rect.h"
#include "outside/rasterizer/row_strips.h"
#include "outside/rasterizer/wake_signal.h"

namespace dioramix::raster {

/// Threads that draw the bands of a frame side by side, one for each band.
///
/// Tasks are queued for all bands at once, and each band does them in the order queued, at its own pace: one band may
/// be several tasks ahead of another. Each band is drawn by one thread at a time, and the primitives that reach it are
/// drawn in their order, so every pixel meets its fragments in the order it would on one thread: the picture is the
/// same, however many bands there are.
///
/// Workers only speed the work up. A caller that waits for a band takes the band's tasks itself, so a busy machine
/// that keeps the workers off its processors does not hold the picture back. When the bands fit the work, tasks too
/// small to wake anyone for are held until enough of them have come to be worth it, and the caller does those that it
/// has to wait for in all bands at once, as if there were one. A worker with nothing to do, and a caller that waits
/// for a worker, spin for a few microseconds at most and then sleep until woken.
class BandWorkers {
 public:
  /// The tasks that may be queued and not yet done by every band: enough for the small draws of a view to add up to
  /// work worth waking for.
  static constexpr size_t kQueueLength = 32;

  /// Names a queued task.
  using Ticket = uint64_t;

  /// Work, in rows that a draw fills or pixels that a strip task does, that takes longer than waking the workers.
  static constexpr int64_t kWorkWorthWaking = 65536;
  /// Held work that the caller has to wait for is shared from this much on.
  static constexpr int64_t kWorkWorthSharing = kWorkWorthWaking / 8;

  /// A power of two, at most `most`, of bands for the processors that the process may use besides the caller's.
  static size_t DefaultCount(size_t most);

  /// With one band, all work stays on the calling thread. There is one band if threads cannot be had, and never a
  /// number other than a power of two. Unless `fitToWork`, workers are woken for every task, however small.
  explicit BandWorkers(size_t bands, bool fitToWork = false);
  ~BandWorkers();
  BandWorkers(const BandWorkers&) = delete;
  BandWorkers& operator=(const BandWorkers&) = delete;

  size_t Count() const { return std::max<size_t>(threads_.size(), 1); }
  bool FitsToWork() const { return fitToWork_; }
  /// Whether the bands fit the work and leave it all to the caller for now, since a worker has been kept from its
  /// processor.
  bool IsResting() const { return fitToWork_ && queued_.load(std::memory_order_relaxed) < restUntil_; }

  /// Waits for every task, then goes on as the constructor would. Earlier tickets stay done.
  void SetCount(size_t bands, bool fitToWork);

  /// The rows that a band takes. Those of all bands cover every clip without overlapping.
  RowStrips Strips(size_t band) const {
    return {.first = static_cast<int32_t>(band), .mask = static_cast<int32_t>(Count() - 1)};
  }

  /// Queues `task(band, strips)` for each band, with the rows that it takes, and returns at once, unless there is only
  /// one band or `kQueueLength` tasks are in hand, when it first waits for the oldest. When the bands fit the work,
  /// sleeping workers are woken only once the `work` of the tasks held for them reaches `kWorkWorthWaking`, or
  /// `kWorkWorthSharing` when the caller has to wait for them. Else the caller does a held task as `task(0, {})`, every
  /// row in one call, if every band is free. While the bands rest, the caller does each task at once. `task` must not
  /// throw, and must live, and what it reads stay as it is, until every band is done with it.
  template <class Task>
  Ticket Queue(const Task& task, int64_t work = kWorkWorthWaking) {
    return QueueErased(
        &task,
        [](const void* erased, size_t band, const RowStrips& strips) noexcept {
          (*static_cast<const Task*>(erased))(band, strips);
        },
        work);
  }

  /// Whether every band is done with the task.
  bool IsDone(Ticket ticket) const { return ticket < DoneBefore(); }
  /// The first task that some band is not done with.
  Ticket DoneBefore() const;
  /// Returns once every band is done with the task, and with all queued before it.
  void Wait(Ticket ticket);
  /// Returns once every band is done with every task.
  void Wait();

  /// Calls `task(band, strips)` for each band, or once for every row as `Queue` says, after all that is queued, and
  /// returns when every call has.
  template <class Task>
  void Run(const Task& task) {
    Wait(Queue(task));
  }

  /// Calls `task(strip)` for each strip of `area`, each band taking its own, and returns when all have been done.
  template <class Task>
  void ForEachStrip(const Rect& area, const Task& task) {
    Wait(Queue([&](size_t, const RowStrips& strips) noexcept { strips.ForEach(area, task); },
               int64_t{area.Width()} * area.Height()));
  }

 private:
  using Call = void (*)(const void*, size_t, const RowStrips&) noexcept;
  struct Entry {
    const void* task = nullptr;
    Call call = nullptr;
    int64_t work = 0;
  };
  /// A band's place in the queue, alone in its cache line. `turn` is twice the ticket of the next task that the band
  /// is to do, plus one while some thread does it; `finished` counts the tasks done, for the caller to sleep on.
  struct alignas(64) Progress {
    std::atomic<Ticket> turn = 0;
    WakeSignal finished;

    Ticket Next() const { return turn.load(std::memory_order_acquire) >> 1; }
  };

  /// When the bands fit the work and a worker has been kept from its processor, no worker is woken for this many tasks
  /// at first, and for up to `kLongestRest` if it happens again and again.
  static constexpr Ticket kRestingTasks = 256;
  static constexpr Ticket kLongestRest = 1 << 14;

  Ticket QueueErased(const void* task, Call call, int64_t work);
  /// Does the band's next task if it is at most `last`, queued and not taken; answers whether it did.
  bool TryTake(size_t band, Ticket last);
  /// Does the task in every band in one call, if every band is free to do it; answers whether it did.
  bool TryTakeWhole(Ticket ticket);
  /// The same for each held task up to `last`, in order, while every band is free.
  void TakeWhole(Ticket last);
  /// Wakes the workers for every task queued.
  void Wake();
  void Finish(Progress& progress, Ticket ticket);
  /// Does every band's tasks up to `last` that no worker has begun, and waits for those that one has.
  void Serve(Ticket last);
  /// What the worker of `band` does until the bands stop.
  void Work(size_t band);
  /// Starts a thread for each band, or none if there is one band or not all can be had.
  void Start(size_t bands);
  /// Ends every thread.
  void Stop();

  std::vector<std::thread> threads_;
  std::unique_ptr<Progress[]> progress_;
  Entry queue_[kQueueLength];
  std::atomic<Ticket> queued_ = 0;  ///< Written by the caller alone.
  /// Moves on whenever workers are woken for a task, or to stop; idle workers sleep on it.
  alignas(64) WakeSignal posted_;
  std::atomic<bool> stopping_ = false;
  /// Set by a worker that has had to give up its processor since it last looked, after a task or before sleeping.
  std::atomic<bool> preempted_ = false;
  bool fitToWork_ = false;
  /// The work of the tasks from `held_` on, less those that the caller has done.
  Ticket held_ = 0;
  int64_t heldWork_ = 0;
  std::optional<Ticket> lastPreempted_;  ///< The task queued when a worker was last found kept.
  Ticket restUntil_ = 0;
  Ticket restLength_ = kRestingTasks;
};

}  // namespace dioramix::raster
