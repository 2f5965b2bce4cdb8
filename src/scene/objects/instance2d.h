#pragma once

#include <cstdint>
#include <string_view>

#include "component/component.h"
#include "imaging/surface_desc.h"
#include "imaging/text_bitmap.h"
#include "scene/objects/label_layout.h"

namespace dioramix {

class KLRInstance3d;
class KLRTexture;

enum class LayerFlag : uint32_t {
  Pinned = 0x40,  ///< Placed in the view by its pins, not at its projected label point.
  Line = 0x80,    ///< Joined to its track point by a leader line.
  Clamp = 0x100,  ///< Kept inside the view.
};

/// A text or a picture drawn flat on the screen, with a soft shadow and a leader line to the point it annotates.
///
/// It hangs on a KLRInstance3d, its owner, and hands the scene its pictures as the diffuse textures of that instance's
/// materials 0 (the content) and 1 (the shadow). They are rendered when they are next needed.
class KLRInstance2d : public Component<KLRInstance2d> {
 public:
  static constexpr Guid kId = class_id::kInstance2d;
  static constexpr FourCC kTypeCode = "gm2d"_cc;
  static constexpr FourCC kBaseTypeCode = kTypeCode;
  static PropertyRows Properties();

  KLRInstance2d();
  ~KLRInstance2d() override;

  /// As a new layer is: it shows "..." in yellow, clamped, with a shadow and a line. The charset stays.
  void Init();

  void ReleaseLinks() override { ReleaseImages(); }

  /// Adds one command, 'rcot': 'cmd_' with it and an empty ValueList renders the text.
  bool DoCommand(Word context, FourCC command, Word param, Word data) override;

  // ---- Content: a text or a texture. Setting one drops the other.

  const String& GetText() const { return text_; }
  /// Keeps the whole characters within the first 255 bytes.
  void SetText(std::string_view text);

  KLRTexture* GetTexture() const { return texture_.Get(); }
  /// Null leaves nothing to show, and turns the shadow off.
  void SetTexture(KLRTexture* texture);

  // ---- Text style

  /// Empty for the default face.
  const String& GetFont() const { return font_; }
  /// In pixels; 32 at first.
  float GetTextSize() const { return style_.size; }
  TextAlignment GetAlign() const { return style_.alignment; }
  Charset GetCharset() const { return style_.charset; }
  bool IsBold() const { return style_.bold; }
  bool IsItalic() const { return style_.italic; }
  bool IsUnderline() const { return style_.underline; }
  bool IsStrikeout() const { return style_.strikeOut; }

  void SetFont(std::string_view face);
  void SetTextSize(float size);
  void SetAlign(TextAlignment alignment) { Restyle(style_.alignment, alignment); }
  void SetBold(bool on) { Restyle(style_.bold, on); }
  void SetItalic(bool on) { Restyle(style_.italic, on); }
  void SetUnderline(bool on) { Restyle(style_.underline, on); }
  void SetStrikeout(bool on) { Restyle(style_.strikeOut, on); }
  /// Shows only once something else has the text rendered again.
  void SetCharset(Charset charset) { style_.charset = charset; }

  // ---- Colours: red, green and blue from 0 to 1, truncated to 8 bits each

  /// Of the text and the leader line.
  Point3 GetTextColor() const;
  /// 0x..RRGGBB; the top byte means nothing.
  uint32_t GetPackedTextColor() const { return textColor_; }
  void SetTextColor(Point3 color) { Recolor(textColor_, color); }

  Point3 GetShadowColor() const;
  void SetShadowColor(Point3 color) { Recolor(shadowColor_, color); }

  // ---- Shadow

  bool HasShadow() const { return shadow_; }
  void SetShadow(bool on);

  /// Whole pixels; 3 at first. A negative radius is 0, a larger one than `kLargestShadowRadius` is held to that, and a
  /// change of less than 0.1 is dropped.
  int32_t GetShadowRadius() const { return shadowRadius_; }
  void SetShadowRadius(float radius);

  // ---- Placement; LabelPlacement has the spaces and units

  const Point3& GetCentre() const { return placement_.center; }
  float GetRadius() const { return placement_.radius; }
  const Point3& GetTrackPoint() const { return placement_.trackPoint; }
  Point2 GetAnchor() const { return placement_.anchor; }
  Point2 GetSourcePin() const { return placement_.sourcePin.position; }
  Point2 GetDestinationPin() const { return placement_.destinationPin.position; }

  void SetCentre(Point3 center) { placement_.center = center; }
  void SetRadius(float radius) { placement_.radius = radius; }
  void SetTrackPoint(Point3 point) { placement_.trackPoint = point; }
  void SetAnchor(Point2 anchor) { placement_.anchor = anchor; }
  void SetSourcePin(Point2 pin) { placement_.sourcePin.position = pin; }
  void SetDestinationPin(Point2 pin) { placement_.destinationPin.position = pin; }

  /// Otherwise the layer shows only while the pointer is over what it annotates.
  bool IsAlwaysVisible() const { return alwaysVisible_; }
  void SetAlwaysVisible(bool on);

  /// Only stored.
  bool GetHitTestAlpha() const { return hitTestAlpha_; }
  void SetHitTestAlpha(bool on) { hitTestAlpha_ = on; }

  // ---- On the screen. `objectToView` is the owner's matrix; `scale` and `offset` are the camera's projection.

  /// Finds the two ends of the leader line. False, and both are zero, when either is behind the viewer or too near.
  bool ProjectAnchors(const Matrix34& objectToView, Point3 scale, Point3 offset);
  const Point3& GetProjectedTrackPoint() const { return anchors_.trackPoint; }
  const Point3& GetProjectedLabelPoint() const { return anchors_.labelPoint; }

  /// Brings the owner's materials up to date and places the layer. Answers all the pixels that content, shadow and
  /// line may cover; all zeros when the pictures cannot be made or an unpinned layer cannot be projected.
  Rect ComputeScreenRect(KLRInstance3d& owner, const Matrix34& objectToView, Point3 scale, Point3 offset,
                         const Rect& view);

  /// Where `ComputeScreenRect` put the content.
  const Rect& GetScreenRect() const { return screenRect_; }

  // ---- Pictures

  /// Goes up whenever the pictures change.
  uint32_t GetChangeCount() const { return changeCount_; }
  bool HasContentImage() const { return contentImage_.HasPixels(); }
  bool HasShadowImage() const { return static_cast<bool>(shadowBitmap_); }

  /// Renders what is missing and hands it to the owner. On failure, and with nothing to show, its materials 0 and 1
  /// are emptied. A shadow that cannot be made leaves material 1 empty alone: the content is shown without it.
  bool UpdateMaterials(KLRInstance3d& owner);

  /// The text, whose shadow is rendered when it is next needed. False for an empty text and an excessive size; a text
  /// too large for its mask is told of in a message box, once until a text is rendered again.
  bool RenderText();
  /// True also when no shadow is wanted. False without content of 8 or 32 bits, and for an excessive radius.
  bool RenderShadow();

  /// Drops the rendered pictures and the texture.
  void ReleaseImages();
  void ReleaseShadowImage();

 private:
  template <class T>
  void Restyle(T& setting, T value) {
    setting = value;
    InvalidatePictures();
  }
  void Recolor(uint32_t& packed, Point3 color);
  void InvalidatePictures();
  void TellTooLarge() const;

  bool WantsShadow() const { return shadow_ && shadowRadius_ > 0; }
  bool IsBlank() const;
  bool HasTextureChanged() const;
  void ViewTexture();
  bool RefreshPictures();
  void ShowPictures(KLRInstance3d& owner);

  // Init gives the values.
  String text_;
  String font_;
  TextStyle style_;  ///< Without the face.
  uint32_t textColor_;
  uint32_t shadowColor_;
  int32_t shadowRadius_;
  bool shadow_;
  bool alwaysVisible_;
  bool hitTestAlpha_;

  LabelPlacement placement_;
  LabelAnchors anchors_;
  Rect screenRect_;

  uint32_t changeCount_ = 0;
  bool toldTooLarge_ = false;  ///< Since a text was last rendered.
  ComPtr<KLRTexture> texture_;
  SurfaceDesc contentImage_;      ///< A view of the text bitmap, or of the texture's pixels as last seen.
  Rect contentRect_;              ///< The part of it that is shown.
  uint64_t contentRevision_ = 0;  ///< The texture's, as last seen.
  ComPtr<IRasterizer> textBitmap_;
  ComPtr<IRasterizer> shadowBitmap_;
};

}  // namespace dioramix
