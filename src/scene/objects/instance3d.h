#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "component/component.h"
#include "component/component_ref.h"
#include "foundation/matrix34.h"
#include "foundation/rect.h"

namespace dioramix {

class KLRGeometry3d;
class KLRInstance2d;
class KLRMaterial;
class KLRScene;

enum class InstanceFlag : uint32_t {
  AntiAliased = 0x40,
  ZBuffered = 0x80,
  Translucent = 0x100,   ///< Kept up to date by the scene.
  ClickThrough = 0x400,  ///< Never picked.
  Collapsed = 0x800,     ///< Left out, with everything below it.
  NoShadow = 0x1000,
  Prelit = 0x8000,  ///< Outlined in the prelite colour, even while hidden.
  Draggable = 0x10000,
  Billboard = 0x20000,      ///< Drawn without its own rotation or that of its ancestors.
  Changed = 0x40000,        ///< Something here or below needs redrawing. The scene clears it.
  ShadowChanged = 0x80000,  ///< Likewise for the ground shadow.
  WorldMatrixStale = 0x100000,
  OwnPreliteColor = 0x200000,
  LegacyAngles = 0x400000,  ///< Reads its rotation as files up to version 3 expect.
  ClicksToParent = 0x800000,
};
using InstanceFlags = Flags<InstanceFlag>;

inline constexpr InstanceFlags kChangeMarks{InstanceFlag::Changed, InstanceFlag::ShadowChanged};

/// When an instance's cursor is shown.
enum class CursorRole : uint32_t { Over = 0, Down = 1, Drag = 2 };

/// A node of the scene graph: a placed geometry with its materials, a 2D layer, or a mere group.
///
/// An instance may have several parents, of which the first gives its world matrix, but it is never its own ancestor.
/// It holds its children; their links back are not counted and last exactly as long as the slot they answer. No
/// operation recurses, so a tree may have any depth.
///
/// Every pointer answered is borrowed. Where a link takes an `owner`, an object without a repository is filed in that
/// one (see AdoptOwner); null means this instance's own.
class KLRInstance3d : public Component<KLRInstance3d> {
 public:
  static constexpr Guid kId = class_id::kInstance3d;
  static constexpr FourCC kTypeCode = "inst"_cc;
  static constexpr FourCC kBaseTypeCode = kTypeCode;
  static PropertyRows Properties();

  /// As the index of a child or material: a new slot at the end.
  static constexpr int32_t kAppend = -1;

  KLRInstance3d();
  ~KLRInstance3d() override;

  /// As a new instance is: visible, anti-aliased, z-buffered and opaque, at the origin, and linked to nothing. Its
  /// name, owner and parents stay.
  void Init();

  /// Children, 2D layers and geometries without an owner join too, the deepest first. Materials do not.
  bool SetOwner(KLRRepository* owner) override;

  /// Lets go of the geometry, 2D layer, materials and children, and leaves those as they are.
  void ReleaseLinks() override;

  /// Takes the tree apart: this instance and every one below it, shared ones too, loses its geometry, 2D layer and
  /// children.
  void UnlinkSubtree();

  /// `UnlinkSubtree`, and this instance's materials go too.
  void Clear();

  // ---- Children and parents. A slot may be empty; such a slot and an index out of range give null.

  int32_t GetChildCount() const { return static_cast<int32_t>(children_.size()); }
  KLRInstance3d* GetChild(int32_t index) const {
    return index >= 0 && index < GetChildCount() ? children_[index].Get() : nullptr;
  }
  std::span<const ComPtr<KLRInstance3d>> GetChildList() const { return children_; }
  /// Looks through the shorter of this instance's children and the child's parents.
  bool HasChild(const KLRInstance3d& child) const;

  /// An index past the end adds empty slots; null empties the slot. False, changing nothing, when the child is this
  /// instance or one of its ancestors.
  bool SetChildAt(int32_t index, KLRInstance3d* child, KLRRepository* owner = nullptr);
  bool AppendChild(KLRInstance3d* child, KLRRepository* owner = nullptr) { return SetChildAt(kAppend, child, owner); }

  /// The child is the repository's instance of that id; a free id leaves the slot empty. False without a repository.
  bool SetChildByIndex(int32_t index, const KLRRepository* repository, int32_t id);
  bool AppendChildByIndex(const KLRRepository* repository, int32_t id) {
    return SetChildByIndex(kAppend, repository, id);
  }

  /// Later slots move down. False when there is no such slot.
  bool RemoveChildAt(int32_t index);
  bool RemoveChild(const KLRInstance3d* child);

  /// One for each slot that holds this instance, the oldest first.
  int32_t GetParentCount() const { return static_cast<int32_t>(parents_.size()); }
  KLRInstance3d* GetParent(int32_t index = 0) const {
    return index >= 0 && index < GetParentCount() ? parents_[index] : nullptr;
  }

  // ---- Geometry and materials

  KLRGeometry3d* GetGeometry() const;
  bool SetGeometry(KLRGeometry3d* geometry, KLRRepository* owner = nullptr);
  /// False when the repository has no geometry of that id.
  bool SetGeometryByIndex(int32_t id, const KLRRepository* repository);

  int32_t GetMaterialCount() const { return materials_.GetCount(); }
  /// Null for an empty slot and out of range.
  KLRMaterial* GetMaterial(int32_t index) const;
  /// Slots and ids work as for children.
  bool SetMaterial(int32_t index, KLRMaterial* material, KLRRepository* owner = nullptr);
  bool SetMaterialByIndex(int32_t index, const KLRRepository* repository, int32_t id);
  void ClearMaterials() { materials_.Clear(); }

  // ---- 2D layer

  KLRInstance2d* GetLayer2d() const { return layer2d_.Get(); }
  void SetLayer2d(KLRInstance2d* layer);

  /// The layer's change count when it last put its pictures into materials 0 and 1; -1 when it has yet to.
  int32_t GetLayer2dVersion() const { return layer2dVersion_; }
  void SetLayer2dVersion(int32_t version) { layer2dVersion_ = version; }

  /// Whether the first child carries a 2D layer, which then is this instance's label.
  bool HasLayer2dChild(bool clickableOnly) const;
  void SetLayer2dClickable(bool on) { layer2dClickable_ = on; }

  // ---- Transform

  /// From this instance's space to its parent's.
  const Matrix34& GetLocalMatrix() const { return local_; }
  /// A change marks the whole tree above and below for redrawing.
  void SetLocalMatrix(const Matrix34& matrix);
  /// These two mark nothing above the instance.
  void ResetLocalMatrix();
  void TranslateLocal(Point3 offset);

  /// Along the first parents; cached.
  const Matrix34& GetWorldMatrix();
  /// Under a parent whose world matrix is singular, the local matrix becomes zero.
  void SetWorldMatrix(const Matrix34& matrix);

  /// Marks this instance and all below it as dirty and changed, and their world matrices as stale.
  void InvalidateTransform();

  // ---- Appearance

  /// Visible, not collapsed and not wholly transparent. Its ancestors are not consulted.
  bool IsDrawn() const { return IsVisible() && !IsCollapsed() && opacity_ != 0; }
  bool IsPickable() const { return !IsClickThrough() && !IsCollapsed(); }
  bool CastsShadow() const { return IsDrawn() && !TestFlag(InstanceFlag::NoShadow); }

  bool IsAntiAliased() const { return TestFlag(InstanceFlag::AntiAliased); }
  bool IsZBuffered() const { return TestFlag(InstanceFlag::ZBuffered); }
  bool IsTranslucent() const { return TestFlag(InstanceFlag::Translucent); }
  bool IsClickThrough() const { return TestFlag(InstanceFlag::ClickThrough); }
  bool IsCollapsed() const { return TestFlag(InstanceFlag::Collapsed); }
  bool IsDraggable() const { return TestFlag(InstanceFlag::Draggable); }
  uint32_t DraggableBit() const { return IsDraggable() ? 1 : 0; }

  /// 1 is opaque. Not clamped.
  float GetOpacity() const { return opacity_; }
  int32_t GetRenderLayer() const { return renderLayer_; }
  /// Orders the display list ahead of the render layer.
  int32_t GetSortKey() const { return sortKey_; }
  int32_t GetEdgeFlag() const { return edgeFlag_; }
  /// Colours are red, green and blue from 0 to 1. This one counts with `InstanceFlag::OwnPreliteColor`.
  const Point3& GetPreliteColour() const { return preliteColor_; }
  /// The colour of wires and edges.
  const Point3& GetWcol() const { return wireColor_; }

  // These ask for a redraw.
  void SetVisible(bool on) override;
  void SetCollapsed(bool on);
  void SetNoShadow(bool on);
  /// A change of 0.0001 or less is dropped.
  void SetOpacity(float opacity);
  void SetRenderLayer(int32_t layer);
  void SetEdgeFlag(int32_t value);

  // These only store.
  void SetAntiAliased(bool on) { SetFlag(InstanceFlag::AntiAliased, on); }
  void SetZBuffered(bool on) { SetFlag(InstanceFlag::ZBuffered, on); }
  void SetTranslucent(bool on) { SetFlag(InstanceFlag::Translucent, on); }
  void SetClickThrough(bool on) { SetFlag(InstanceFlag::ClickThrough, on); }
  void SetDraggable(bool on) { SetFlag(InstanceFlag::Draggable, on); }
  void SetSortKey(int32_t key) { sortKey_ = key; }
  void SetPreliteColour(Point3 color) { preliteColor_ = color; }

  // ---- Cursors: ids of the scene's cursor set, 0 for none

  int32_t GetCursor(CursorRole role) const;
  bool SetCursor(CursorRole role, int32_t id);
  /// False when the scene's host has no cursor set.
  bool SetCursorByName(CursorRole role, std::string_view name, KLRScene& scene);

  // ---- Redrawing

  /// Makes this instance dirty and sets `mask` on every ancestor, but not on the instance itself. An instance that has
  /// all of `mask` is taken to have passed it on already.
  void PropagateFlag(InstanceFlags mask, bool on = true);

  /// Where the scene last drew the instance, or the time before; in view pixels.
  const Rect& GetScreenRect(bool previous = false) const { return previous ? previousScreenRect_ : screenRect_; }
  void PushScreenRect(const Rect& rect);
  uint32_t GetScreenRectCount() const { return screenRectCount_; }

 private:
  bool HasAllFlags(InstanceFlags mask) const { return InstanceFlags::FromBits(GetFlags()).HasAll(mask); }
  KLRRepository* OwnerOr(KLRRepository* owner) const { return owner ? owner : GetOwner(); }

  bool DescendsFrom(const KLRInstance3d& other) const;
  void AddParent(KLRInstance3d& parent) { parents_.push_back(&parent); }
  void RemoveParent(const KLRInstance3d& parent);
  void UnlinkChild(ComPtr<KLRInstance3d>& slot);
  void SetChildCount(int32_t count);
  void ReleaseChildren();
  void ShareOwner(KLRRepository& owner);

  // Init gives the values. What a frame reads of every instance comes first.
  Matrix34 local_;
  std::vector<ComPtr<KLRInstance3d>> children_;
  ComponentRef<KLRGeometry3d> geometry_;
  ComponentRefList<KLRMaterial> materials_;
  ComPtr<KLRInstance2d> layer2d_;
  float opacity_;
  int32_t renderLayer_;
  int32_t sortKey_;
  int32_t edgeFlag_;
  Rect screenRect_;

  Rect previousScreenRect_;
  uint32_t screenRectCount_;
  int32_t layer2dVersion_;
  std::vector<KLRInstance3d*> parents_;
  Matrix34 world_;
  Point3 wireColor_;
  Point3 preliteColor_;
  std::array<int32_t, 3> cursors_;
  bool layer2dClickable_;
};

/// The top of a scene's tree, which is a part of the scene.
class KLRRootInstance final : public KLRInstance3d {
 public:
  bool IsStaticInstance() const override { return true; }
};

/// Sets or clears `mask` on `root` and all below it. A descendant that is already as wanted, going by any one bit of
/// `mask`, is taken to speak for its own subtree.
void SetFlagOnSubtree(KLRInstance3d& root, FlagMask mask, bool on);

}  // namespace dioramix
