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

/// The rows of a clip that one band takes: strips of `height` rows, every `step`-th from the `first`. Most draws cover
/// a small part of the frame, which strips share out better than one run of rows for each band would.
struct RowStrips {
  static constexpr int32_t kHeight = 32;

  int32_t height = kHeight;
  int32_t first = 0;
  int32_t step = 1;

  /// Calls `use(strip)` for each strip of `clip`, from the top.
  template <class Use>
  void ForEach(const Rect& clip, Use use) const {
    ForEachBetween(clip, 0, clip.bottom - clip.top, use);
  }

  /// The same for the strips that hold rows from `top` to `bottom`, both taken as rows of `clip`.
  template <class Use>
  void ForEachOverlapping(const Rect& clip, float top, float bottom, Use use) const {
    const auto row = [&](float y, int32_t otherwise) {
      const double offset = std::floor(static_cast<double>(y) - clip.top);
      return offset >= 0 && offset < int64_t{clip.bottom} - clip.top ? static_cast<int32_t>(offset) : otherwise;
    };
    const int32_t rows = clip.bottom - clip.top;
    ForEachBetween(clip, top > static_cast<float>(clip.top) ? row(top, rows) : 0,
                   bottom < static_cast<float>(clip.bottom) ? row(bottom, -1) + 1 : rows, use);
  }

 private:
  /// Rows `from` up to `to` counted from the top of `clip`.
  template <class Use>
  void ForEachBetween(const Rect& clip, int32_t from, int32_t to, Use use) const {
    if (from >= to) return;
    int32_t strip = from / height;
    strip += (first - strip % step + step) % step;
    for (int64_t top = int64_t{strip} * height; top < to; top += int64_t{step} * height) {
      const auto start = static_cast<int32_t>(clip.top + top);
      use(Rect{clip.left, start, clip.right,
               static_cast<int32_t>(std::min<int64_t>(int64_t{start} + height, clip.bottom))});
    }
  }
};

/// Threads that draw the bands of a frame side by side, the caller's among them.
///
/// Each band is drawn by one thread only, and the primitives that reach it are drawn in their order, so every pixel
/// meets its fragments in the order it would on one thread: the picture is the same, however many bands there are.
class BandWorkers {
 public:
  /// As many bands as the process may use processors, but at most `most`.
  static size_t DefaultCount(size_t most);

  /// With one band, all work stays on the calling thread. There are fewer bands than asked if threads cannot be had.
  explicit BandWorkers(size_t bands);
  ~BandWorkers();
  BandWorkers(const BandWorkers&) = delete;
  BandWorkers& operator=(const BandWorkers&) = delete;

  size_t Count() const { return threads_.size() + 1; }

  /// The rows that a band takes. Those of all bands cover every clip without overlapping.
  RowStrips Strips(size_t band) const {
    return {.first = static_cast<int32_t>(band), .step = static_cast<int32_t>(Count())};
  }

  /// Calls `task(band)` once for each band, each on a thread of its own, and returns when every call has. The task
  /// must not throw.
  /// Calls `task(strip)` for each strip of `area`, each band taking its own, and returns when all have been done.
  template <class Task>
  void ForEachStrip(const Rect& area, const Task& task) {
    Run([&](size_t band) noexcept { Strips(band).ForEach(area, task); });
  }

  template <class Task>
  void Run(const Task& task) {
    RunErased(&task, [](const void* erased, size_t band) noexcept { (*static_cast<const Task*>(erased))(band); });
  }

 private:
  using Call = void (*)(const void*, size_t) noexcept;

  void RunErased(const void* task, Call call);
  void Serve(size_t band);

  std::vector<std::thread> threads_;
  /// Counts the runs; a worker starts on its band when it changes.
  std::atomic<uint64_t> generation_ = 0;
  std::atomic<size_t> unfinished_ = 0;
  std::atomic<bool> stopping_ = false;
  const void* task_ = nullptr;
  Call call_ = nullptr;
};

}  // namespace dioramix::raster
