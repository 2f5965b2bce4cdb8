// The properties of a KLRInstance3d.

#include <cmath>

#include "foundation/numeric.h"
#include "scene/objects/geometry3d.h"
#include "scene/objects/instance2d.h"
#include "scene/objects/instance3d.h"
#include "scene/objects/material.h"

namespace dioramix {
namespace {

using Instance = KLRInstance3d;
using InstanceRow = PropertiesOf<Instance>;

constexpr float kSmallestScale = 0.00001f;
// Also the answer when the first slot is empty or there are no children.
constexpr int32_t kMixed = -1;

enum class PassClick : int32_t { No = 0, Through = 1, ToParent = 2 };

// ---- Transform

TransformParts Decompose(const Instance& instance) {
  return TransformParts::FromMatrix(instance.GetLocalMatrix(), !instance.TestFlag(InstanceFlag::LegacyAngles));
}

// The two other parts are not stored anywhere; they are taken out of the local matrix each time
// and built back in. Going through SetLocalMatrix marks the tree, unless the matrix comes out
// equal.
void SetPart(Instance& instance, Point3 TransformParts::*part, Point3 value) {
  TransformParts parts = Decompose(instance);
  parts.*part = value;
  instance.SetLocalMatrix(parts.ToMatrix());
}

Point3 GetLocation(const Instance& instance) { return instance.GetLocalMatrix().Translation(); }

void SetLocation(Instance& instance, Point3 location) {
  // Works on a copy, since SetLocalMatrix compares the new matrix with the stored one. Skipping
  // Decompose leaves rotation and scale untouched by rounding.
  Matrix34 matrix = instance.GetLocalMatrix();
  matrix.SetTranslation(location);
  instance.SetLocalMatrix(matrix);
}

Point3 GetRadians(const Instance& instance) { return Decompose(instance).rotation; }
void SetRadians(Instance& instance, Point3 angles) { SetPart(instance, &TransformParts::rotation, angles); }
Point3 GetDegrees(const Instance& instance) { return GetRadians(instance) * kDegreesPerRadian; }
// Degrees are only a view: 180 is passed on as about 3.14159, and `rrot` reads the same rotation
// in radians.
void SetDegrees(Instance& instance, Point3 angles) { SetRadians(instance, angles * kRadiansPerDegree); }

Point3 GetScale(const Instance& instance) { return Decompose(instance).scale; }

void SetScale(Instance& instance, Point3 scale) {
  // A scale of 0 would lose the rotation.
  for (size_t axis = 0; axis < 3; ++axis) {
    // The sign is kept, so a mirrored axis stays mirrored: (2, 0, -0.000002) becomes (2, 0.00001,
    // -0.00001).
    if (std::abs(scale[axis]) < kSmallestScale) scale[axis] = scale[axis] < 0 ? -kSmallestScale : kSmallestScale;
  }
  SetPart(instance, &TransformParts::scale, scale);
}

// ---- Switches

/// A mere group ignores this. Stored scenes rely on it.
void SetVisibility(Instance& instance, bool on) {
  // The test is made here and not in SetVisible, so code that calls SetVisible directly can still
  // hide a group.
  if (instance.GetGeometry() || instance.GetLayer2d()) instance.SetVisible(on);
}

PassClick GetPassClick(const Instance& instance) {
  // Through wins if both flags are set, which can happen when SetClickThrough is called directly;
  // SetPassClick leaves at most one.
  if (instance.IsClickThrough()) return PassClick::Through;
  return instance.TestFlag(InstanceFlag::ClicksToParent) ? PassClick::ToParent : PassClick::No;
}

bool SetPassClick(Instance& instance, int32_t value) {
  const auto mode = static_cast<PassClick>(value);
  // The enum has a fixed underlying type, so any number survives the cast and can be compared.
  // Values such as -1 or 3 are refused before either flag changes.
  if (mode < PassClick::No || mode > PassClick::ToParent) return false;
  instance.SetClickThrough(mode == PassClick::Through);
  instance.SetFlag(InstanceFlag::ClicksToParent, mode == PassClick::ToParent);
  return true;
}

// Both of these stop at the first empty slot.

int32_t GetChildrenCollapsed(const Instance& instance) {
  const Instance* first = instance.GetChild(0);
  if (!first) return kMixed;
  // Slots holding collapsed, collapsed, open give -1; collapsed, collapsed, empty, open give 1,
  // because the open one is never reached.
  for (int32_t i = 1; const Instance* child = instance.GetChild(i); ++i) {
    if (child->IsCollapsed() != first->IsCollapsed()) return kMixed;
  }
  return first->IsCollapsed();
}

void SetChildrenCollapsed(Instance& instance, bool on) {
  // SetCollapsed returns at once for a child that already agrees, so only real changes ask for a
  // redraw.
  for (int32_t i = 0; Instance* child = instance.GetChild(i); ++i) child->SetCollapsed(on);
}

void SetRedrawnFlag(Instance& instance, InstanceFlag flag, bool on) {
  instance.SetFlag(flag, on);
  // Asks for a redraw even if the flag had this value before. The instance itself is not marked,
  // only its ancestors.
  instance.PropagateFlag(kChangeMarks);
}

/// Raising a mark goes to the ancestors, and lowering it to the instance itself.
void SetMark(Instance& instance, InstanceFlag mark, bool on) {
  if (on) {
    // PropagateFlag leaves the instance itself unmarked, so the row can still read 0 after 1 was
    // written to it.
    instance.PropagateFlag(mark);
  } else {
    instance.SetFlag(mark, false);
  }
}

Property FlagRow(FourCC id, InstanceFlag flag, void (*set)(Instance&, InstanceFlag, bool)) {
  // `set` decides what a write does besides the flag: SetMark passes a mark upwards,
  // SetRedrawnFlag stores the bit and asks for a redraw. Both lambdas capture by value because
  // they outlive this call.
  return InstanceRow::Value<int32_t>(
      id, [flag](Instance& self) { return self.TestFlag(flag); },
      [flag, set](Instance& self, bool on) { set(self, flag, on); });
}

Property CursorRow(FourCC id, CursorRole role) {
  return InstanceRow::Value<int32_t>(
      id, [role](Instance& self) { return self.GetCursor(role); },
      [role](Instance& self, int32_t cursor) { return self.SetCursor(role, cursor); });
}

// ---- Links, none of which can be set to nothing

bool LinkGeometry(Instance& instance, KLRGeometry3d* geometry) { return geometry && instance.SetGeometry(geometry); }

bool LinkLayer(Instance& instance, KLRInstance2d* layer) {
  if (layer) instance.SetLayer2d(layer);
  return layer != nullptr;
}

/// The operations that the arrays of children and of materials share.
template <class T>
InstanceRow::ArrayOps<IUnknown*> LinkArray(int32_t (Instance::*count)() const, T* (Instance::*get)(int32_t) const,
                                           bool (Instance::*set)(int32_t, T*, KLRRepository*)) {
  const auto link = [set](Instance& self, int32_t index, IUnknown* object) {
    // Null, or an object that is not a T, fails here, so a slot cannot be emptied through these
    // operations. The null owner passed on stands for the instance's own repository.
    const ComPtr<T> element = Query<T>(object);
    return element && (self.*set)(index, element.Get(), nullptr);
  };
  InstanceRow::ArrayOps<IUnknown*> ops;
  ops.count = count;
  // The optional always holds a value: an empty slot or an index out of range comes out as a null
  // pointer, not as a missing result.
  ops.get = [get](Instance& self, int32_t index) { return std::optional<IUnknown*>((self.*get)(index)); };
  ops.set = link;
  ops.append = [link](Instance& self, IUnknown* object) { return link(self, Instance::kAppend, object); };
  return ops;
}

}  // namespace

PropertyRows KLRInstance3d::Properties() {
  auto materials = LinkArray(&Self::GetMaterialCount, &Self::GetMaterial, &Self::SetMaterial);
  // Resizing and removing are added by hand because children need their back links undone, which
  // SetChildCount and RemoveChildAt do, while materials go straight to their list.
  materials.resize = [](Self& self, int32_t count) { self.materials_.SetCount(count); };
  materials.remove = [](Self& self, int32_t index) { return self.materials_.RemoveAt(index); };

  auto children = LinkArray(&Self::GetChildCount, &Self::GetChild, &Self::SetChildAt);
  children.resize = &Self::SetChildCount;
  children.remove = &Self::RemoveChildAt;

  const auto setWireColor = [](Self& self, Point3 color) {
    self.wireColor_ = color;
    // Marks the picture but not the ground shadow, unlike the rows that use SetRedrawnFlag.
    self.PropagateFlag(InstanceFlag::Changed);
  };
  const auto usePreliteColor = [](Self& self, Point3 color) {
    self.SetPreliteColour(color);
    // Writing the colour also switches it on, so `prec` turns `uprc` to 1. Writing 0 to `uprc`
    // afterwards keeps the colour stored but unused.
    SetRedrawnFlag(self, InstanceFlag::OwnPreliteColor, true);
  };

  // `loc_`, `rot_`, `scl_`, `rrot`, `mcat` and `mx34` all read the one local matrix, so writing
  // through one changes what the others give. `mx34` has no setter.
  return {
      Row::Value<Point3>("loc_"_cc, GetLocation, SetLocation),
      Row::Value<Point3>("rot_"_cc, GetDegrees, SetDegrees),
      Row::Value<Point3>("scl_"_cc, GetScale, SetScale),
      Row::Value<float>("opac"_cc, &Self::GetOpacity, &Self::SetOpacity),
      Row::Value<int32_t>("visb"_cc, &Self::IsVisible, SetVisibility),
      Row::Value<int32_t>("clps"_cc, &Self::IsCollapsed, &Self::SetCollapsed),
      Row::Value<Point3>("rrot"_cc, GetRadians, SetRadians),
      Row::Value<Matrix34>("mcat"_cc, &Self::GetLocalMatrix, &Self::SetLocalMatrix),
      Row::Value<int32_t>("efla"_cc, &Self::GetEdgeFlag, &Self::SetEdgeFlag),
      Row::Value<int32_t>("rlyr"_cc, &Self::GetRenderLayer, &Self::SetRenderLayer),
      Row::Value<Point3>("wcol"_cc, &Self::GetWcol, setWireColor),
      CursorRow("covr"_cc, CursorRole::Over),
      CursorRow("cdwn"_cc, CursorRole::Down),
      CursorRow("cdrg"_cc, CursorRole::Drag),
      FlagRow("dren"_cc, InstanceFlag::Changed, SetMark),
      FlagRow("dsha"_cc, InstanceFlag::ShadowChanged, SetMark),
      Row::Value<int32_t>("drag"_cc, &Self::IsDraggable, &Self::SetDraggable),
      FlagRow("prel"_cc, InstanceFlag::Prelit, SetRedrawnFlag),
      Row::Value<Point3>("prec"_cc, &Self::GetPreliteColour, usePreliteColor),
      FlagRow("uprc"_cc, InstanceFlag::OwnPreliteColor, SetRedrawnFlag),
      Row::Value<int32_t>("clpc"_cc, GetChildrenCollapsed, SetChildrenCollapsed),
      Row::Object<KLRGeometry3d>("geom"_cc, &Self::GetGeometry, LinkGeometry),
      Row::Object<KLRInstance2d>("geo2"_cc, &Self::GetLayer2d, LinkLayer),
      Row::Array("mats"_cc, materials),
      Row::Value<int32_t>("pclk"_cc, GetPassClick, SetPassClick),
      Row::Array("chld"_cc, children),
      Row::Value<Matrix34>("mx34"_cc, &Self::GetLocalMatrix, nullptr).Hidden(),
  };
}

}  // namespace dioramix
