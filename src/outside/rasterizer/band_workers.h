#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "foundation/rect.h"

namespace dioramix::raster {

/// The rows of a clip that one band takes: strips of `kHeight` rows, every `Step()`-th from the `first`. Most draws
/// cover a small part of the frame, which strips share out better than one run of rows for each band would.
struct RowStrips {
  static constexpr int kHeightBits = 4;
  static constexpr int32_t kHeight = 1 << kHeightBits;

  int32_t first = 0;
  int32_t mask = 0;  ///< The number of bands, a power of two, less one.

  int32_t Step() const { return mask + 1; }

  /// The strips of `clip`, this band's or not.
  static int32_t CountOf(const Rect& clip) {
    return clip.bottom > clip.top ? (clip.bottom - clip.top + kHeight - 1) >> kHeightBits : 0;
  }

  /// The strip of `clip` that holds row `y`, or the nearest one; the first for NaN.
  static int32_t At(const Rect& clip, float y) {
    const float offset = (y - static_cast<float>(clip.top)) / kHeight;
    const int32_t last = CountOf(clip) - 1;
    return offset >= 0 ? (offset < static_cast<float>(last) ? static_cast<int32_t>(offset) : last) : 0;
  }

  /// Calls `use(strip)` for each of this band's strips of `clip`, from the top.
  template <class Use>
  void ForEach(const Rect& clip, Use use) const {
    ForEachAmong(clip, 0, CountOf(clip) - 1, use);
  }

  /// The same for those among the strips `from` to `to` of `clip`.
  template <class Use>
  void ForEachAmong(const Rect& clip, int32_t from, int32_t to, Use use) const {
    for (int32_t strip = from + ((first - from) & mask); strip <= to; strip += Step()) {
      const int32_t top = clip.top + strip * kHeight;
      use(Rect{clip.left, top, clip.right, std::min(top + kHeight, clip.bottom)});
    }
  }
};

/// Threads that draw the bands of a frame side by side, one for each band.
///
/// Tasks are queued for all bands at once, and each band does them in the order queued, at its own pace: one band may
/// be several tasks ahead of another. Each band is drawn by one thread only, and the primitives that reach it are drawn
/// in their order, so every pixel meets its fragments in the order it would on one thread: the picture is the same,
/// however many bands there are.
class BandWorkers {
 public:
  /// The tasks that may be queued and not yet done by every band.
  static constexpr size_t kQueueLength = 4;

  /// Names a queued task.
  using Ticket = uint64_t;

  /// A power of two, at most `most`, of bands for the processors that the process may use besides the caller's.
  static size_t DefaultCount(size_t most);

  /// With one band, all work stays on the calling thread. There is one band if threads cannot be had, and never a
  /// number other than a power of two.
  explicit BandWorkers(size_t bands);
  ~BandWorkers();
  BandWorkers(const BandWorkers&) = delete;
  BandWorkers& operator=(const BandWorkers&) = delete;

  size_t Count() const { return std::max<size_t>(threads_.size(), 1); }

  /// The rows that a band takes. Those of all bands cover every clip without overlapping.
  RowStrips Strips(size_t band) const {
    return {.first = static_cast<int32_t>(band), .mask = static_cast<int32_t>(Count() - 1)};
  }

  /// Queues `task(band)` for each band, and returns at once, unless there is only one band or `kQueueLength` tasks are
  /// in hand, when it first waits for the oldest. `task` must not throw, and must live, and what it reads stay as it
  /// is, until every band is done with it.
  template <class Task>
  Ticket Queue(const Task& task) {
    return QueueErased(&task,
                       [](const void* erased, size_t band) noexcept { (*static_cast<const Task*>(erased))(band); });
  }

  /// Whether every band is done with the task.
  bool IsDone(Ticket ticket) const;
  /// Returns once every band is done with the task, and with all queued before it.
  void Wait(Ticket ticket);
  /// Returns once every band is done with every task.
  void Wait();

  /// Calls `task(band)` once for each band, each on a thread of its own, after all that is queued, and returns when
  /// every call has.
  template <class Task>
  void Run(const Task& task) {
    Wait(Queue(task));
  }

  /// Calls `task(strip)` for each strip of `area`, each band taking its own, and returns when all have been done.
  template <class Task>
  void ForEachStrip(const Rect& area, const Task& task) {
    Run([&](size_t band) noexcept { Strips(band).ForEach(area, task); });
  }

 private:
  using Call = void (*)(const void*, size_t) noexcept;
  struct Entry {
    const void* task = nullptr;
    Call call = nullptr;
  };
  /// The tasks that a band has done, alone in its cache line.
  struct alignas(64) Progress {
    std::atomic<Ticket> done = 0;
  };

  Ticket QueueErased(const void* task, Call call);
  void Serve(size_t band);
  /// Ends every thread.
  void Stop();

  std::vector<std::thread> threads_;
  std::unique_ptr<Progress[]> progress_;
  Entry queue_[kQueueLength];
  std::atomic<Ticket> queued_ = 0;  ///< Written by the caller alone.
  std::atomic<bool> stopping_ = false;
};

}  // namespace dioramix::raster
