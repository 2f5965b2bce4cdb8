/*
 * Poses a skin's joints and applies them to the vertices of a primitive. PoseJoints gives one
 * matrix per joint, and Find pairs that pose with a primitive's joint and weight attributes.
 * Blending for a vertex and choosing a joint for a face both read through GetInfluence, which
 * checks a joint number against the pose before anyone indexes with it.
 */
#include "outside/mesh/gltf_skin.h"

#include <array>
#include <utility>

namespace dioramix {

std::vector<Matrix34> GltfSkinning::PoseJoints(const GltfDocument& document, const GltfNodes& nodes,
                                               const tinygltf::Skin& skin, Allowance& allowance) {
  allowance.Spend(skin.joints.size());
  std::vector<Matrix34> pose;
  for (const int32_t joint : skin.joints) pose.push_back(At(nodes.world, joint));
  // Without inverse bind matrices glTF takes them as identity, so the world matrices are already
  // the answer.
  if (skin.inverseBindMatrices < 0) return pose;

  const GltfAccessor inverseBinds(document, skin.inverseBindMatrices, TINYGLTF_TYPE_MAT4, allowance);
  if (inverseBinds.GetCount() < pose.size()) throw DamagedFile("a skin has too few matrices");
  for (size_t joint = 0; joint < pose.size(); ++joint) {
    // The left factor acts first: from the space of the mesh into that of the joint, then out to
    // the document by the joint's world matrix.
    pose[joint] = MatrixFromColumns([&](size_t i) { return inverseBinds.GetReal(joint, i); }) * pose[joint];
  }
  return pose;
}

std::optional<GltfSkinning> GltfSkinning::Find(const std::vector<Matrix34>& pose, const GltfPrimitive& primitive,
                                               const tinygltf::Primitive& source) {
  // An empty pose is turned away here because GetMatrix relies on joint 0, both for influences
  // without weight and for vertices without any.
  if (pose.empty()) return std::nullopt;
  auto joints = primitive.FindAttribute(source.attributes, "JOINTS_0", TINYGLTF_TYPE_VEC4);
  auto weights = primitive.FindAttribute(source.attributes, "WEIGHTS_0", TINYGLTF_TYPE_VEC4);
  if (!joints || !weights) return std::nullopt;
  return GltfSkinning(pose, primitive, std::move(*joints), std::move(*weights));
}

GltfSkinning::GltfSkinning(const std::vector<Matrix34>& pose, const GltfPrimitive& primitive, GltfAccessor joints,
                           GltfAccessor weights)
    : pose_(pose), primitive_(primitive), joints_(std::move(joints)), weights_(std::move(weights)) {}

GltfSkinning::Influence GltfSkinning::GetInfluence(uint32_t vertex, size_t index) const {
  const uint32_t element = primitive_.elements[vertex];
  const float weight = weights_.GetReal(element, index);
  if (weight <= 0) return {};  // Exporters leave anything in the joint that goes with it.

  const uint32_t joint = joints_.GetIndex(element, index);
  if (joint >= pose_.size()) throw DamagedFile("a vertex has a joint that does not exist");
  return {joint, weight};
}

Matrix34 GltfSkinning::GetMatrix(uint32_t vertex) const {
  Matrix34 sum;
  float total = 0;
  for (size_t i = 0; i < kInfluences; ++i) {
    const Influence influence = GetInfluence(vertex, i);
    for (size_t k = 0; k < std::size(sum.m); ++k) sum[k] += influence.weight * pose_[influence.joint][k];
    total += influence.weight;
  }
  // Dividing by a zero total would spoil the matrix, so a vertex without weight follows the first
  // joint.
  if (total == 0) return pose_[0];
  // Weights need not add up to 1: with 0.5 and 0.25 the total is 0.75, and the joints count for
  // 2/3 and 1/3.
  for (float& element : sum.m) element /= total;
  return sum;
}

uint32_t GltfSkinning::GetDominantJoint(const Triangle& face) const {
  std::array<Influence, 3 * kInfluences> all;
  // Four influences per corner in a row: i = 6 is corner 1, influence 2.
  for (size_t i = 0; i < all.size(); ++i) all[i] = GetInfluence(face[i / kInfluences], i % kInfluences);

  Influence best;
  for (const Influence& candidate : all) {
    float total = 0;
    for (const Influence& other : all) total += other.joint == candidate.joint ? other.weight : 0;
    // Weights add up over the corners: a joint with 0.4 on each of the three has 1.2 and beats one
    // with 0.9 on a single corner. A tie keeps the joint found first, and a face without weight
    // gets joint 0.
    if (total > best.weight) best = {candidate.joint, total};
  }
  return best.joint;
}

}  // namespace dioramix
