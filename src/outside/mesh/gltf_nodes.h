#pragma once

#include <cstdint>
#include <vector>

#include "foundation/matrix34.h"
#include "outside/mesh/gltf_document.h"

namespace dioramix {

/// The hierarchy of a document, flattened.
struct GltfNodes {
  /// Throws unless the nodes form trees.
  explicit GltfNodes(const tinygltf::Model& model);

  /// For each node, from its space to the document's, which is right-handed.
  std::vector<Matrix34> world;

  /// The nodes that have a mesh and belong to the default scene, or to the first, in ascending order. Without scenes,
  /// all that have a mesh.
  std::vector<int32_t> shown;
};

/// Of a 4 x 4 matrix as glTF stores it, given as `element(0)` to `element(15)`.
template <class Element>
Matrix34 MatrixFromColumns(Element element) {
  Matrix34 matrix;
  for (size_t i = 0; i < 12; ++i) matrix[i] = static_cast<float>(element(i / 3 * 4 + i % 3));
  return matrix;
}

}  // namespace dioramix
