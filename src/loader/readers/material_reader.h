#pragma once

#include <cstdint>

#include "loader/load_state.h"

namespace dioramix {

/// The highest slot that a material's "ID" may name.
inline constexpr int32_t kMaxMaterialId = 4095;
/// The empty slots that the "ID"s of one load may leave in front of theirs, all instances together. Each costs a link,
/// and a short document could otherwise ask for gigabytes of them.
inline constexpr int64_t kMaxSkippedMaterialSlots = 1 << 20;

/// "KLRMaterial": for the parent instance, in the slot "ID" or a new one; without a parent, for the repository. A
/// material that has the "Name" already is changed rather than made.
bool ReadMaterial(LoadState& load, const KLRXmlNode& element);

}  // namespace dioramix
