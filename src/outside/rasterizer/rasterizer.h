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

  /// The default: as many as the processors that the process may use allow, up to 8, each woken only for work that
  /// is worth it.
  static constexpr uint32_t kFitToProcessors = 0;

  /// 1 draws everything on the calling thread; more draw every draw in that many bands of rows side by side, a power
  /// of two up to 8 (3 draws in 2).
  virtual void SetDrawingThreads(uint32_t count) = 0;
};

/// The `CreatorFunction` of the software rasterizer, an `IRasterizer3d` and `IDrawingThreads`. It chooses its own
/// instruction set, so a host serves it as both "IRasterizer3d" and "IRasterizerMMX3d".
ResultCode CreateRasterizer3d(void** out);

}  // namespace dioramix
