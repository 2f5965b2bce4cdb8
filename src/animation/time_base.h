#pragma once

#include <cstdint>
#include <optional>

#include "component/component_ref.h"
#include "scene/time_interfaces.h"

namespace dioramix {

/// The plain node of the time tree, and the base class of every other.
///
/// Properties: 'runs', 'clps' (not running), 'pdir' (reverse), 'visb', 'paus', 'time', 'tinc' (moves time back), and
/// the array 'chld'. These act when written with no value or any but 0: 'strt', 'stop', 'rst_', 'rwnd', 'trgr' (rewind
/// and start the subtree), 'stpc' (stop the children). 'lodw' has the subtree capture key values, and 'ccmd' writes
/// the property that it is given with no value.
///
/// Commands (see CommandArg): 'rtd_' is ClearTime, 'rst_' (bool) Reset, 'tbac' (child, repository) AddChild.
class KLRTimeBase : public Component<KLRTimeBase, IKLRTimeBase> {
 public:
  static PropertyRows Properties();

  bool SetOwner(KLRRepository* owner) override;
  void ReleaseLinks() override;
  bool DoCommand(Word context, FourCC command, Word param, Word data) override;

  bool AddChild(IKLRComponent* child, KLRRepository* owner = nullptr) override;
  bool RemoveChild(IKLRTimeBase* child) override;
  bool RemoveChildAt(int32_t index) override { return children_.RemoveAt(index); }
  void ClearChildren() override;
  int32_t GetChildCount() const override { return children_.GetCount(); }
  IKLRTimeBase* GetChildTime(int32_t index) const override { return AsTimeElement(children_.Get(index)); }

  /// Like AddChild, but replaces the entry at `index`. Past the end, the list grows with empty entries.
  bool InsertChild(IKLRComponent* child, KLRRepository* owner, int32_t index);

  float GetLocalTime() const override { return localTime_; }
  bool SetTime(float time) override;
  void ClearTime() override { parentTime_ = localTime_ = 0; }
  bool Reset(bool recursive) override;
  bool Rewind(bool recursive) override;
  bool Prepare() override { return SetRunning(IsRunning()); }

  bool AdvanceTime(float parentTime) override;
  bool Tick(IRasterDevice* device, float parentTime) override;
  bool Render(IRasterDevice* device, float parentTime, FramePass pass) override;

  /// Both answer whether any child did.
  bool TickChildren(IRasterDevice* device, float time);
  bool RenderChildren(IRasterDevice* device, float time, FramePass pass);

  bool IsRunning() const override { return TestFlag(TimeFlag::Running); }
  bool SetRunning(bool running) override;
  bool SetReverse(bool reverse, bool recursive) override;

  /// Sends the command to each child.
  void BroadcastCommand(FourCC command, Word param, Word data);

 protected:
  /// The start of every AdvanceTime. Carries out a pending reset, or keeps up with the parent while stopped or not
  /// `playable`, and gives AdvanceTime's answer. Nothing if the local time is to move.
  std::optional<bool> RestartOrIdle(float parentTime, bool playable = true);

  /// The seconds since the parent's time was last stored; negative in reverse.
  float StepTo(float parentTime) const { return IsReverse() ? parentTime_ - parentTime : parentTime - parentTime_; }

  /// Calls `visit(IKLRTimeBase&)` for each child in order. The list may change meanwhile.
  template <class Visit>
  void ForEachChild(Visit visit) {
    const Descent descent;
    for (int32_t i = 0; i < GetChildCount() && descent.MayVisit(); ++i) {
      if (const ComPtr<IKLRTimeBase> child = GetChildTime(i)) visit(*child);
    }
  }

  /// Whether `action` succeeds on every child. A failure does not end the walk.
  template <class Action>
  bool ApplyToChildren(Action action) {
    bool succeeded = true;
    ForEachChild([&](IKLRTimeBase& child) { succeeded &= action(child); });
    return succeeded;
  }

  float parentTime_ = 0;  ///< As of the last advance.
  float localTime_ = 0;

 private:
  /// One level of a recursive walk. A scene that reuses elements by name can chain them to any depth, and can share
  /// them so that the paths double at each level; a walk gives up on either long before the stack or the user does.
  class Descent {
   public:
    Descent();
    ~Descent();
    bool MayVisit() const;
  };

  static Property ChildrenProperty();
  bool Trigger();
  bool StopChildren();
  bool NudgeParentTime(float seconds);

  ComponentRefList<> children_;
};

}  // namespace dioramix
