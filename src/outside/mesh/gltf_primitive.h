#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "outside/mesh/gltf_accessor.h"
#include "scene/objects/mesh.h"

namespace dioramix {

/// One primitive as a list of triangles over just the vertices that it uses, each with a normal. All is in the space of
/// its mesh, with glTF's winding.
class GltfPrimitive {
 public:
  /// Points and lines give no faces.
  GltfPrimitive(const GltfDocument& document, const tinygltf::Primitive& primitive, Allowance& allowance);

  /// Nothing if `attributes` lack that name. Throws unless it has an element for each of the primitive's vertices.
  std::optional<GltfAccessor> FindAttribute(const std::map<std::string, int>& attributes, const std::string& name,
                                            int32_t type) const;

  std::vector<Triangle> faces;
  std::vector<uint32_t> elements;  ///< For each vertex, its place in the attributes. Several may share one.
  std::vector<Point3> positions;
  std::vector<Point3> normals;

 private:
  void ReadFaces(const tinygltf::Primitive& primitive);
  void ShareEqualVertices(const tinygltf::Primitive& primitive);
  void DropUnusedVertices();
  void GenerateNormals();

  const GltfDocument& document_;
  Allowance& allowance_;
  size_t elementCount_ = 0;
};

}  // namespace dioramix
