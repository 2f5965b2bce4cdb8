/*
 * Reads a primitive's triangles, whatever their layout, and reduces its attributes to the vertices
 * that those use. Faces at first index elements of the attributes; after DropUnusedVertices they
 * index the compact vertices, and elements leads back to the attributes. Positions and normals are
 * read after that. Generated normals may still append vertices, so the vertex count is final only
 * at the end of the constructor.
 */
#include "outside/mesh/gltf_primitive.h"

#include <algorithm>

namespace dioramix {
namespace {

// A generated normal is shared only among faces that lie within 20 degrees of it, so that boxes stay crisp.
constexpr float kSmoothCosine = 0.94f;

// Numbering an element costs far less than making a vertex of it.
constexpr size_t kElementsPerVertexCost = 16;

// Every second triangle of a strip swaps two corners to keep the winding: face 0 is 0, 1, 2 and
// face 1 is 1, 3, 2.
Triangle CornersOf(int32_t mode, uint32_t face) {
  switch (mode) {
    case TINYGLTF_MODE_TRIANGLE_STRIP: return {face, face + 1 + face % 2, face + 2 - face % 2};
    case TINYGLTF_MODE_TRIANGLE_FAN: return {face + 1, face + 2, 0};
    default: return {3 * face, 3 * face + 1, 3 * face + 2};
  }
}

size_t CountFaces(int32_t mode, size_t corners) {
  switch (mode) {
    case TINYGLTF_MODE_TRIANGLES: return corners / 3;
    case TINYGLTF_MODE_TRIANGLE_STRIP:
    // The maximum keeps 0 or 1 corners from wrapping around below zero; 5 corners give 3 faces.
    case TINYGLTF_MODE_TRIANGLE_FAN: return std::max<size_t>(corners, 2) - 2;
    default: return 0;
  }
}

}  // namespace

GltfPrimitive::GltfPrimitive(const GltfDocument& document, const tinygltf::Primitive& primitive, Allowance& allowance)
    : document_(document), allowance_(allowance) {
  const auto points = FindAttribute(primitive.attributes, "POSITION", TINYGLTF_TYPE_VEC3);
  if (!points) return;
  // From here on FindAttribute refuses attributes shorter than the positions. The call above ran
  // with a count of 0, which any length meets.
  elementCount_ = points->GetCount();
  ReadFaces(primitive);
  // With at least three elements for each face, the file may share no vertices at all. Fewer than
  // that means some are shared already.
  if (!faces.empty() && elementCount_ >= 3 * faces.size()) ShareEqualVertices(primitive);
  DropUnusedVertices();

  const auto read = [this](const GltfAccessor& from, std::vector<Point3>& to) {
    to.reserve(elements.size());
    for (const uint32_t element : elements) to.push_back(from.GetPoint(element));
  };
  read(*points, positions);
  if (const auto given = FindAttribute(primitive.attributes, "NORMAL", TINYGLTF_TYPE_VEC3)) {
    read(*given, normals);
  } else {
    GenerateNormals();
  }
  // Spent after the normals, whose copies count as vertices too.
  allowance.Spend(elements.size());
}

std::optional<GltfAccessor> GltfPrimitive::FindAttribute(const std::map<std::string, int>& attributes,
                                                         const std::string& name, int32_t type) const {
  const auto found = attributes.find(name);
  if (found == attributes.end()) return std::nullopt;
  GltfAccessor accessor(document_, found->second, type, allowance_);
  if (accessor.GetCount() < elementCount_) throw DamagedFile("an attribute has too few elements");
  return accessor;
}

void GltfPrimitive::ReadFaces(const tinygltf::Primitive& primitive) {
  std::optional<GltfAccessor> indices;
  if (primitive.indices >= 0) indices.emplace(document_, primitive.indices, TINYGLTF_TYPE_SCALAR, allowance_);
  const size_t count = CountFaces(primitive.mode, indices ? indices->GetCount() : elementCount_);
  // Comes before the reservation, so that a huge count fails before it takes memory.
  allowance_.Spend(count);

  faces.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    Triangle face = CornersOf(primitive.mode, i);
    for (uint32_t& corner : face) {
      if (indices) corner = indices->GetIndex(corner);
      // Later steps use the corners as indices without checking them again.
      if (corner >= elementCount_) throw DamagedFile("a face has a vertex that does not exist");
    }
    // Strips are joined by such faces.
    if (face[0] != face[1] && face[1] != face[2] && face[2] != face[0]) faces.push_back(face);
  }
}

// A list of loose triangles has six times the vertices that it needs, and every edge of it would count as an outline.
void GltfPrimitive::ShareEqualVertices(const tinygltf::Primitive& primitive) {
  std::vector<GltfAccessor> all;
  const auto collect = [&](const std::map<std::string, int>& attributes) {
    for (const auto& [name, index] : attributes) {
      allowance_.Spend(1 + faces.size() / 4);
      // Asks for the accessor's own type, so attributes of every type take part in the comparison.
      // The name comes from the same map, so there is always a result.
      all.push_back(*FindAttribute(attributes, name, At(document_.model.accessors, index).type));
    }
  };
  collect(primitive.attributes);
  std::for_each(primitive.targets.begin(), primitive.targets.end(), collect);

  // A collision only costs a vertex, and without probing no file can make this slow.
  std::vector<uint32_t> latest(3 * faces.size(), kNoIndex);
  for (Triangle& face : faces) {
    for (uint32_t& element : face) {
      size_t hash = 0;
      // Covers all attributes and morph targets, so vertices are merged only if they agree byte
      // for byte in everything.
      for (const GltfAccessor& values : all) hash = hash * 31 + std::hash<std::string_view>()(values.GetBytes(element));
      uint32_t& other = latest[hash % latest.size()];
      const auto agrees = [&](const GltfAccessor& values) {
        return values.GetBytes(element) == values.GetBytes(other);
      };
      // The test for an empty slot must come first, as kNoIndex is no element to read. On a
      // collision the newer element takes the slot, and later equals of the older one start
      // afresh.
      if (other == kNoIndex || !std::all_of(all.begin(), all.end(), agrees)) other = element;
      element = other;
    }
  }
}

void GltfPrimitive::DropUnusedVertices() {
  allowance_.Spend(elementCount_ / kElementsPerVertexCost);
  std::vector<uint32_t> vertexOf(elementCount_, kNoIndex);
  for (const Triangle& face : faces) {
    // Any value but kNoIndex marks an element as used; the loop below replaces it with the vertex
    // number. If faces use elements 2, 5 and 7, these become vertices 0, 1 and 2.
    for (const uint32_t element : face) vertexOf[element] = 0;
  }
  for (uint32_t element = 0; element < elementCount_; ++element) {
    if (vertexOf[element] == kNoIndex) continue;
    vertexOf[element] = static_cast<uint32_t>(elements.size());
    elements.push_back(element);
  }
  for (Triangle& face : faces) face = {vertexOf[face[0]], vertexOf[face[1]], vertexOf[face[2]]};
}

void GltfPrimitive::GenerateNormals() {
  const auto areaNormal = [this](const Triangle& face) {
    // Left at its length, twice the area of the face, so that large faces weigh more in the sum.
    return Cross(positions[face[1]] - positions[face[0]], positions[face[2]] - positions[face[0]]);
  };
  normals.resize(positions.size());
  for (const Triangle& face : faces) {
    const Point3 normal = areaNormal(face);
    for (const uint32_t vertex : face) normals[vertex] += normal;
  }
  std::transform(normals.begin(), normals.end(), normals.begin(), Normalized);

  // A corner that does not fit its vertex gets a copy of it, which the next such corner there may share.
  std::vector<uint32_t> latestCopy(positions.size(), kNoIndex);
  for (Triangle& face : faces) {
    const Point3 normal = Normalized(areaNormal(face));
    const auto fits = [&](uint32_t vertex) {
      return vertex != kNoIndex && Dot(normals[vertex], normal) >= kSmoothCosine;
    };
    for (uint32_t& vertex : face) {
      // A face without area has no direction to compare, so its corners stay as they are.
      if (normal == Point3() || fits(vertex)) continue;
      if (!fits(latestCopy[vertex])) {
        latestCopy[vertex] = static_cast<uint32_t>(positions.size());
        // The copy refers to the same element, so it takes its texture coordinates and morph
        // offsets from there.
        elements.push_back(elements[vertex]);
        positions.push_back(positions[vertex]);
        // A copy has the normal of the face that caused it, not an average. At a cube's corner the
        // even average meets each side at a cosine of 0.577, so all three sides get copies.
        normals.push_back(normal);
      }
      vertex = latestCopy[vertex];
    }
  }
}

}  // namespace dioramix
