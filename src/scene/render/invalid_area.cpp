/*
 * Gathers the screen areas to repaint into one growing rectangle.
 */
#include "scene/render/invalid_area.h"

#include "scene/objects/instance3d.h"

namespace dioramix {

void RectUnion::Add(const Rect& rect) {
  if (bounds_) {
    bounds_->Union(rect);
  } else {
    bounds_ = rect;
  }
}

bool InvalidArea::TrackInstanceRect(KLRInstance3d& instance, const Rect& rect) {
  const Rect old = instance.GetScreenRect();
  if (old == rect) return false;
  // An instance that appears adds only its new place, one that vanishes only its old one.
  if (!old.IsEmpty()) Add(old);
  if (!rect.IsEmpty()) Add(rect);
  instance.PushScreenRect(rect);
  return true;
}

}  // namespace dioramix
