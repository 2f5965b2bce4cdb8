#pragma once

#include <cstdint>

#include "foundation/point.h"
#include "scene/interaction_interfaces.h"

namespace dioramix {

class HostEvent;

enum class EventFlag : uint32_t {
  Input = 0x40,  ///< Made from mouse or key input. An interactor with a target takes it only if it is aimed there.
};

/// The one message type of interactors and actions. It is matched by its name, whole and with case.
///
/// Scenes read its fields as properties, such as "KLREvent::_dx_". Those for the pointer's coordinates, the key and the
/// modifiers are the host record's, and fail without one.
class KLREvent : public Component<KLREvent, IKLREvent> {
 public:
  static constexpr int32_t kNoPart = -1;
  static PropertyRows Properties();

  void ReleaseLinks() override { target_.Reset(); }

  IKLRComponent* GetTarget() const override { return target_.Get(); }
  void SetTarget(IKLRComponent* target) override { target_ = target; }
  /// The index of the target's material that the pointer is over.
  int32_t GetPart() const { return part_; }
  void SetPart(int32_t part) { part_ = part; }

  /// In pixels, the previous position minus the current one: moving right is negative. A wheel's turn is in y.
  int32_t GetDeltaX() const { return delta_.x; }
  int32_t GetDeltaY() const { return delta_.y; }
  void SetDeltaX(int32_t delta) { delta_.x = delta; }
  void SetDeltaY(int32_t delta) { delta_.y = delta; }

  /// In view pixels.
  Point2 GetPreviousPoint() const { return previousPoint_; }
  Point2 GetPoint() const { return point_; }
  void SetPreviousPoint(Point2 point) { previousPoint_ = point; }
  void SetPoint(Point2 point) { point_ = point; }
  /// The position as fractions of the view's size.
  void SetNormalizedPoint(Point2 point) { normalizedPoint_ = point; }

  /// Borrowed, so it must be taken back before the record ends. May be null.
  void SetHostEvent(HostEvent* record) { hostEvent_ = record; }

  /// Interactors pass over an event that is handled or carries an error, unless their flags say otherwise.
  bool IsHandled() const { return handled_; }
  void SetHandled(bool handled) { handled_ = handled; }
  int32_t GetError() const { return error_; }
  void SetError(int32_t error) { error_ = error; }
  /// Clears both, for another delivery.
  void ClearOutcome();

  /// On the scene's clock, in seconds. Set when the event is posted.
  float GetDueTime() const { return dueTime_; }
  void SetDueTime(float time) { dueTime_ = time; }

 private:
  template <class Get, class Set>
  static Property HostProperty(FourCC id, Get get, Set set);
  static Property CoordinateProperty(FourCC id, int32_t HostEvent::*coordinate);
  template <class Key>
  static Property ModifierProperty(FourCC id, Key key);

  bool ReadHandled(Bytes out) const;
  bool WriteHandled(ConstBytes value);

  ComPtr<IKLRComponent> target_;
  int32_t part_ = 0;
  Point delta_;
  Point2 previousPoint_;
  Point2 point_;
  Point2 normalizedPoint_;
  HostEvent* hostEvent_ = nullptr;
  bool handled_ = false;
  int32_t error_ = 0;
  float dueTime_ = 0;
};

/// Posts a new event of that name, `delay` seconds from now. False if the scene's queue is full.
bool PostNamedEvent(KLRScene& scene, std::string_view name, float delay);

}  // namespace dioramix
