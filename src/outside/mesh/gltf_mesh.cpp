/*
 * Builds one stream mesh out of all primitives of a node's mesh, placed by the node or by its
 * skin. The converter's constructor settles the matrices, and Convert then appends vertices, morph
 * offsets and faces to shared arrays, primitive by primitive. Indices into those arrays are offset
 * by what was there before, so the order of these steps matters. Face groups come last, because
 * their bit arrays need the final number of faces. Work that a file can multiply is charged to the
 * allowance along the way.
 */
#include "outside/mesh/gltf_mesh.h"

#include <cmath>
#include <map>
#include <string>
#include <utility>

#include "outside/mesh/gltf_primitive.h"
#include "outside/mesh/gltf_skin.h"

namespace dioramix {
namespace {

constexpr Matrix34 kToLeftHanded({1, 0, 0}, {0, 1, 0}, {0, 0, -1}, {});

// In units of the allowance, each of which is about a vertex.
constexpr uint64_t kPrimitiveCost = 4;
// Applied to names and to the bits of face groups.
constexpr uint64_t kBytesPerUnit = 32;

/// Turns normals by the inverse transpose of a matrix, up to its scale. Made once for each matrix, since a mesh that
/// is not skinned has one for all its vertices.
class NormalTransform {
 public:
  // The cross products of the rows are the inverse transpose times the determinant, so nothing is
  // divided and a flat matrix does no harm. A scale of (2, 1, 1) turns (1, 1, 0) into (1, 2, 0)
  // before normalizing. A negative determinant would flip the result, which mirrored_ undoes.
  explicit NormalTransform(const Matrix34& m)
      : yz_(Cross(m.Row(1), m.Row(2))),
        zx_(Cross(m.Row(2), m.Row(0))),
        xy_(Cross(m.Row(0), m.Row(1))),
        mirrored_(Dot(m.Row(0), yz_) < 0) {}

  Point3 operator()(Point3 n) const {
    const Point3 turned = n.x * yz_ + n.y * zx_ + n.z * xy_;
    return Normalized(mirrored_ ? -turned : turned);
  }

 private:
  Point3 yz_, zx_, xy_;
  bool mirrored_;
};

/// Like reserve, but repeated calls stay linear.
template <class T>
void MakeRoom(std::vector<T>& array, size_t more) {
  // Reserving the exact size for each of many small primitives would copy the array every time.
  // With 1000 elements in a full array and 10 more to come, this reserves 1500.
  if (array.size() + more > array.capacity()) array.reserve(std::max(array.size() + more, array.size() * 3 / 2));
}

// Falls back to a numbered name if the list is absent, too short, or holds something other than a
// string at that place.
std::string MorphName(const tinygltf::Mesh& mesh, size_t target) {
  const std::string key = "targetNames";
  if (mesh.extras.Has(key) && target < mesh.extras.Get(key).ArrayLen()) {
    const tinygltf::Value& name = mesh.extras.Get(key).Get(static_cast<int>(target));
    if (name.IsString()) return name.Get<std::string>();
  }
  return "morph_" + std::to_string(target);
}

class MeshConverter {
 public:
  // The node must be a valid index, as it is used unchecked; its mesh and skin are checked here.
  MeshConverter(const GltfDocument& document, const GltfNodes& nodes, int32_t node, Allowance& allowance)
      : document_(document),
        allowance_(allowance),
        mesh_(At(document.model.meshes, document.model.nodes[node].mesh)),
        world_(nodes.world[node] * kToLeftHanded) {
    if (const int32_t skin = document.model.nodes[node].skin; skin >= 0) {
      skin_ = &At(document.model.skins, skin);
      pose_ = GltfSkinning::PoseJoints(document, nodes, *skin_, allowance);
      // The flip is applied after the pose, so that skinned vertices land in the same space as
      // those that world_ places.
      for (Matrix34& joint : pose_) joint *= kToLeftHanded;
    }
  }

  // Moves the results out, so a converter serves for one call.
  ConvertedMesh Convert() && {
    data_.backFaceDir = 1;
    for (const tinygltf::Primitive& primitive : mesh_.primitives) AddPrimitive(primitive);
    if (!morphs_.empty()) data_.namedArrays = std::move(morphs_);
    AddFaceGroups();
    return {std::move(data_), std::move(slots_)};
  }

 private:
  /// A primitive on its way into the mesh.
  struct Part {
    // Both references point at what AddPrimitive holds, so a part must not outlive that call.
    const tinygltf::Primitive& source;
    const GltfPrimitive& primitive;
    std::optional<GltfSkinning> skinning;
    int32_t texCoordSet = 0;
  };

  // A primitive without skinning follows the node, even if the node has a skin.
  Matrix34 MatrixOf(const Part& part, uint32_t vertex) const {
    return part.skinning ? part.skinning->GetMatrix(vertex) : world_;
  }

  void AddPrimitive(const tinygltf::Primitive& source) {
    // Charged even if no faces follow, so that a long list of empty primitives is limited too.
    allowance_.Spend(kPrimitiveCost);
    const GltfPrimitive primitive(document_, source, allowance_);
    if (primitive.faces.empty()) return;

    const auto& materials = document_.model.materials;
    const tinygltf::Material* material = source.material >= 0 ? &At(materials, source.material) : nullptr;
    // Pushed before the faces are added, since AddFaces gives them the last slot. Primitives
    // without faces have returned by now and get none.
    slots_.push_back({.material = material ? source.material : static_cast<int32_t>(materials.size())});

    const Part part{source, primitive, GltfSkinning::Find(pose_, primitive, source),
                    material ? material->pbrMetallicRoughness.baseColorTexture.texCoord : 0};
    const bool doubleSided = material && material->doubleSided;
    Reserve(primitive, doubleSided ? 2 : 1);
    AddSide(part, /*back=*/false);
    if (doubleSided) AddSide(part, /*back=*/true);
  }

  void Reserve(const GltfPrimitive& primitive, size_t sides) {
    // GltfPrimitive has already paid for one side, so just the second costs: 100 vertices and 50
    // faces add 150 if double-sided and 0 otherwise.
    allowance_.Spend((sides - 1) * (primitive.positions.size() + primitive.faces.size()));
    MakeRoom(data_.positions, sides * primitive.positions.size());
    MakeRoom(data_.normals, sides * primitive.positions.size());
    MakeRoom(data_.texCoords, sides * primitive.positions.size());
    MakeRoom(data_.faces, sides * primitive.faces.size());
  }

  void AddSide(const Part& part, bool back) {
    // Must be read before AddVertices, as morphs and faces count from the first new vertex.
    const auto firstVertex = static_cast<uint32_t>(data_.positions.size());
    AddVertices(part, back);
    AddMorphs(part, firstVertex);
    // A matrix that mirrors turns the winding around. The flip to left-handed space does so by
    // itself, so the front of an ordinary node is reversed and its back is not; a node that
    // mirrors as well swaps the two. Vertex 0 stands for the whole part, and exists because there
    // are faces.
    AddFaces(part, firstVertex, /*reversed=*/back != (MatrixOf(part, 0).Determinant() < 0));
  }

  void AddVertices(const Part& part, bool back) {
    const GltfPrimitive& primitive = part.primitive;
    const auto texCoords = primitive.FindAttribute(part.source.attributes,
                                                   "TEXCOORD_" + std::to_string(part.texCoordSet), TINYGLTF_TYPE_VEC2);
    const auto add = [&](uint32_t vertex, const Matrix34& matrix, const NormalTransform& turnNormal) {
      const Point3 position = matrix.TransformPoint(primitive.positions[vertex]);
      // One test covers all three, since an infinity or a NaN in any of them leaves the sum not
      // finite.
      if (!std::isfinite(position.x + position.y + position.z)) throw DamagedFile("a position is not finite");
      data_.positions.push_back(position);
      data_.normals.push_back(turnNormal(back ? -primitive.normals[vertex] : primitive.normals[vertex]));

      // Vertices have been renumbered and may be copies, so attributes are read through their
      // element.
      const uint32_t element = primitive.elements[vertex];
      data_.texCoords.push_back(texCoords ? Point2{texCoords->GetReal(element, 0), 1 - texCoords->GetReal(element, 1)}
                                          : Point2{});
    };
    // The world matrix is passed on as it is: a copy of it for each vertex would cost more than the vertex.
    const NormalTransform worldNormal(world_);
    for (uint32_t vertex = 0; vertex < primitive.positions.size(); ++vertex) {
      if (part.skinning) {
        const Matrix34 matrix = part.skinning->GetMatrix(vertex);
        add(vertex, matrix, NormalTransform(matrix));
      } else {
        add(vertex, world_, worldNormal);
      }
    }
  }

  void AddFaces(const Part& part, uint32_t firstVertex, bool reversed) {
    // Read in place: a turned copy of each face, read back at once, would wait for its own stores.
    for (const Triangle& face : part.primitive.faces) {
      // Gets an entry for every face once there is a skin, so that it stays parallel to the faces
      // of the mesh.
      if (skin_) faceJoints_.push_back(part.skinning ? part.skinning->GetDominantJoint(face) : kNoIndex);
      const uint32_t second = face[reversed ? 2 : 1], third = face[reversed ? 1 : 2];
      data_.faces.push_back({firstVertex + face[0], firstVertex + second, firstVertex + third});
    }
    // Fills just the new tail: after 10 faces of slot 0, a primitive with 6 gives slot 1 to faces
    // 10 to 15.
    data_.faceMaterials.resize(data_.faces.size(), static_cast<uint32_t>(slots_.size() - 1));
  }

  void AddMorphs(const Part& part, uint32_t firstVertex) {
    const std::vector<uint32_t>& elements = part.primitive.elements;
    for (size_t target = 0; target < part.source.targets.size(); ++target) {
      // Targets are matched by number across primitives. If the first has two and the next has
      // three, only the third is new here.
      if (target == morphs_.size()) morphs_.push_back({KeepName(MorphName(mesh_, target)), {}});
      allowance_.Spend(elements.size() / 2);
      const auto offsets = part.primitive.FindAttribute(part.source.targets[target], "POSITION", TINYGLTF_TYPE_VEC3);
      for (uint32_t vertex = 0; offsets && vertex < elements.size(); ++vertex) {
        const Point3 offset = offsets->GetPoint(elements[vertex]);
        // Entries name their vertex, so those that do not move can be left out.
        if (offset == Point3()) continue;
        morphs_[target].entries.push_back({firstVertex + vertex, MatrixOf(part, vertex).TransformVector(offset)});
      }
    }
  }

  void AddFaceGroups() {
    std::map<uint32_t, std::vector<uint8_t>*> bitsOfJoint;
    for (const uint32_t joint : faceJoints_) {
      // Makes an entry with a null pointer, which is filled in below. The map's order puts the
      // groups in ascending order of joints.
      if (joint != kNoIndex) bitsOfJoint[joint];
    }

    const size_t byteCount = (faceJoints_.size() + 7) / 8;
    allowance_.Spend(bitsOfJoint.size() * byteCount / kBytesPerUnit);
    // Needed for more than speed: the pointers to bits taken below would dangle if the array
    // moved.
    data_.faceGroups.reserve(bitsOfJoint.size());
    for (auto& [joint, bits] : bitsOfJoint) {
      const std::string& name = document_.model.nodes[skin_->joints[joint]].name;
      data_.faceGroups.push_back(
          {KeepName(name.empty() ? "joint_" + std::to_string(joint) : name), std::vector<uint8_t>(byteCount)});
      bits = &data_.faceGroups.back().bits;
    }
    for (size_t face = 0; face < faceJoints_.size(); ++face) {
      // One bit for each face, lowest first: face 10 is bit 2 of byte 1.
      if (faceJoints_[face] != kNoIndex) (*bitsOfJoint[faceJoints_[face]])[face / 8] |= 1 << face % 8;
    }
  }

  std::string KeepName(std::string name) {
    allowance_.Spend(1 + name.size() / kBytesPerUnit);
    return name;
  }

  const GltfDocument& document_;
  Allowance& allowance_;
  const tinygltf::Mesh& mesh_;
  const Matrix34 world_;
  const tinygltf::Skin* skin_ = nullptr;
  std::vector<Matrix34> pose_;

  KLRStreamMeshData data_;
  std::vector<StreamMaterialSlot> slots_;
  std::vector<StreamNamedArray> morphs_;
  // The dominant joint of each face, or kNoIndex; stays empty without a skin.
  std::vector<uint32_t> faceJoints_;
};

}  // namespace

ConvertedMesh ConvertMesh(const GltfDocument& document, const GltfNodes& nodes, int32_t node, Allowance& allowance) {
  return MeshConverter(document, nodes, node, allowance).Convert();
}

}  // namespace dioramix
