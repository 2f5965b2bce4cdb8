#pragma once

#include <cstdint>
#include <vector>

#include "animation/key_group.h"
#include "component/property_list.h"
#include "scene/component_service_client.h"
#include "scene/interaction_interfaces.h"

namespace dioramix {

/// An action, and the time at which it runs. Either pointer may be null.
struct ActionKey {
  float time = 0;
  IKLRAction* action = nullptr;
  KLRPropertyList* parameters = nullptr;
};

/// Runs the action of each key that its local time passes, in either direction. It runs none until it has a scene.
///
/// Properties: writing an ActionKey to 'akey' is AddKey; 'durt' is GetDuration. The hidden array 'gkey' gives each key
/// with a copy of its parameters, and the caller owns a reference to both objects. Every command goes on to the
/// children, and only kLoopWrappedCommand does anything here.
class ActionAnimator : public Component<ActionAnimator, KLRTimeBase, IKLRImageStreamClient> {
 public:
  static constexpr Guid kId{"0C26B800-423D-11D5-85D2-00E0299E6AD5"};
  static constexpr FourCC kTypeCode = kActionAnimatorTypeCode;
  static PropertyRows Properties();

  /// Times that are no further apart count as the same, in seconds.
  static constexpr float kTimeTolerance = 0.0001f;

  bool DoCommand(Word context, FourCC command, Word param, Word data) override;
  void ReleaseLinks() override;

  int32_t GetArrayElementCount(FourCC id) override;
  int32_t GetArrayElementSize(FourCC id) override;
  PropertyTypeCode GetArrayElementType(FourCC id) override;
  bool GetArrayElement(FourCC id, int32_t index, Bytes out) override;

  bool WantsService(ComponentService kind) override { return kind == ComponentService::Scene; }
  bool TakeService(IUnknown* object, ComponentService kind) override;

  /// Holds both objects, and replaces a key of the same time. False for a time that is not finite.
  bool AddKey(const ActionKey& key);
  int32_t GetKeyCount() const { return static_cast<int32_t>(keys_.size()); }

  /// The time of the last key; 0 without keys.
  float GetDuration() const { return keys_.empty() ? 0 : keys_.back().time; }

  /// The last key that is not after `time`, or else 0.
  int32_t FindKey(float time) const;

  /// Whether the action succeeded; true for a key without one.
  bool FireKey(int32_t index);

  /// With several keys, the first tick after a reset fires the key that FindKey gives, even if that is still ahead.
  /// Stored scenes rely on it.
  bool Tick(IRasterDevice* device, float parentTime) override;

 private:
  struct Key {
    float time = 0;
    ComPtr<IKLRAction> action;
    ComPtr<KLRPropertyList> parameters;
  };

  // What `lastIndex_` holds in place of a key.
  static constexpr int32_t kFresh = -1;
  static constexpr int32_t kWrappedBackward = -2;
  static constexpr int32_t kWrappedForward = -3;

  static constexpr float kLongAgo = -99999;

  bool PassOnlyKey(float from, float to);
  bool PassKeys(float from, float to);
  void FinishLoop(WrapDirection direction, uint64_t wholeLoops);
  void FireUp(int32_t first, int32_t last);
  void FireDown(int32_t first, int32_t last);

  std::vector<Key> keys_;  ///< Sorted by time.
  float previousTime_ = kLongAgo;
  int32_t lastIndex_ = kFresh;  ///< The key fired last. An only key that lies behind counts as 1.
  WeakPtr<KLRScene> scene_;
};

}  // namespace dioramix
