/*
 * Walks bit masks, either to mark the vertices of chosen faces or to transform chosen vertices and
 * their normals. ForEachMember finds the set bits and numbers them as it goes. TransformMembers
 * looks up the weights by that number, so weights are packed: one for each marked vertex, not one
 * for each vertex of the mesh.
 */
#include <algorithm>
#include <bit>

#include "scene/objects/geometry3d.h"

namespace dioramix {
namespace {

// Calls `visit(vertex, rank)` for the first `maxMembers` members below `vertexCount`, in ascending order.
template <class Visit>
void ForEachMember(const BitArray& mask, size_t vertexCount, size_t maxMembers, Visit visit) {
  const std::span<const uint8_t> bytes = mask.Bytes();
  const size_t end = std::min<size_t>(vertexCount, mask.GetBitCount());
  size_t rank = 0;
  for (size_t first = 0; first < end; first += 8) {
    // Each round clears the lowest set bit, so unset bits cost nothing. With 0b00101000 in the
    // second byte, vertices 11 and 13 are visited.
    for (uint32_t bits = bytes[first / 8]; bits != 0; bits &= bits - 1) {
      const size_t vertex = first + std::countr_zero(bits);
      // The last byte may hold bits past the end. Members come in ascending order, so the first
      // one outside ends the walk.
      if (vertex >= end || rank == maxMembers) return;
      visit(vertex, rank++);
    }
  }
}

template <class Transform>
void TransformMembers(const BitArray& mask, std::span<const Point3> source, std::span<Point3> target,
                      std::span<const float> weights, Transform transform) {
  if (weights.empty()) {
    ForEachMember(mask, source.size(), source.size(), [&](size_t i, size_t) { target[i] = transform(source[i]); });
  } else {
    // Weighted results are added to the target, so the caller must give it a starting value. With
    // vertices 2 and 5 marked and weights 0.25 and 0.75, vertex 5 takes 0.75.
    ForEachMember(mask, source.size(), weights.size(),
                  [&](size_t i, size_t rank) { target[i] += transform(source[i]) * weights[rank]; });
  }
}

}  // namespace

bool KLRGeometry3d::MarkFaceVertices(const BitArray& faceMask, std::span<const uint32_t> indices, BitArray& vertexMask,
                                     uint32_t vertexCount) {
  if (!vertexMask.SetBitCount(vertexCount)) return false;
  vertexMask.ClearAll();
  const size_t faceCount = indices.size() / 3;
  ForEachMember(faceMask, faceCount, faceCount, [&](size_t face, size_t) {
    const std::span<const uint32_t> vertices = indices.subspan(face * 3, 3);
    // One vertex out of range drops the whole face, so no face is ever marked in part.
    if (*std::max_element(vertices.begin(), vertices.end()) >= vertexCount) return;
    for (const uint32_t vertex : vertices) vertexMask.Set(vertex);
  });
  return true;
}

void KLRGeometry3d::TransformVertices(const Matrix34& matrix, const BitArray& mask, std::span<const Point3> source,
                                      std::span<Point3> target, std::span<const Point3> sourceNormals,
                                      std::span<Point3> targetNormals, std::span<const float> weights) {
  // The lambdas copy the matrix so that it stays in registers: for all the compiler knows, the targets overlap it.
  const size_t count = std::min(source.size(), target.size());
  TransformMembers(mask, source.first(count), target, weights, [matrix](Point3 p) { return matrix.TransformPoint(p); });
  // The positions are done by now. Normals are optional, and left alone unless both arrays reach
  // as far as the positions do.
  if (sourceNormals.size() < count || targetNormals.size() < count) return;
  TransformMembers(mask, sourceNormals.first(count), targetNormals, weights,
                   [matrix](Point3 n) { return matrix.TransformVector(n); });
}

}  // namespace dioramix
