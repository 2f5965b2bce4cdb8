#include "foundation/property_mark_set.h"

#include <algorithm>

namespace dioramix {
namespace {

uint64_t Pack(FourCC id, FourCC mark) { return uint64_t{mark} << 32 | id; }

}  // namespace

bool PropertyMarkSet::Add(FourCC id, FourCC mark) {
  const auto [first, last] = std::equal_range(pairs_.begin(), pairs_.end(), Pack(id, mark));
  if (first != last) return false;
  pairs_.insert(first, Pack(id, mark));
  return true;
}

bool PropertyMarkSet::Find(FourCC id, FourCC mark) const {
  return std::binary_search(pairs_.begin(), pairs_.end(), Pack(id, mark));
}

bool PropertyMarkSet::Remove(FourCC id, FourCC mark) { return std::erase(pairs_, Pack(id, mark)) != 0; }

}  // namespace dioramix
