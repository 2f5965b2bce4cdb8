/*
 * Turns one pointer stroke into a change of the local matrix of each selected instance, and scales
 * the whole scene to a standard size. ManipulateSelection walks the instance tree and lets the
 * modifier keys pick the change: Control grows, Shift turns, and otherwise the instance moves,
 * with Alt trading vertical travel for depth. The change is multiplied on the left, so it acts in
 * the instance's own space, before the local matrix that was there.
 */
#include "interaction/manipulation.h"

#include <algorithm>

#include "platform/input.h"
#include "scene/instance_tree_iterator.h"
#include "scene/objects/camera.h"
#include "scene/objects/geometry3d.h"
#include "scene/scene.h"
#include "scene/tree_bounds.h"

namespace dioramix {
namespace {

constexpr float kMinGrowth = 0.1f;
constexpr float kMaxGrowth = 100;
constexpr float kUnitBoxSide = 2;
constexpr float kMinExtent = 0.00001f;

/// One movement of the pointer, in view pixels.
struct Stroke {
  Point2 previous;
  Point2 current;
  float factor = 0;

  Point2 Amount() const { return (previous - current) * factor; }
};

// A pointer that goes 50 pixels left at a factor of 0.01 gives 0.5 + 1 = 1.5. One that goes 200
// right gives -1, which the clamp lifts to 0.1, so that no stroke flattens or mirrors an instance.
Matrix34 Growth(const Stroke& stroke) { return Matrix34(std::clamp(stroke.Amount().x + 1, kMinGrowth, kMaxGrowth)); }

Matrix34 Turn(const Stroke& stroke) {
  Matrix34 turn = Matrix34::Identity();
  turn.RotateEuler({stroke.Amount().x, stroke.Amount().y, 0});
  return turn;
}

/// The translation, in the instance's own space, with which the centre of its geometry follows the pointer.
Matrix34 Move(const Stroke& stroke, const KLRInstance3d& instance, const Matrix34& world, const KLRCamera& camera) {
  const Matrix34 toView = world * camera.GetMatrix();
  const KLRGeometry3d* geometry = instance.GetGeometry();
  const Point3 center =
      geometry ? geometry->GetObjectMatrix().TransformPoint(geometry->GetBounds().Center()) : Point3{};
  const float depth = toView.TransformPoint(center).z;

  const Matrix34 fromView = toView.GetInverse();
  const auto unproject = [&](Point3 screen) {
    const Point3 scale = camera.GetViewScale2d();
    const Point3 p = screen - camera.GetViewOffset2d();
    // Undoes the perspective: at depth 10 and a view scale of 500, 50 pixels from the offset are
    // 50 / 500 * 10 = 1 unit in view space.
    return fromView.TransformPoint({p.x / scale.x * depth, p.y / scale.y * depth, p.z / scale.z});
  };
  const Point3 to{stroke.current.x, stroke.current.y, depth};
  // With Alt, both points share the current y, so that vertical travel goes into depth alone.
  const Point3 from = IsAltDown() ? Point3{stroke.previous.x, stroke.current.y, depth + stroke.Amount().y}
                                  : Point3{stroke.previous.x, stroke.previous.y, depth};

  Matrix34 move = Matrix34::Identity();
  move.Translate(unproject(to) - unproject(from));
  return move;
}

}  // namespace

void ManipulateSelection(KLRScene& scene, Point previous, Point current, float factor) {
  const Stroke stroke{ToPoint2(previous), ToPoint2(current), factor};
  KLRInstanceTreeIterator it(scene.GetRootInstance());
  for (KLRInstance3d* instance = it.GetCurrent(); instance; instance = it.Next()) {
    if (!instance->IsSelected()) continue;
    const Matrix34 change = IsControlDown() ? Growth(stroke)
                            : IsShiftDown() ? Turn(stroke)
                                            : Move(stroke, *instance, it.GetWorldMatrix(), *scene.GetCamera());
    instance->SetLocalMatrix(change * instance->GetLocalMatrix());
  }
}

void FitToUnitBox(KLRScene& scene) {
  const Point3 size = MeasureTree(*scene.GetRootInstance()).Size();
  const float extent = std::max({size.x, size.y, size.z});
  // Negated so that a NaN extent is turned away too, before the division.
  if (!(extent > kMinExtent)) return;

  const float scale = kUnitBoxSide / extent;
  scene.GetRootInstance()->SetLocalMatrix(Matrix34(scale));
  KLRCamera& camera = *scene.GetCameraForUpdate();
  camera.SetUnitScale({scale, scale, scale});
  camera.SetHomeUnitScale({scale, scale, scale});
  camera.UpdateViewMatrix();
}

}  // namespace dioramix
