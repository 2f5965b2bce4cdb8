#pragma once

#include <cstdint>
#include <vector>

#include "foundation/four_cc.h"

namespace dioramix {

/// The marks, such as `xmls`, that a component has put on its properties.
class PropertyMarkSet {
 public:
  /// False when the pair was there already.
  bool Add(FourCC id, FourCC mark);
  bool Find(FourCC id, FourCC mark) const;
  /// False when the pair was not there.
  bool Remove(FourCC id, FourCC mark);
  void RemoveAll() { pairs_.clear(); }

 private:
  /// Sorted. Every component has a set and few sets have more than a handful of pairs, which suits an array.
  std::vector<uint64_t> pairs_;
};

}  // namespace dioramix
