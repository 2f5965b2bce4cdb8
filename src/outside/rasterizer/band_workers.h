#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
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

  /// The strip that holds the rows `top` to `bottom` of `clip`, clamped to its strips; -1 for none.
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
/// Each band is drawn by one thread only, and the primitives that reach it are drawn in their order, so every pixel
/// meets its fragments in the order it would on one thread: the picture is the same, however many bands there are.
class BandWorkers {
 public:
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

  /// Calls `task(band)` once for each band, each on a thread of its own, and returns when every call has. The task
  /// must not throw.
  template <class Task>
  void Run(const Task& task) {
    Start(task);
    Wait();
  }

  /// Like `Run`, but returns at once while the bands are at work, unless there is only one. `task` must live, and
  /// what it reads stay as it is, until `Wait` returns.
  template <class Task>
  void Start(const Task& task) {
    StartErased(&task, [](const void* erased, size_t band) noexcept { (*static_cast<const Task*>(erased))(band); });
  }

  /// Returns once every band of the last start is done.
  void Wait();

  /// Calls `task(strip)` for each strip of `area`, each band taking its own, and returns when all have been done.
  template <class Task>
  void ForEachStrip(const Rect& area, const Task& task) {
    Run([&](size_t band) noexcept { Strips(band).ForEach(area, task); });
  }

 private:
  using Call = void (*)(const void*, size_t) noexcept;

  void StartErased(const void* task, Call call);
  void Serve(size_t band);
  /// Ends every thread.
  void Stop();

  std::vector<std::thread> threads_;
  /// Counts the runs; a worker starts on its band when it changes.
  std::atomic<uint64_t> generation_ = 0;
  std::atomic<size_t> unfinished_ = 0;
  std::atomic<bool> stopping_ = false;
  const void* task_ = nullptr;
  Call call_ = nullptr;
};

}  // namespace dioramix::raster
