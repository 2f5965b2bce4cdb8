#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <thread>
#include <vector>

#include "foundation/cpu.h"
#include "foundation/memory.h"
#include "foundation/rect.h"
#include "outside/rasterizer/rest_schedule.h"
#include "outside/rasterizer/row_strips.h"
#include "outside/rasterizer/wake_signal.h"

namespace dioramix::raster {

/// Whether the machine lately kept the calling thread from a processor for more than `1 / kBusyShare` of the time.
/// Looking takes a system call, made once `kLook` has gone by, and once the longer `kBusyLook` has while the machine
/// is busy: a thread that shares its processor loses it for whole slices of time, and a short look may fall between
/// them.
class ProcessorWatch {
 public:
  static constexpr std::chrono::nanoseconds kLook = std::chrono::milliseconds(1);
  static constexpr std::chrono::nanoseconds kBusyLook = std::chrono::milliseconds(16);
  static constexpr int64_t kBusyShare = 16;

  bool IsBusy();

 private:
  std::chrono::steady_clock::time_point lookedAt_ = std::chrono::steady_clock::now();
  int64_t kept_ = 0;
  bool busy_ = false;
};

/// Threads that draw the bands of a frame side by side, one for each band, beside the caller.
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
/// for a worker, spin for a few microseconds at most and then sleep until woken; but while the machine keeps the caller
/// from its processor, it waits awake, for once woken it would wait for a processor again.
class BandWorkers {
 public:
  /// The tasks that may be queued and not yet done by every band: enough for the small draws of a view to add up to
  /// work worth waking for.
  static constexpr size_t kQueueLength = 32;

  /// Names a queued task.
  using Ticket = uint64_t;
  /// Names bands, a bit for each: band `i` by bit `i % kBandBits`.
  using BandSet = uint64_t;
  static constexpr size_t kBandBits = std::numeric_limits<BandSet>::digits;
  static constexpr BandSet kEveryBand = ~BandSet{0};

  /// Work that takes longer than waking the workers: in rows that a draw fills, with a quarter for each pixel, or in
  /// pixels that a strip task does.
  static constexpr int64_t kWorkWorthWaking = 65536;
  /// Held work that the caller has to wait for is shared from this much on.
  static constexpr int64_t kWorkWorthSharing = kWorkWorthWaking / 8;
  /// A task with less work, of which the queue could hold none that add up to work worth waking for, is not held
  /// while nothing else is.
  static constexpr int64_t kWorkWorthHolding = kWorkWorthWaking / kQueueLength;

  /// Starts `workers` threads, each with a band of its own, or the power of two below; with none, all work stays on
  /// the calling thread, in one band. None are started if not all can be had. Unless `fitToWork`, workers are woken
  /// for every task, however small.
  explicit BandWorkers(size_t workers, bool fitToWork = false);
  ~BandWorkers();
  BandWorkers(const BandWorkers&) = delete;
  BandWorkers& operator=(const BandWorkers&) = delete;

  size_t Count() const { return std::max<size_t>(threads_.size(), 1); }
  bool HasWorkers() const { return !threads_.empty(); }
  bool FitsToWork() const { return fitToWork_; }
  /// Whether the bands fit the work and leave it all to the caller for now, since workers have been kept from their
  /// processors; if so, counts the caller's next draw, which it is to do at once and alone, towards the rest.
  bool TakeResting() { return fitToWork_ && rest_.IsResting() && rest_.CountTask(); }
  /// Rests from now on, as if the caller had twice waited for a worker kept from its processor. For tests, which must
  /// reach the resting path whatever the machine does.
  void RestAsIfKept() {
    rest_.NoteKeptWorker();
    rest_.NoteKeptWorker();
  }

  /// Waits for every task, then goes on as the constructor would. Earlier tickets stay done.
  void SetCount(size_t workers, bool fitToWork);

  /// The rows that a band takes. Those of all bands cover every clip without overlapping.
  RowStrips Strips(size_t band) const {
    return {.first = static_cast<int32_t>(band), .mask = static_cast<int32_t>(Count() - 1)};
  }

  /// Queues `task(band, strips)` for each band, with the rows that it takes, and returns at once, unless there is only
  /// one band or `kQueueLength` tasks are in hand, when it first waits for the oldest. When the bands fit the work,
  /// sleeping workers are woken only once the `work` of the tasks held for them reaches `kWorkWorthWaking`, or
  /// `kWorkWorthSharing` when the caller has to wait for them. Else the caller does a held task as `task(0, {})`, every
  /// row in one call, if every band is free. While the bands rest, the caller does each task at once, in one call for
  /// every row, once it has helped the workers finish those that they were woken for. `task` must not throw, and must
  /// live, and what it reads stay as it is, until every band is done with it. Only the workers of `bands` are woken for
  /// it: in the others it draws nothing, and whoever comes to it there first passes over it.
  template <class Task>
  Ticket Queue(const Task& task, int64_t work = kWorkWorthWaking, BandSet bands = kEveryBand) {
    return QueueErased(
        &task,
        [](const void* erased, size_t band, const RowStrips& strips) noexcept {
          (*static_cast<const Task*>(erased))(band, strips);
        },
        work, bands);
  }

  /// The bands that take some of `strips`, of any clip.
  BandSet BandsOf(const StripRange& strips) const {
    if (strips.first > strips.last) return 0;
    const size_t bands = Count();
    const auto count = static_cast<size_t>(strips.last - strips.first) + 1;
    if (count >= bands || bands >= kBandBits) return kEveryBand;
    // The bands of the strips one after another, from the first strip's and round past the last band to band 0.
    const BandSet run = (BandSet{1} << count) - 1;
    const size_t first = static_cast<size_t>(strips.first) & (bands - 1);
    return (run << first | run >> (bands - first)) & ((BandSet{1} << bands) - 1);
  }

  /// Whether a task of this much work, queued now, would only be held and then done by the caller all the same: the
  /// bands fit the work, hold no task that the workers were woken for, and the held tasks with this one would come to
  /// less than `kWorkWorthHolding` each, so that the rest of the queue could not bring them to work worth waking for.
  /// If so, does the held tasks, in one call for all rows each: the caller had better do this one at once too, and
  /// need not queue it.
  bool TakeAtOnce(int64_t work) {
    if (!fitToWork_ || work >= kWorkWorthHolding) return false;
    // Most small draws come while every band was found done with all that is queued, which settles it without looking.
    if (doneBefore_ == queued_.load(std::memory_order_relaxed)) return heldWork_ + work < kWorkWorthHolding;
    return TakeHeldAtOnce(work);
  }

  /// Whether every band is done with the task.
  bool IsDone(Ticket ticket) const { return ticket < doneBefore_ || ticket < DoneBefore(); }
  /// The first task that some band is not done with. Looking reads what every band's thread writes, so the caller
  /// keeps what it found.
  Ticket DoneBefore() const;
  /// What `DoneBefore` last found, without looking: every band is done with the tasks before it, and maybe with more.
  Ticket FoundDoneBefore() const { return doneBefore_; }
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

  /// Calls `task(strip)` for each strip of `area`, each band taking its own, and returns when all have been done. An
  /// area of one strip is one band's alone, and so no work to share.
  template <class Task>
  void ForEachStrip(const Rect& area, const Task& task) {
    const int32_t count = RowStrips::CountOf(area);
    const int64_t work = count > 1 ? int64_t{area.Width()} * area.Height() : 0;
    Wait(Queue([&](size_t, const RowStrips& strips) noexcept { strips.ForEach(area, task); }, work,
               BandsOf({0, count - 1})));
  }

  /// Calls `task(begin, end)` for pieces of the `size` bytes at `memory` that cover them all, each band taking its
  /// own, and returns when all have been done. The system makes a huge page of fresh memory ready, zeroing it, for
  /// each thread that first writes to it at the same time, and keeps one: so the pieces end where huge pages do, and
  /// the first writes to a large block are shared out this way, not by strips, whose rows share pages.
  template <class Task>
  void ForEachPage(void* memory, size_t size, const Task& task) {
    std::byte* const begin = static_cast<std::byte*>(memory);
    const size_t into = reinterpret_cast<uintptr_t>(memory) % kHugePageSize;
    const size_t pages = (into + size + kHugePageSize - 1) / kHugePageSize;
    const auto work = static_cast<int64_t>(pages > 1 ? size / sizeof(uint32_t) : 0);
    Wait(Queue(
        [&](size_t, const RowStrips& strips) noexcept {
          for (auto page = static_cast<size_t>(strips.first); page < pages;
               page += static_cast<size_t>(strips.Step())) {
            const size_t from = page > 0 ? page * kHugePageSize - into : 0;
            task(begin + from, begin + std::min(size, (page + 1) * kHugePageSize - into));
          }
        },
        work, BandsOf({0, static_cast<int32_t>(std::min<size_t>(pages, Count())) - 1})));
  }

  /// Zeroes fresh memory, its first writes shared out by pages.
  void ZeroFresh(std::span<std::byte> bytes) {
    ForEachPage(bytes.data(), bytes.size(),
                [](std::byte* begin, std::byte* end) { std::fill(begin, end, std::byte{0}); });
  }

 private:
  using Call = void (*)(const void*, size_t, const RowStrips&) noexcept;
  struct Entry {
    const void* task = nullptr;
    Call call = nullptr;
    int64_t work = 0;
  };
  /// A band's place in the queue, alone in its cache line. `turn` is twice the ticket of the next task that the band
  /// is to do, plus one while some thread does it; `finished` counts the tasks done, for the caller to sleep on, and
  /// `posted` the times that the band's worker was woken for a task or to stop, for the worker to sleep on.
  struct alignas(kCacheLineBytes) Progress {
    std::atomic<Ticket> turn = 0;
    WakeSignal finished;
    WakeSignal posted;
    /// One more than the last task during which the band's worker had to give up its processor; 0 for none.
    std::atomic<Ticket> keptDuring = 0;

    Ticket Next() const { return turn.load(std::memory_order_acquire) >> 1; }
  };

  Ticket QueueErased(const void* task, Call call, int64_t work, BandSet bands);
  /// `TakeAtOnce` for a small task while some band may not be done with all that is queued.
  bool TakeHeldAtOnce(int64_t work);
  /// The first held task; for the caller, who alone moves it.
  Ticket Held() const { return held_.load(std::memory_order_relaxed); }
  /// Does the band's next task if it is at most `last`, queued and not taken; answers whether it did. A worker passes
  /// the times it had to give up its processor, as last counted, to note whether a long task was kept from it.
  bool TryTake(size_t band, Ticket last, long* preemptions = nullptr);
  /// Does the task in every band in one call, if every band is free to do it; answers whether it did.
  bool TryTakeWhole(Ticket ticket);
  /// The same for each held task up to `last`, in order, while every band is free.
  void TakeWhole(Ticket last);
  /// Shares every task queued with the workers, and wakes those of the bands that the held tasks draw in.
  void Wake();
  void Finish(Progress& progress, Ticket ticket);
  /// Does every band's tasks up to `last` that no worker has begun, and waits for those that one has.
  void Serve(Ticket last);
  /// What the worker of `band` does until the bands stop.
  void Work(size_t band);
  /// Starts a thread for each band, or none if not all can be had.
  void Start(size_t workers);
  /// Ends every thread.
  void Stop();

  std::vector<std::thread> threads_;
  std::unique_ptr<Progress[]> progress_;
  Entry queue_[kQueueLength];
  std::atomic<Ticket> queued_ = 0;  ///< Written by the caller alone.
  alignas(kCacheLineBytes) std::atomic<bool> stopping_ = false;
  bool fitToWork_ = false;
  /// The tasks before it are the workers' to take; those from it on are held for the caller. Written by the caller
  /// alone.
  alignas(kCacheLineBytes) std::atomic<Ticket> held_ = 0;
  /// The work of the tasks from `held_` on, less those that the caller has done.
  int64_t heldWork_ = 0;
  /// The bands that the tasks from `held_` on draw in, and maybe others.
  BandSet heldBands_ = 0;
  RestSchedule rest_;
  ProcessorWatch watch_;
  /// Every band was done with the tasks before it when the caller last looked.
  mutable Ticket doneBefore_ = 0;
};

}  // namespace dioramix::raster
