#pragma once

#include <cstdint>

#include "scene/render/display_list.h"
#include "scene/render/invalid_area.h"
#include "scene/render/render_context.h"

namespace dioramix {

/// One walk of an instance tree into a display list. It also keeps the books on what has changed and moved.
class DisplayListBuilder {
 public:
  /// Instances further than this below the root's children are not listed.
  static constexpr int32_t kMaxDepth = 64;
  /// Nor are those after this many. Sharing lets a few dozen instances appear billions of times.
  static constexpr int32_t kMaxVisits = 1 << 20;
  /// Nor those after this many faces have been listed, for the same reason.
  static constexpr int64_t kMaxFaces = 1 << 25;

  /// Lists the instances that reach into `region`: all of them, or only the changed ones.
  DisplayListBuilder(const RenderContext& context, KLRInstance3d& root, const Rect& region, bool listAll,
                     DisplayList& list, InvalidArea& invalid);

  /// The root itself is never listed.
  void AddTree(const Matrix34& worldToView);
  void AddShadowPlane(KLRInstance3d& plane, const Matrix34& worldToView);
  /// For an instance that is drawn nowhere now: invalidates where it was.
  void Erase(KLRInstance3d& instance) { Track(instance, {}); }

  /// Around all the entries.
  const RectUnion& GetListedArea() const { return listedArea_; }

 private:
  void AddChildren(const KLRInstance3d& parent, const Matrix34& parentToView, int32_t depth);
  void AddBranch(KLRInstance3d& instance, const Matrix34& parentToView, int32_t depth);
  void AddInstance(KLRInstance3d& instance, const Matrix34& labelToView, const Matrix34& toView, bool changed);
  void EraseSubtree(KLRInstance3d& instance);

  bool TakeVisit() { return visits_++ < kMaxVisits && faces_ < kMaxFaces; }
  bool IsHidden(const KLRInstance3d& instance) const;
  bool PlaceGeometry(KLRGeometry3d& geometry, const Matrix34& toView, DisplayListEntry& entry);
  bool Track(KLRInstance3d& instance, const Rect& rect);

  // These answer whether the object was marked.
  bool TakeInstanceMarks(KLRInstance3d& instance);
  bool TakeMaterialMarks(const KLRInstance3d& instance);
  bool TakeDirtyMark(IKLRComponent& object);

  const RenderContext& context_;
  KLRInstance3d& root_;
  Rect region_;
  bool listAll_;
  DisplayList& list_;
  InvalidArea& invalid_;
  RectUnion listedArea_;
  int32_t visits_ = 0;
  int64_t faces_ = 0;
};

}  // namespace dioramix
