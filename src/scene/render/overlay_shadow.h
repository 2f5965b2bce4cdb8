#pragma once

#include "imaging/soft_shadow.h"
#include "scene/render/render_settings.h"

namespace dioramix {

class IRasterDevice;

/// Draws the edge effect over a finished frame.
class OverlayShadow {
 public:
  /// The page behind the view, of the frame's size. Borrowed; without one only `EdgeEffect::Plain` draws.
  const SurfaceDesc* page = nullptr;

  void Draw(IRasterDevice& device, EdgeEffect effect);

 private:
  ShadowRenderer renderer_;
};

}  // namespace dioramix
