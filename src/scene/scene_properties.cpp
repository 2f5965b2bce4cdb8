/*
 * Ties four-character property ids to the scene's getters and setters, and offers the camera's
 * properties through the scene as well. Each row of the table pairs an id with a way to read and a
 * way to write. Rows for settings that change the picture also ask for a redraw, and some of them
 * mark the shadow as changed. Calls by id try the scene's own properties first and fall back to
 * the camera, so the camera must exist before any such call. Calls by index list the scene's
 * properties first, then the camera's.
 */
#include <algorithm>

#include "foundation/numeric.h"
#include "scene/objects/camera.h"
#include "scene/render/scene_renderer.h"
#include "scene/scene.h"

namespace dioramix {
namespace {

/// The camera's own properties, without those that every component has.
constexpr int32_t kCameraPropertyCount = 22;

// Gives the bare flag at the end of a row a readable name.
constexpr bool kAffectsShadow = true;

// Fits a setter that takes a bool to a property whose value is an int32_t. IsSwitchOn decides
// which numbers mean on.
auto Switch(void (KLRScene::*set)(bool)) {
  return [set](KLRScene& scene, int32_t value) { (scene.*set)(IsSwitchOn(value)); };
}

// Fits a setter that takes an enumeration to an int32_t property. The number is cast without being
// changed, so the stored values are those of the enumeration.
template <class Enum>
auto Choice(void (KLRScene::*set)(Enum)) {
  return [set](KLRScene& scene, int32_t value) { (scene.*set)(static_cast<Enum>(value)); };
}

// A corner comes as a pair of floats while the rectangle holds whole numbers. Taking the two
// fields by reference lets one helper serve both the top left and the bottom right corner.
void SetCorner(int32_t& x, int32_t& y, Point2 corner) {
  x = Truncate(corner.x);
  y = Truncate(corner.y);
}

// This property can only be written. A buffer of exactly one rectangle is still zeroed, so a
// caller that ignores the false answer finds an empty rectangle there.
bool ReadNothing(KLRScene&, Bytes out) {
  if (out.size() == sizeof(Rect)) std::fill(out.begin(), out.end(), std::byte{0});
  return false;
}

/// Anything but a rectangle means the whole view.
void Invalidate(KLRScene& scene, ConstBytes area) { scene.InvalidateRect(ReadValue<Rect>(area).value_or(kWholePlane)); }

// A null repository is refused with false, and the scene keeps the one that it has.
bool ChangeRepository(KLRScene& scene, KLRRepository* repository) {
  if (repository) scene.SetRepository(repository);
  return repository != nullptr;
}

}  // namespace

// Makes a row whose setter also brings the picture up to date. Reading has no side effects of its
// own.
template <class T, class Get, class Set>
Property KLRScene::DrawingProperty(FourCC id, Get get, Set set, bool affectsShadow) {
  return Row::Value<T>(id, get, [set, affectsShadow](KLRScene& scene, const T& value) {
    // The setter runs first, so the new value is in place before the shadow is marked and the
    // redraw is requested. Invoking it this way allows both member functions and lambdas.
    std::invoke(set, scene, value);
    if (affectsShadow) scene.root_->SetFlag(InstanceFlag::ShadowChanged, true);
    scene.InvalidateRect();
  });
}

// A row made with DrawingProperty redraws the view after each write, while a plain Row::Value does
// not, so the choice matters when adding one. Two ids, 'sort' and 'shsr', reach the same sort
// mode, and a write through one shows in the other.
PropertyRows KLRScene::Properties() {
  using S = KLRScene;
  return {
      DrawingProperty<int32_t>("shad"_cc, &S::GetShadow, Switch(&S::SetShadow)),
      DrawingProperty<Point3>("shcl"_cc, &S::GetShadowColor, &S::SetShadowColor, kAffectsShadow),
      DrawingProperty<int32_t>("shbl"_cc, &S::GetBlendShadow, Switch(&S::SetBlendShadow), kAffectsShadow),
      DrawingProperty<int32_t>("shsn"_cc, &S::GetBoundShadow, Switch(&S::SetBoundShadow), kAffectsShadow),
      DrawingProperty<float>("shty"_cc, &S::GetShadowY, &S::SetShadowY, kAffectsShadow),
      DrawingProperty<float>("shop"_cc, &S::GetShadowOpacity, &S::SetShadowOpacity, kAffectsShadow),
      DrawingProperty<float>("shra"_cc, &S::GetShadowRadius, &S::SetShadowRadius, kAffectsShadow),
      Row::Value<int32_t>("acum"_cc, &S::GetPassCount, &S::SetPassCount),
      DrawingProperty<float>("edgb"_cc, &S::GetEdgeBias, &S::SetEdgeBias),
      DrawingProperty<int32_t>("_aa_"_cc, &S::GetAntiAlias, Switch(&S::SetAntiAlias)),
      DrawingProperty<int32_t>("sort"_cc, &S::GetSortMode, Choice(&S::SetSortMode)),
      DrawingProperty<int32_t>("egfx"_cc, &S::GetEdgeEffect, Choice(&S::SetEdgeEffect)),
      DrawingProperty<bool>(
          "paac"_cc, [](S& s) { return s.renderer_->backdrop.active && s.GetPanorama(); },
          [](S& s, bool on) { s.renderer_->backdrop.active = on; }),
      Row::Value<int32_t>("hlal"_cc, &S::GetHighlightAll, Switch(&S::SetHighlightAll)),
      DrawingProperty<int32_t>("rmod"_cc, &S::GetRenderMode, Choice(&S::SetRenderMode)),
      Row::Value<int32_t>(
          "virt"_cc, [](S& s) { return s.GetVirtualMousePoint().has_value(); },
          [](S& s, int32_t on) { s.SetVirtualMouse(IsSwitchOn(on)); }),
      DrawingProperty<int32_t>(
          "rstc"_cc, [](S&) { return 0; },
          [](S& s, int32_t how) { s.CameraHome(/*reset=*/false, /*animate=*/how == 1); }),
      DrawingProperty<Point3>("prec"_cc, &S::GetPreliteColor, &S::SetPreliteColor),
      Row::Value<int32_t>("crsr"_cc, &S::cursor_,
                          [](S& s, int32_t id) {
                            // The id is kept even when there is no cursor object, so reading the
                            // property still gives what was last written.
                            s.cursor_ = id;
                            if (s.cursors_) s.cursors_->SetCursor(id);
                          }),
      DrawingProperty<int32_t>("shsr"_cc, &S::GetSortMode, Choice(&S::SetSortMode)),
      Row::Value<float>("efmm"_cc, &S::GetEffectsMaxMs, &S::SetEffectsMaxMs),
      Row::Value<float>("aamm"_cc, &S::GetAntiAliasMaxMs, &S::SetAntiAliasMaxMs),
      Row::Value<bool>("dohi"_cc, &S::doHilite_),
      Row::Raw("drct"_cc, property_type::kIntRect, sizeof(Rect), ReadNothing, Invalidate),
      Row::Value<int32_t>(
          "nerd"_cc, [](S& s) { return s.root_->TestFlag(kChangeMarks); },
          [](S& s, int32_t on) { s.root_->SetFlag(kChangeMarks, on != 0); }),
      DrawingProperty<Rect>(
          "clrt"_cc, [](S& s) { return s.settings_.clipRect; }, [](S& s, Rect rect) { s.settings_.clipRect = rect; }),
      DrawingProperty<Point2>(
          "cllt"_cc, [](S& s) { return ToPoint2(s.settings_.clipRect.TopLeft()); },
          [](S& s, Point2 corner) { SetCorner(s.settings_.clipRect.left, s.settings_.clipRect.top, corner); }),
      DrawingProperty<Point2>(
          "clrb"_cc, [](S& s) { return ToPoint2(s.settings_.clipRect.BottomRight()); },
          [](S& s, Point2 corner) { SetCorner(s.settings_.clipRect.right, s.settings_.clipRect.bottom, corner); }),
      DrawingProperty<Rect>(
          "bnrt"_cc, [](S& s) { return s.settings_.boundsRect; },
          [](S& s, Rect rect) { s.settings_.boundsRect = rect; }),
      Row::Value<Rect>("rbnr"_cc, &S::GetViewRect, nullptr),
      Row::Value<int32_t>("eart"_cc, &S::enableQvnArt_),
      Row::Value<float>(
          "dofa"_cc, [](S& s) { return s.renderer_->accumulation.depthOfField; },
          [](S& s, float amount) { s.renderer_->accumulation.depthOfField = amount; }),
      Row::Value<float>(
          "doft"_cc, [](S& s) { return s.renderer_->accumulation.focusDepth; },
          [](S& s, float depth) { s.renderer_->accumulation.focusDepth = depth; }),
      Row::Object<KLRRepository>("srep"_cc, &S::GetRepository, ChangeRepository),
  };
}

// The count must agree with GetPropertyId, which gives the camera the same number of places after
// the scene's own.
int32_t KLRScene::GetPropertyCount() { return Base::GetPropertyCount() + kCameraPropertyCount; }

FourCC KLRScene::GetPropertyId(int32_t index) {
  const int32_t own = Base::GetPropertyCount();
  if (index < own) return Base::GetPropertyId(index);
  // Indices past the scene's own are shifted to start at 0 for the camera. If the base has 40
  // properties, index 41 asks the camera for its property 1, and index 62 gives kNoProperty
  // because 62 - 40 is no longer below 22.
  return index - own < kCameraPropertyCount ? camera_->GetPropertyId(index - own) : kNoProperty;
}

// When the scene and the camera both know an id, the scene answers. The size, read and write calls
// make the same choice, so type, size and value come from one object.
PropertyTypeCode KLRScene::GetPropertyType(FourCC id) {
  return Base::HasProperty(id) ? Base::GetPropertyType(id) : camera_->GetPropertyType(id);
}

int32_t KLRScene::GetPropertySize(FourCC id, bool largest) {
  return Base::HasProperty(id) ? Base::GetPropertySize(id, largest) : camera_->GetPropertySize(id, largest);
}

// Either object's yes is enough, so an id that only the camera knows counts as the scene's.
bool KLRScene::HasProperty(FourCC id, bool fixedOnly) {
  return Base::HasProperty(id, fixedOnly) || camera_->HasProperty(id, fixedOnly);
}

bool KLRScene::GetProperty(FourCC id, Bytes out) {
  return Base::HasProperty(id) ? Base::GetProperty(id, out) : camera_->GetProperty(id, out);
}

// An id that the scene lacks goes to the camera, whose answer is returned as it is, also for an id
// that neither knows.
bool KLRScene::SetProperty(FourCC id, ConstBytes value) {
  return Base::HasProperty(id) ? Base::SetProperty(id, value) : camera_->SetProperty(id, value);
}

}  // namespace dioramix
