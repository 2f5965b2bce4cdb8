#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "animation/base_animator.h"
#include "scene/objects/texture.h"

namespace dioramix {

enum class EmbossFlag : uint32_t {
  /// For scenes before version 3: the text is drawn upside down, and TextureFlag::UpsideDown turns a texture over.
  UpsideDown = 0x80000,
};

/// Writes a text into its target textures as a relief: only the edges of the strokes are painted, over what the texture
/// holds or over a tiled background. It draws again whenever a setting, a target or the background has changed.
///
/// Property: 'estr', the text.
class KLREmbossAnimator : public Component<KLREmbossAnimator, KLRBaseAnimator> {
 public:
  // No kId: as an interface id, class_id::kEmbossAnimator means IKLRPropertySet.
  static constexpr FourCC kTypeCode = "embo"_cc;
  static PropertyRows Properties();

  /// Also answers 'iemb'.
  IKLRComponent* GetInterfaceById(FourCC code) override;

  void SetText(std::string_view text) { Change(text_, text); }
  std::string_view GetText() const { return text_; }

  /// The top-left corner of the text, in texture pixels. Default (0, 0).
  void SetTextPosition(Point position) { Change(position_, position); }
  Point GetTextPosition() const { return position_; }

  /// Overrides the position. Default false.
  void SetCentered(bool centered) { Change(centered_, centered); }
  bool IsCentered() const { return centered_; }

  /// In pixels. Default 32.
  void SetSize(float size) { Change(size_, size); }
  float GetSize() const { return size_; }

  /// Empty, the default, for the text renderer's own face.
  void SetFont(std::string_view face) { Change(font_, face); }
  std::string_view GetFont() const { return font_; }

  /// 0xAARRGGBB. A, opaque black by default, is for the upper-left edges; B, opaque white, for the lower-right ones.
  void SetColorA(uint32_t color) { Change(colorA_, color); }
  uint32_t GetColorA() const { return colorA_; }
  void SetColorB(uint32_t color) { Change(colorB_, color); }
  uint32_t GetColorB() const { return colorB_; }

  /// Exchanges the edges of the two colours. Default false.
  void SetSwap(bool swap) { Change(swap_, swap); }
  bool GetSwap() const { return swap_; }

  /// May be null, as by default.
  void SetBackground(KLRTexture* background) { Change(background_, ComPtr<KLRTexture>(background)); }
  KLRTexture* GetBackground() const { return background_.Get(); }

  /// Also forgets the text, the font and the background.
  void ClearChildren() override;
  bool Tick(IRasterDevice* device, float parentTime) override;

 private:
  template <class Setting, class Value>
  void Change(Setting& setting, const Value& value) {
    if (setting == value) return;
    setting = value;
    changed_ = true;
  }

  SurfaceDesc ViewOf(KLRTexture& texture) const;
  bool DrawTargets();
  void DrawEmbossedText(const SurfaceDesc& surface) const;

  std::string text_;
  std::string font_;
  Point position_;
  float size_ = 32;
  uint32_t colorA_ = 0xFF000000;
  uint32_t colorB_ = 0xFFFFFFFF;
  ComPtr<KLRTexture> background_;
  bool swap_ = false;
  bool centered_ = false;
  bool changed_ = true;
};

}  // namespace dioramix
