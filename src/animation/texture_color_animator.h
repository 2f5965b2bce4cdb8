#pragma once

#include <cstdint>
#include <vector>

#include "animation/base_animator.h"
#include "foundation/point.h"

namespace dioramix {

/// Fades the whole of each target texture from one colour to another. Colours are red, green and blue from 0 to 1.
class KLRTxtColorAnim : public Component<KLRTxtColorAnim, KLRBaseAnimator> {
 public:
  static constexpr Guid kId = class_id::kTxtColorAnim;
  static constexpr FourCC kTypeCode = "tclr"_cc;

  /// Also answers 'iclr'.
  IKLRComponent* GetInterfaceById(FourCC code) override;

  /// In seconds. Nothing happens until it is positive, and by default it is not.
  void SetDuration(float seconds) { fade_.duration = seconds; }
  float GetDuration() const { return fade_.duration; }

  /// For the target at `index`; false if there is none. Default black and white.
  bool SetStartColor(int32_t index, Point3 color);
  bool SetEndColor(int32_t index, Point3 color);

  /// Whether each reset takes the start colours from the textures' first pixels. Default true.
  void SetCapturesStart(bool on) { fade_.capturesStart = on; }

  /// The colours stay.
  void ClearTime() override;
  bool Reset(bool recursive) override;
  bool AdvanceTime(float parentTime) override;
  bool Tick(IRasterDevice* device, float parentTime) override;

 private:
  struct Fade {
    float duration = -1;
    float factor = 0;
    bool finished = false;  ///< The last advance went beyond either end.
    bool capturesStart = true;
  };

  struct Colors {
    Point3 start{0, 0, 0};
    Point3 end{1, 1, 1};
  };

  void OnTargetsChanged() override { colors_.resize(GetTargetCount()); }
  void CaptureStartColors();
  void FillTargets();

  Fade fade_;
  std::vector<Colors> colors_;  ///< One for each target.
};

}  // namespace dioramix
