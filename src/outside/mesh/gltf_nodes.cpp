/*
 * Flattens the node hierarchy into world matrices and a list of nodes to show. Parents are found
 * first; a breadth-first walk from the roots then finishes every parent before its children, which
 * take over its matrix and its place in the scene.
 */
#include "outside/mesh/gltf_nodes.h"

#include <algorithm>

namespace dioramix {
namespace {

constexpr int32_t kNoParent = -1;

Point3 PointOr(const std::vector<double>& values, Point3 absent) {
  if (values.empty()) return absent;
  return {static_cast<float>(At(values, 0)), static_cast<float>(At(values, 1)), static_cast<float>(At(values, 2))};
}

Matrix34 LocalMatrix(const tinygltf::Node& node) {
  if (!node.matrix.empty()) return MatrixFromColumns([&](size_t i) { return At(node.matrix, i); });

  const Point3 axis = PointOr(node.rotation, {});
  const float cosine = node.rotation.empty() ? 1 : static_cast<float>(At(node.rotation, 3));
  // Rotates by a quaternion, whose fourth value is the cosine of half the angle. With axis (0, 0,
  // 0.707) and cosine 0.707, (1, 0, 0) becomes (0, 1, 0).
  const auto rotate = [&](Point3 v) { return v + 2 * Cross(axis, Cross(axis, v) + cosine * v); };
  const Point3 scale = PointOr(node.scale, {1, 1, 1});
  return {rotate({scale.x, 0, 0}), rotate({0, scale.y, 0}), rotate({0, 0, scale.z}), PointOr(node.translation, {})};
}

std::vector<int32_t> FindParents(const std::vector<tinygltf::Node>& nodes) {
  std::vector<int32_t> parents(nodes.size(), kNoParent);
  for (int32_t i = 0; i < std::ssize(nodes); ++i) {
    for (const int32_t child : nodes[i].children) {
      // Also catches a child listed twice by one node. With at most one parent each, the walk
      // below cannot meet a node twice.
      if (At(parents, child) != kNoParent) throw DamagedFile("a node has two parents");
      parents[child] = i;
    }
  }
  return parents;
}

}  // namespace

GltfNodes::GltfNodes(const tinygltf::Model& model) : world(model.nodes.size()) {
  std::vector<uint8_t> inScene(model.nodes.size(), model.scenes.empty());
  if (!model.scenes.empty()) {
    // A negative default scene means that none was named, so the first is taken.
    for (const int32_t root : At(model.scenes, std::max(model.defaultScene, 0)).nodes) At(inScene, root) = true;
  }

  const std::vector<int32_t> parents = FindParents(model.nodes);
  std::vector<int32_t> order;  // Parents before their children.
  for (int32_t i = 0; i < std::ssize(parents); ++i) {
    if (parents[i] == kNoParent) order.push_back(i);
  }
  // Goes by index, since the insertion below may move the array.
  for (size_t next = 0; next < order.size(); ++next) {
    const int32_t i = order[next];
    world[i] = LocalMatrix(model.nodes[i]);
    if (parents[i] != kNoParent) {
      world[i] *= world[parents[i]];
      inScene[i] |= inScene[parents[i]];
    }
    order.insert(order.end(), model.nodes[i].children.begin(), model.nodes[i].children.end());
  }
  // Nodes on a cycle all have parents, so neither they nor their descendants are reached from a
  // root.
  if (order.size() != model.nodes.size()) throw DamagedFile("a node is its own ancestor");

  for (int32_t i = 0; i < std::ssize(model.nodes); ++i) {
    if (inScene[i] && model.nodes[i].mesh >= 0) shown.push_back(i);
  }
}

}  // namespace dioramix
