#pragma once

#include <cstddef>
#include <span>

#include "media/mesh_reader_interfaces.h"

namespace dioramix {

class KLRGeometry3d;

/// Whether every array of `data` is long enough and every index in range. An array that `data` leaves out has the
/// length that it has in `present`.
bool IsSoundMeshVersion(const KLRStreamMeshData& data, std::span<const StreamMaterialSlot> slots, const Mesh& present);

/// Copies a sound version into the geometry and rebuilds what depends on it. With several material slots the faces are
/// grouped by slot, each group in reverse order. A failure leaves what was copied so far.
bool FillGeometry(KLRGeometry3d& geometry, const KLRStreamMeshData& data, size_t slotCount);

}  // namespace dioramix
