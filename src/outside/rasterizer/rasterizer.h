#pragma once

#include <cstdint>

#include "component/unknown.h"
#include "foundation/result.h"

namespace dioramix {

/// Answered by the software rasterizer beside IRasterizer3d: the threads that it draws on. A host that makes one may
/// set them at any time; what is being drawn is finished first.
class IDrawingThreads : public virtual IUnknown {
 public:
  static constexpr Guid kId{"B95695B5-2A78-4DFD-A91F-E053162E3E32"};

  static constexpr uint32_t kMostThreads = 8;
  /// The default: as many as the processors that the process may use allow, up to `kMostThreads`.
  static constexpr uint32_t kFitToProcessors = 0;

  /// At most `count` threads draw, up to `kMostThreads`, the calling thread among them: it culls, and the others fill
  /// bands of rows side by side, as many as the power of two at or below their number (4 draws in 2 bands beside the
  /// caller). 1 draws everything on the calling thread. Whatever the count, the others are woken only for work worth
  /// waking them for: what is too small to share stays on the calling thread.
  virtual void SetDrawingThreads(uint32_t count) = 0;
  /// As `SetDrawingThreads` for a `count` of 1 to `kMostThreads`, but every draw, however small, is shared out among
  /// the threads. For fuzzing, which must reach all of the bands' code whatever the work.
  virtual void SetDrawingThreadsForEveryDraw(uint32_t count) = 0;
  /// The bands that filled rows of some draw since the last call, once all that has been asked for is drawn: bit `i`
  /// for band `i`, which takes the strips of 64 rows whose number, counted from the top of the clip, leaves `i` when
  /// divided by the bands, so at most the four lowest bits. It is the band that counts, whichever thread took its
  /// turn; the calling thread's work for every row at once, as if there were one band, counts as band 0's. What the
  /// calling thread draws without handing it to the bands counts as none's. For fuzzing, which must see that every
  /// band draws.
  virtual uint32_t TakeBandsThatFilled() = 0;
};

/// The `CreatorFunction` of the software rasterizer, an `IRasterizer3d` and `IDrawingThreads`. It chooses its own
/// instruction set, so a host serves it as both "IRasterizer3d" and "IRasterizerMMX3d".
ResultCode CreateRasterizer3d(void** out);

}  // namespace dioramix
