#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "component/com_ptr.h"
#include "foundation/matrix34.h"
#include "foundation/rect.h"
#include "scene/objects/instance3d.h"
#include "scene/render/render_settings.h"

namespace dioramix {

/// One instance to draw. Depths are the device's, so the larger is the nearer; both are 0 for a label.
struct DisplayListEntry {
  /// Counted, because scripts may take an instance out of the scene between its listing and its drawing.
  ComPtr<KLRInstance3d> instance;
  Rect screenRect;
  float minDepth = 0;
  float maxDepth = 0;
  Matrix34 matrix;  ///< From the geometry's space, or without one the instance's, to view space.
};

/// How a display list is ordered.
struct DisplayOrder {
  SortMode sortMode = SortMode::Farthest;
  /// Higher sort keys and render layers come first, rather than last. Depth runs from back to front either way.
  bool highestFirst = true;
  /// The entries of a render layer stay together whatever their sort keys.
  bool byLayer = true;
};

/// The instances of one frame. Entries stay where they were added; sorting orders small records that point at them.
/// The storage is kept from frame to frame.
class DisplayList {
 public:
  /// An entry's place in the order. Equal entries keep the order of the tree, so that a part of the frame is drawn just
  /// as it is in the whole.
  struct Rank {
    uint64_t group = 0;  ///< Render layer and sort key.
    uint32_t depth = 0;
    uint32_t index = 0;

    friend auto operator<=>(const Rank&, const Rank&) = default;
  };

  /// Empties the list for entries that will be ranked by `order`.
  void Reset(const DisplayOrder& order = {});
  void Add(DisplayListEntry entry);
  void Sort();

  bool IsEmpty() const { return entries_.empty(); }
  std::span<const Rank> GetRanks() const { return ranks_; }
  const DisplayListEntry& operator[](const Rank& rank) const { return entries_[rank.index]; }

  /// Removes the highest render layer from `ranks`, a part of the sorted order, and answers it. Without `byLayer`
  /// everything is one layer.
  std::span<const Rank> TakeTopLayer(std::span<const Rank>& ranks) const;

 private:
  DisplayOrder order_;
  std::vector<DisplayListEntry> entries_;
  std::vector<Rank> ranks_;
  /// The entries' indices in the last sorted order, and the ranks put in that order again.
  std::vector<uint32_t> lastOrder_;
  std::vector<Rank> reordered_;
};

}  // namespace dioramix
