#pragma once

#include <cstdint>
#include <span>

#include "interaction/event.h"
#include "scene/objects/instance3d.h"
#include "scene/raster_device.h"

namespace dioramix {

/// What the pointer is over.
struct Hover {
  ComPtr<KLRInstance3d> object;  ///< What events are aimed at; may be null.
  int32_t part = KLREvent::kNoPart;
  ComPtr<KLRInstance3d> focus;  ///< The nearest instance with a label; may be null.
};

/// `hits` come in the order of drawing. The nearest counts, except that the pointer looks through an instance whose
/// label is not clickable, if there is anything behind it.
Hover FindHover(std::span<const PickHit> hits);

/// The body of KLRScene::SetFocus.
bool SetFocus(KLRScene& scene, IKLRComponent* object);

}  // namespace dioramix
