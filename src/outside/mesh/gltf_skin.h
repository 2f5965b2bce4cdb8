#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "outside/mesh/gltf_nodes.h"
#include "outside/mesh/gltf_primitive.h"

namespace dioramix {

/// How the joints of a skin move the vertices of one primitive.
class GltfSkinning {
 public:
  /// For each joint of the skin, from the space of its meshes to the document's, in the pose that the nodes have.
  static std::vector<Matrix34> PoseJoints(const GltfDocument& document, const GltfNodes& nodes,
                                          const tinygltf::Skin& skin, Allowance& allowance);

  /// Nothing for a primitive without joints and weights. `pose` and `primitive` must outlive it.
  static std::optional<GltfSkinning> Find(const std::vector<Matrix34>& pose, const GltfPrimitive& primitive,
                                          const tinygltf::Primitive& source);

  /// The weighted mean of the vertex's joints.
  Matrix34 GetMatrix(uint32_t vertex) const;

  /// The joint with the most weight on the three vertices together.
  uint32_t GetDominantJoint(const Triangle& face) const;

 private:
  struct Influence {
    uint32_t joint = 0;
    float weight = 0;
  };
  static constexpr size_t kInfluences = 4;

  GltfSkinning(const std::vector<Matrix34>& pose, const GltfPrimitive& primitive, GltfAccessor joints,
               GltfAccessor weights);
  Influence GetInfluence(uint32_t vertex, size_t index) const;

  const std::vector<Matrix34>& pose_;
  const GltfPrimitive& primitive_;
  GltfAccessor joints_;
  GltfAccessor weights_;
};

}  // namespace dioramix
