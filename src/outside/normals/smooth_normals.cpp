#include "outside/normals/smooth_normals.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "component/component_object.h"
#include "foundation/numeric.h"
#include "scene/normal_generator.h"
#include "scene/objects/mesh_normals.h"

namespace dioramix {
namespace {

// Keeps faces that meet at exactly the crease angle smooth in spite of rounding.
constexpr float kCosineTolerance = 1e-6f;

// A face is compared with at most this many others on one edge, which keeps a pile of duplicate faces linear.
constexpr uint32_t kMaxFacesPerEdge = 8;

// The sound faces of a request: their normals, and their corners sorted by vertex.
class Faces {
 public:
  explicit Faces(const NormalGenRequest& request)
      : indices_(request.faceIndices),
        groups_(request.groups),
        minCosine_(static_cast<float>(std::cos(request.creaseDegrees * kPi / 180)) - kCosineTolerance),
        areaNormals_(indices_.size() / 3),
        unitNormals_(areaNormals_.size()),
        bounds_(request.positions.size() + 2) {
    const std::span<const Point3> points = request.positions;
    ForEachSound(points.size(), [&](uint32_t face, uint32_t a, uint32_t b, uint32_t c) {
      areaNormals_[face] = Cross(points[b] - points[a], points[c] - points[a]);
      unitNormals_[face] = Normalized(areaNormals_[face]);
      for (const uint32_t vertex : {a, b, c}) ++bounds_[vertex + 2];
    });
    // A counting sort. Filling moves each vertex's start, kept one place up, to its end.
    std::partial_sum(bounds_.begin(), bounds_.end(), bounds_.begin());
    corners_.resize(bounds_.back());
    ForEachSound(points.size(), [&](uint32_t face, uint32_t a, uint32_t b, uint32_t c) {
      uint32_t corner = face * 3;
      for (const uint32_t vertex : {a, b, c}) corners_[bounds_[vertex + 1]++] = corner++;
    });
  }

  // In face order.
  std::span<const uint32_t> CornersAt(uint32_t vertex) const {
    return std::span(corners_).subspan(bounds_[vertex], bounds_[vertex + 1] - bounds_[vertex]);
  }

  uint32_t VertexAfter(uint32_t corner, uint32_t steps) const {
    return indices_[corner / 3 * 3 + (corner + steps) % 3];
  }

  const Point3& AreaNormal(uint32_t face) const { return areaNormals_[face]; }

  bool MeetSmoothly(uint32_t face, uint32_t other) const {
    if (!groups_.empty()) return groups_.size() != areaNormals_.size() || (groups_[face] & groups_[other]) != 0;
    return Dot(unitNormals_[face], unitNormals_[other]) >= minCosine_;
  }

 private:
  template <class Visit>
  void ForEachSound(size_t vertexCount, Visit visit) const {
    for (uint32_t face = 0; face < areaNormals_.size(); ++face) {
      const uint32_t* v = &indices_[size_t{face} * 3];
      if (std::max({v[0], v[1], v[2]}) < vertexCount) visit(face, v[0], v[1], v[2]);
    }
  }

  const std::span<const uint32_t> indices_;
  const std::span<const uint32_t> groups_;
  const float minCosine_;
  std::vector<Point3> areaNormals_;
  std::vector<Point3> unitNormals_;
  std::vector<uint32_t> bounds_;  // The corners of vertex v are corners_[bounds_[v], bounds_[v + 1]).
  std::vector<uint32_t> corners_;
};

// Sorts the corners at one vertex after another into smooth groups. Corners go by their place in the vertex's list.
class CornerGroups {
 public:
  CornerGroups(const Faces& faces, size_t vertexCount) : faces_(faces), newestSpoke_(vertexCount, kNoIndex) {}

  void Build(std::span<const uint32_t> corners) {
    leader_.resize(corners.size());
    std::iota(leader_.begin(), leader_.end(), 0);
    for (uint32_t place = 0; place < corners.size(); ++place) {
      for (const uint32_t steps : {1, 2})
        AddSpoke(place, corners[place] / 3, faces_.VertexAfter(corners[place], steps));
    }
    for (const Spoke& spoke : spokes_) newestSpoke_[spoke.farEnd] = kNoIndex;
    spokes_.clear();
  }

  // The first corner of the group that `place` is in.
  uint32_t Leader(uint32_t place) {
    while (leader_[place] != place) place = leader_[place] = leader_[leader_[place]];
    return place;
  }

 private:
  // An edge that leaves the vertex, as one face sees it.
  struct Spoke {
    uint32_t place;
    uint32_t face;
    uint32_t farEnd;
    uint32_t older;  // The previous spoke to the same far end.
  };

  void AddSpoke(uint32_t place, uint32_t face, uint32_t farEnd) {
    uint32_t older = newestSpoke_[farEnd];
    newestSpoke_[farEnd] = static_cast<uint32_t>(spokes_.size());
    spokes_.push_back({place, face, farEnd, older});
    for (uint32_t i = 0; i < kMaxFacesPerEdge && older != kNoIndex; ++i, older = spokes_[older].older) {
      if (faces_.MeetSmoothly(face, spokes_[older].face)) Join(place, spokes_[older].place);
    }
  }

  void Join(uint32_t place, uint32_t other) {
    const uint32_t a = Leader(place), b = Leader(other);
    leader_[std::max(a, b)] = std::min(a, b);
  }

  const Faces& faces_;
  std::vector<uint32_t> newestSpoke_;  // By far end.
  std::vector<Spoke> spokes_;
  std::vector<uint32_t> leader_;
};

class NormalGenerator : public Implements<NormalGenerator, INormalGenerator> {
 public:
  ResultCode Generate(NormalGenRequest& request) override {
    try {
      SumGroups(request);
    } catch (const std::bad_alloc&) {
      return kOutOfMemory;
    }
    for (Point3& normal : normals_) normal = UnitNormal(normal);
    request.outNormals = normals_;
    request.outNormalIndices = normalIndices_;
    return kOk;
  }

 private:
  void SumGroups(const NormalGenRequest& request) {
    const Faces faces(request);
    CornerGroups groups(faces, request.positions.size());
    normals_.assign(request.positions.size(), Point3());
    normalIndices_.assign(request.faceIndices.size() / 3 * 3, 0);
    for (uint32_t vertex = 0; vertex < request.positions.size(); ++vertex) {
      const std::span<const uint32_t> corners = faces.CornersAt(vertex);
      groups.Build(corners);
      for (uint32_t place = 0; place < corners.size(); ++place) {
        const uint32_t leader = groups.Leader(place);
        const uint32_t index = leader == 0 ? vertex : leader < place ? normalIndices_[corners[leader]] : AppendNormal();
        normalIndices_[corners[place]] = index;
        normals_[index] += faces.AreaNormal(corners[place] / 3);
      }
    }
  }

  uint32_t AppendNormal() {
    normals_.emplace_back();
    return static_cast<uint32_t>(normals_.size() - 1);
  }

  std::vector<Point3> normals_;
  std::vector<uint32_t> normalIndices_;
};

}  // namespace

ResultCode CreateNormalGenerator(void** out) { return CreateObject<NormalGenerator>(out); }

}  // namespace dioramix
