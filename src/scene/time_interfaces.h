#pragma once

#include <cstdint>
#include <string_view>

#include "component/component.h"
#include "scene/frame_pass.h"

namespace dioramix {

class IRasterDevice;

/// The component flags of a time element.
enum class TimeFlag : uint32_t {
  Running = 0x40,
  Reverse = 0x80,
  Clamp = 0x300,           ///< Two bits that go together. A record only: looping classes count their own cycles.
  ResetPending = 0x2000,   ///< The next advance restarts the element.
  RewindPending = 0x4000,  ///< That restart reports a change even if the element is stopped.
  Animated = 0x8000,       ///< The animator has written its targets at least once.
  PostAnimator = 0x10000,  ///< Renders after the scene is drawn.
  PreAnimator = 0x20000,   ///< Renders before the scene is drawn.
  Paused = 0x40000,
  AutoStop = 0x80000,  ///< A key group stops at its end. Other classes give the bit meanings of their own.
};

/// A node of the time tree. It derives a local time from the time that its parent hands down, and hands that on to its
/// children. Times are in seconds. `class_id::kTimeBase` makes a plain one, stopped and forward.
class IKLRTimeBase : public Component<IKLRTimeBase> {
 public:
  static constexpr Guid kId = class_id::kTimeBase;
  static constexpr FourCC kTypeCode = "time"_cc;
  static constexpr FourCC kBaseTypeCode = kTypeCode;

  // ---- Children

  /// Appends a child; one that has no owner is filed in `owner`, by default this element's own. False if this element
  /// can be reached from the child.
  virtual bool AddChild(IKLRComponent* child, KLRRepository* owner = nullptr) = 0;

  /// Removes every entry for that child; false if there is none.
  virtual bool RemoveChild(IKLRTimeBase* child) = 0;
  virtual bool RemoveChildAt(int32_t index) = 0;

  /// Stops and unlinks the whole subtree.
  virtual void ClearChildren() = 0;

  /// Empty entries included.
  virtual int32_t GetChildCount() const = 0;

  /// Null out of range, for an empty entry, and for a child that is no time element.
  virtual IKLRTimeBase* GetChildTime(int32_t index) const = 0;

  // ---- Time

  virtual float GetLocalTime() const = 0;

  /// Sets the local time and the parent's as last seen, so it lasts only while the element is stopped.
  virtual bool SetTime(float time) = 0;

  /// Back to the times and settings of a new element of its class.
  virtual void ClearTime() = 0;

  /// Makes the next advance restart at local time 0.
  virtual bool Reset(bool recursive) = 0;

  /// Reset, after which this element ticks once even if it is stopped.
  virtual bool Rewind(bool recursive) = 0;

  /// Called once the element has been read and linked into the tree.
  virtual bool Prepare() = 0;

  // ---- The frame. `device` may be null.

  /// Moves the local time along with the parent's. Answers whether there is anything to update.
  virtual bool AdvanceTime(float parentTime) = 0;

  /// Advances the subtree and lets its animators write their targets. Answers whether anything changed.
  virtual bool Tick(IRasterDevice* device, float parentTime) = 0;

  /// Lets the subtree draw. A node is reached only if it and its ancestors below this one carry the pass's flag:
  /// PreAnimator for the background, PostAnimator for the later two, none for FramePass::Animate.
  virtual bool Render(IRasterDevice* device, float parentTime, FramePass pass) = 0;

  // ---- State

  virtual bool IsRunning() const = 0;
  virtual bool SetRunning(bool running) = 0;
  bool IsStopped() const { return !IsRunning(); }

  virtual bool SetReverse(bool reverse, bool recursive) = 0;
  bool IsReverse() const { return TestFlag(TimeFlag::Reverse); }
  bool IsForward() const { return !IsReverse(); }
};

/// The value of an animator's 'trgt' property. Reading it gives the first target; writing it adds one.
struct KLRTargetDesc {
  std::string_view name;            ///< Must be empty: an animator does not look targets up.
  IKLRComponent* object = nullptr;  ///< Borrowed.
  uint32_t value = 0;
};

/// The components that an animator changes. Each is paired with a value, which for most classes is the id of the
/// property to drive.
class IKLRAnimator : public virtual IUnknown {
 public:
  static constexpr Guid kId = class_id::kBaseAnimator;

  virtual int32_t GetTargetCount() const = 0;

  /// Null out of range and for a target that has left its repository.
  virtual IKLRComponent* GetTarget(int32_t index) const = 0;

  /// 0 out of range.
  virtual uint32_t GetTargetInt(int32_t index) const = 0;

  virtual bool AddTarget(IKLRComponent* target, uint32_t value) = 0;
  virtual bool RemoveTargetAt(int32_t index) = 0;
  virtual void ClearTargets() = 0;
};

/// What `component` answers for 'time'; null for null.
inline IKLRTimeBase* AsTimeElement(IKLRComponent* component) {
  return component ? static_cast<IKLRTimeBase*>(component->GetInterfaceById(IKLRTimeBase::kTypeCode)) : nullptr;
}

/// The target list of what `component` answers for 'inim'; null for null.
inline IKLRAnimator* AsAnimator(IKLRComponent* component) {
  return component ? As<IKLRAnimator>(component->GetInterfaceById("inim"_cc)) : nullptr;
}

}  // namespace dioramix
