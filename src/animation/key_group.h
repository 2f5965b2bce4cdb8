#pragma once

#include <cstdint>

#include "animation/time_base.h"

namespace dioramix {

/// The command by which a key group tells its members that it has wrapped, so that they pass over no action key. Its
/// param is a WrapDirection, and its data the number of further whole loops that were crossed: both are numbers.
inline constexpr FourCC kLoopWrappedCommand = "tcrl"_cc;

enum class WrapDirection : uint32_t { PastEnd = 0, PastStart = 1 };

/// The type code of an action animator, the one member of a key group that is no keys animator.
inline constexpr FourCC kActionAnimatorTypeCode = "aanm"_cc;

/// Plays keys animators and action animators as one clip, on one clock. A new group is running, but stands still until
/// it has a duration. With TimeFlag::AutoStop it stops after its last loop. It ignores TimeFlag::Paused.
///
/// Properties: 'durt' (GetDuration, SetDuration), 'tmap' (a factor on the speed), 'lopc' (the loop count); 'lodw' is
/// CaptureAll; 'trgr' captures, rewinds and starts, or with 0 stops. Commands (see CommandArg): 'kgcd' is
/// ComputeDuration, 'kglw' ('ui32') CaptureAll.
class KLRKeyGroup : public Component<KLRKeyGroup, KLRTimeBase> {
 public:
  static constexpr Guid kId = class_id::kKeyGroup;
  static constexpr FourCC kTypeCode = "kgrp"_cc;
  static PropertyRows Properties();

  /// The most further loops that one kLoopWrappedCommand reports, however many were crossed.
  static constexpr int32_t kMaxReplays = 100;

  KLRKeyGroup() { KLRKeyGroup::ClearTime(); }

  /// Also answers 'igrp'.
  IKLRComponent* GetInterfaceById(FourCC code) override;
  bool DoCommand(Word context, FourCC command, Word param, Word data) override;

  /// False for anything but a keys animator or an action animator.
  bool AddChild(IKLRComponent* child, KLRRepository* owner = nullptr) override;

  /// The length of a loop in the members' time.
  float GetDuration() const { return playback_.duration; }
  /// Makes that the duration of the longest member.
  void ComputeDuration();
  /// ComputeDuration, and a rate at which a loop takes `seconds`. Anything but a positive number makes the duration 0.
  void SetDuration(float seconds);
  /// The members' seconds for each of the parent's, before 'tmap'.
  float GetRate() const { return playback_.rate; }

  /// 0 is endless. Default 1.
  int32_t GetLoopCount() const { return playback_.loopCount; }
  void SetLoopCount(int32_t loops);

  /// Within the current loop.
  float GetGroupTime() const { return playback_.time; }

  /// KLRKeysAnimator::CaptureKeyValues on each member.
  bool CaptureAll(uint32_t code = 0);

  /// Also starts the group.
  void ClearTime() override;
  bool Reset(bool recursive) override;
  bool AdvanceTime(float parentTime) override;

 private:
  struct Playback {
    float duration = 0;
    float rate = 1;
    float timeScale = 1;
    float time = 0;
    int32_t loopIndex = 0;
    int32_t loopCount = 1;
    bool finished = false;
  };

  bool Trigger(ConstBytes value);
  void StartWaitingActions();
  bool Wrap(WrapDirection direction);

  Playback playback_;
};

}  // namespace dioramix
