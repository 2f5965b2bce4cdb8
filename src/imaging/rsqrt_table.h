#pragma once

#include <array>
#include <cstdint>

namespace dioramix {

/// The top ten mantissa bits of 1/sqrt(x), in place, for x in [0.5, 2). Indexed by bits 14 to 23 of x: the lowest
/// exponent bit and the top nine mantissa bits. Built on first use.
const std::array<uint32_t, 1024>& RsqrtTable();

}  // namespace dioramix
