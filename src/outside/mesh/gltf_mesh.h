#pragma once

#include <cstdint>
#include <vector>

#include "media/mesh_reader_interfaces.h"
#include "outside/mesh/gltf_nodes.h"

namespace dioramix {

struct ConvertedMesh {
  KLRStreamMeshData data;

  /// One for each primitive that has faces. The default material is the one after the document's last.
  std::vector<StreamMaterialSlot> slots;
};

/// The mesh of a node where the node and its skin put it, in the scene's left-handed space: z is negated, and v counts
/// from the bottom. Double-sided faces are there twice. Morph targets become named arrays ("morph_0" and so on, unless
/// the mesh has "targetNames"), and each face is in the group named after its dominant joint.
ConvertedMesh ConvertMesh(const GltfDocument& document, const GltfNodes& nodes, int32_t node, Allowance& allowance);

}  // namespace dioramix
