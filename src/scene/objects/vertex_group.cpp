/*
 * Keeps one weight for each member of a bit set, packed in member order, so a weight's place is
 * found by counting set bits.
 */
#include "scene/objects/vertex_group.h"

#include <algorithm>
#include <bit>

namespace dioramix {

bool KLRVertexGroup::InitWeights(float weight) {
  if (!weights.emplace().SetCount(members.CountSet())) {
    weights.reset();
    return false;
  }
  std::fill(weights->begin(), weights->end(), weight);
  return true;
}

int32_t KLRVertexGroup::MemberIndex(int32_t vertex) const {
  if (vertex < 0) return -1;
  const uint32_t end = std::min(static_cast<uint32_t>(vertex) + 1, members.GetBitCount());
  int32_t count = 0;
  // Whole bytes first, then single bits: for vertex 10, `end` is 11, so byte 0 and then bits 8 to
  // 10 are counted.
  for (const uint8_t byte : members.Bytes().first(end / 8)) count += std::popcount(byte);
  for (uint32_t bit = end / 8 * 8; bit < end; ++bit) count += members.Test(bit);
  return count - 1;
}

bool KLRVertexGroup::SetWeight(int32_t vertex, float weight) {
  if (vertex < 0 || static_cast<uint32_t>(vertex) >= members.GetBitCount()) return false;
  if (!weights && !InitWeights(1)) return false;
  const int32_t index = MemberIndex(vertex);
  if (members.Test(vertex)) {
    if (!weights->IsValidIndex(index)) return false;
    (*weights)[index] = weight;
    return true;
  }
  // For a non-member, `index` is the place of the member before it, or -1. The bit is set only
  // once the weight is in, so both stay equal in number.
  if (!weights->InsertAt(index + 1, weight)) return false;
  members.Set(vertex);
  return true;
}

}  // namespace dioramix
