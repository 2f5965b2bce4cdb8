#pragma once

#include <cstdint>
#include <string_view>

#include "animation/deformer.h"

namespace dioramix {

/// The points of a geometry that a morph moves.
enum class MorphChannel : int32_t { Positions = 1, RestPositions = 2 };

/// Adds the offsets of one morph group, times a weight, to its targets: geometries, or instances that have one. It does
/// so once each time it is marked dirty, and never takes them off again; the KLRResetVertsAnimator above it does that.
/// Entries for vertices that a target lacks are skipped, and so are targets that lack the group.
///
/// Property: 'mamt', the weight; 0.
class KLRVertMorph : public Component<KLRVertMorph, KLRDeformer> {
 public:
  static constexpr Guid kId = class_id::kVertMorph;
  static constexpr FourCC kTypeCode = "imrf"_cc;
  static PropertyRows Properties();

  const String& GetGroupName() const { return groupName_; }
  void SetGroupName(std::string_view name) { groupName_ = name; }

  /// The rest positions by default. With a value that is no channel the morph moves nothing.
  void SetChannelMode(MorphChannel channel) { channel_ = channel; }

  /// Marks the morph dirty. False for a weight that is not finite.
  bool SetAmount(float amount);

  /// Always false.
  bool Tick(IRasterDevice* device, float parentTime) override;

 private:
  KLRGeometry3d* GetTargetGeometry(int32_t index) const;
  std::span<Point3> GetChannel(KLRGeometry3d& geometry) const;
  const NamedArray* FindGroup(KLRGeometry3d& geometry) const;

  /// Whether it got through the targets and moved any.
  bool Apply();

  String groupName_;
  MorphChannel channel_ = MorphChannel::RestPositions;
  float amount_ = 0;
};

}  // namespace dioramix
