#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "foundation/bit_array.h"
#include "foundation/dyn_array.h"
#include "foundation/point.h"
#include "foundation/string.h"

namespace dioramix {

enum class VertexGroupKind : int32_t { Faces = 0, Vertices = 1 };

/// A named set of a geometry's faces, or of its vertices with the weight by which a bone moves each.
struct KLRVertexGroup {
  String name;
  VertexGroupKind kind = VertexGroupKind::Faces;
  BitArray members;                   ///< One bit for each face or vertex of the geometry.
  std::optional<FloatArray> weights;  ///< One for each member, in ascending order of the members.

  /// Gives every member this weight. False, leaving no weights, when memory runs out.
  bool InitWeights(float weight);

  /// The number of members up to and including `vertex`, less one: for a member, the place of its weight.
  int32_t MemberIndex(int32_t vertex) const;

  /// Makes `vertex` a member if need be; members that had no weights get 1. False for a vertex outside `members`.
  bool SetWeight(int32_t vertex, float weight);
};

/// An entry may be null.
using VertexGroupList = DynArray<std::unique_ptr<KLRVertexGroup>>;

/// What a morph at full weight adds to one vertex.
struct MorphEntry {
  uint32_t vertex = 0;  ///< Unchecked.
  Point3 offset;
};

/// A morph group.
struct NamedArray {
  String name;
  DynArray<MorphEntry> data;
};

}  // namespace dioramix
