#pragma once

#include <cstdint>

namespace dioramix {

/// Where something stands in a text: the line counts from 1, the column from 1 in characters; 0 where not known.
struct FilePlace {
  uint32_t line = 0;
  uint32_t column = 0;
};

}  // namespace dioramix
