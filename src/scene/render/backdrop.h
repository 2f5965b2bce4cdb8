#pragma once

#include "component/component_ref.h"
#include "scene/objects/instance3d.h"
#include "scene/render/render_context.h"

namespace dioramix {

/// The picture behind a scene: the diffuse texture of the first material of a panorama instance.
class Backdrop {
 public:
  ComponentRef<KLRInstance3d> panorama;
  FourCC kind = 0;  ///< One of panorama_kind; any other draws nothing.
  bool active = true;

  bool IsShown() const;
  /// Whether its material or its picture has changed since it was drawn.
  bool IsDirty() const;

  /// Fills the device's clip, with the back colour while there is no picture. Only the rotation of `worldToView`
  /// counts.
  void Draw(RenderContext& context, const Matrix34& worldToView) const;
};

}  // namespace dioramix
