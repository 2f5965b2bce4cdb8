#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "scene/objects/geometry3d.h"

namespace dioramix {

/// Makes one vertex group of a skinned mesh wobble. Its members are masses, every edge that touches one is a spring,
/// and they sag a little and are drawn back to where the skin puts them. It moves by frames, not by seconds.
///
/// A spring amplifies its own stretching in proportion to its length, so only a fine mesh comes to rest. A member that
/// flies off to infinity starts again from the skin.
class KLRSoftBodyState {
 public:
  /// The name that marks a mesh's soft group.
  static constexpr std::string_view kGroupName = "dyn";

  /// Starts afresh with the members of `group`, and the geometry's edges as they are now. False when the group does not
  /// cover the vertices with a weight for each member, or memory runs out; Step then only skins.
  bool Init(const KLRGeometry3d& geometry, const KLRVertexGroup& group);

  /// Adds the joint's share to the members, as SkinGroup does, and then blends the simulation in by their weights. The
  /// first step only takes the springs' rest lengths. The normals are left to the caller.
  void Step(Mesh& mesh, const KLRVertexGroup& group, const Matrix34& joint);

 private:
  struct Member {
    uint32_t vertex = 0;
    float weight = 0;
  };

  struct End {
    uint32_t vertex = 0;
    uint32_t member = kNoIndex;  ///< kNoIndex for a vertex outside the group, which holds the spring still.
  };

  struct Spring {
    End a;
    End b;
    float restLength = 0;
    Point3 force;  ///< On `a`, in the current evaluation.
  };

  bool FindMembersAndSprings(const KLRGeometry3d& geometry, const KLRVertexGroup& group);
  void TakeRestShape(std::span<const Point3> skinned);
  void Integrate(std::span<Point3> skinned);
  void SoftBodyDerivative(std::span<const Point3> skinned, std::span<const Point3> x, std::span<Point3> velocities);

  DynArray<Member> members_;
  DynArray<Spring> springs_;
  PointArray positions_;  ///< One for each member.
  PointArray velocities_;
  uint32_t vertexCount_ = 0;  ///< 0 unless Init has succeeded.
  bool started_ = false;
};

}  // namespace dioramix
