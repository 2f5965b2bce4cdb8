/*
 * Turns a text or a texture into a flat picture with a soft shadow and finds its place on the
 * screen. Changing the content or the shadow's radius raises changeCount_ and drops the pictures
 * concerned. ComputeScreenRect compares that count with the one stored in the owner; when they
 * differ, or the texture has changed, it calls UpdateMaterials, which renders what is missing,
 * fills the owner's two material slots and stores the new count. Only then is the layer placed,
 * since its size comes from the picture in the content slot.
 */
#include "scene/objects/instance2d.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "foundation/numeric.h"
#include "foundation/text_scan.h"
#include "imaging/bitmap_surface.h"
#include "imaging/pixel_canvas.h"
#include "imaging/soft_shadow.h"
#include "platform/message_box.h"
#include "scene/objects/instance3d.h"
#include "scene/objects/material.h"
#include "scene/objects/texture.h"
#include "scene/render/pixel_color.h"
#include "scene/scene_message.h"

namespace dioramix {
namespace {

constexpr size_t kMaxTextBytes = 255;
constexpr float kSmallestTextSize = 0.0001f;
constexpr float kSmallestRadiusChange = 0.1f;
constexpr uint32_t kDefaultTextColor = 0xFFFFD52C;
constexpr float kChannelStep = 1.0f / 255;

// The owner's material slots.
constexpr int32_t kContentSlot = 0;
constexpr int32_t kShadowSlot = 1;

/// Half a UTF-8 sequence at the end would have the whole text taken for another encoding.
std::string_view CutText(std::string_view text) {
  constexpr size_t kLongestSequence = 4;
  if (text.size() <= kMaxTextBytes) return text;
  // text[end] is the first byte dropped; if it starts a character, the cut falls between two. With
  // a 3-byte character at bytes 254 to 256, byte 255 continues it and byte 254 starts it, so 254
  // bytes are kept. When none of the four places will do, the text is not UTF-8 and is cut at the
  // limit.
  for (size_t end = kMaxTextBytes; end > kMaxTextBytes - kLongestSequence; --end) {
    if (!ContinuesUtf8(text[end])) return text.substr(0, end);
  }
  return text.substr(0, kMaxTextBytes);
}

Point3 UnpackColor(uint32_t packed) {
  // The shift binds tighter than the mask, so the byte is moved down first. 0xFFFFD52C gives red
  // 1, green 213 / 255 or about 0.835, and blue 44 / 255 or about 0.173.
  const auto channel = [packed](int shift) { return static_cast<float>(packed >> shift & 0xFF) * kChannelStep; };
  return {channel(16), channel(8), channel(0)};
}

SurfaceDesc PixelsOf(KLRTexture& texture) {
  const SurfaceDesc* pixels = texture.GetSurfaceDesc();
  return pixels ? *pixels : SurfaceDesc{};
}

// Compares where the pixels lie and how they are laid out, not their values. HasTextureChanged has
// the dirty mark and the revision for those.
bool IsSameView(const SurfaceDesc& a, const SurfaceDesc& b) {
  return a.firstRow == b.firstRow && a.rowStep == b.rowStep && a.SameSize(b) && a.bitsPerPixel == b.bitsPerPixel;
}

/// The diffuse texture of a material slot. Material and texture are made when missing.
KLRTexture& MakePicture(KLRInstance3d& owner, int32_t slot) {
  if (!owner.GetMaterial(slot)) {
    const auto material = MakeObject<KLRMaterial>();
    material->SetRuno(true);
    owner.SetMaterial(slot, material.Get());
  }
  KLRMaterial& material = *owner.GetMaterial(slot);
  ComPtr<KLRTexture> picture = material.GetDiffuseTexture();
  if (!picture) {
    picture = MakeObject<KLRTexture>();
    picture->SetRuno(true);
  }
  material.SetDiffuseTexture(picture.Get(), owner.GetOwner());
  return *picture;
}

// A picture shares the layer's pixels through a counted link, since scripts can reach it after the layer has moved on.

void ShowMask(KLRTexture& picture, IRasterizer& mask) {
  picture.SetImageSurface(&mask);
  picture.SetFlag(TextureFlag::HasAlpha, false);
  picture.SetFlag(TextureFlag::InvertAlpha, true);
}

void ShowTexture(KLRTexture& picture, KLRTexture& source) {
  if (&picture == &source) return;
  picture.SetSource(&source);
  if (picture.GetSurfaceDesc()) picture.SetImageRect(source.GetImageRect());
  picture.SetFlags(source.GetFlags());
}

/// Null while the owner has no content with pixels.
KLRTexture* FindContentPicture(const KLRInstance3d& owner) {
  const KLRMaterial* material = owner.GetMaterial(kContentSlot);
  KLRTexture* picture = material ? material->GetDiffuseTexture() : nullptr;
  return picture && picture->GetSurfaceDesc() ? picture : nullptr;
}

Rect ShownBounds(KLRTexture& picture) { return picture.GetTransformedView().value_or(SurfaceDesc{}).GetBounds(); }

}  // namespace

KLRInstance2d::KLRInstance2d() { Init(); }
KLRInstance2d::~KLRInstance2d() = default;

void KLRInstance2d::Init() {
  ReleaseImages();
  text_ = "...";
  font_ = "";
  // Fields not named here, such as bold and italic, fall back to their defaults. The charset is
  // read from the old style before the assignment replaces it.
  style_ = {.size = 32, .charset = style_.charset};
  textColor_ = kDefaultTextColor;
  shadowColor_ = 0;
  shadowRadius_ = 3;
  shadow_ = true;
  alwaysVisible_ = hitTestAlpha_ = false;
  placement_ = {};
  SetFlag(LayerFlag::Pinned, false);
  SetFlag(Flags<LayerFlag>{LayerFlag::Line, LayerFlag::Clamp}, true);
}

// ---- Settings

void KLRInstance2d::SetText(std::string_view text) {
  // Cut before the comparison, so that a long text set twice equals the stored one and keeps its
  // pictures.
  text = CutText(text);
  if (text_.Equals(text)) return;
  text_ = text;
  texture_.Reset();
  InvalidatePictures();
}

void KLRInstance2d::SetTexture(KLRTexture* texture) {
  text_ = "";
  // Null goes on even when no texture is held, because it must still drop the picture of the text
  // and turn the shadow off.
  if (texture && texture_ == texture) return;
  texture_ = texture;
  InvalidatePictures();
  if (texture) {
    ViewTexture();
  } else {
    shadow_ = false;
  }
}

void KLRInstance2d::SetFont(std::string_view face) { Restyle(font_, String(face)); }

void KLRInstance2d::SetTextSize(float size) {
  if (size != style_.size) Restyle(style_.size, size);
}

Point3 KLRInstance2d::GetTextColor() const { return UnpackColor(textColor_); }
Point3 KLRInstance2d::GetShadowColor() const { return UnpackColor(shadowColor_); }

void KLRInstance2d::Recolor(uint32_t& packed, Point3 color) {
  const uint32_t wanted = ColorToRGB255(color);
  // Neither the text bitmap nor the shadow mask is rendered with a color, so both stay valid and
  // changeCount_ stays put. The layer is only marked dirty.
  if (wanted == packed) return;
  packed = wanted;
  SetDirty(true);
}

void KLRInstance2d::SetShadow(bool on) {
  if (on == shadow_) return;
  shadow_ = on;
  SetDirty(true);
  ++changeCount_;
}

void KLRInstance2d::SetShadowRadius(float radius) {
  radius = std::min(radius, static_cast<float>(kLargestShadowRadius));  // A wider shadow cannot be made.
  // The radius is compared before it is truncated. With 3 held, 3.05 is ignored, 2.5 gives 2 and
  // -4 gives 0.
  if (std::abs(radius - static_cast<float>(shadowRadius_)) < kSmallestRadiusChange) return;
  shadowRadius_ = std::max(Truncate(radius), 0);
  ++changeCount_;
  ReleaseShadowImage();
}

void KLRInstance2d::SetAlwaysVisible(bool on) {
  alwaysVisible_ = on;
  SetDirty(true);
}

// ---- On the screen

bool KLRInstance2d::ProjectAnchors(const Matrix34& objectToView, Point3 scale, Point3 offset) {
  const auto anchors = ProjectLabel(placement_, TestFlag(LayerFlag::Pinned), objectToView, scale, offset);
  anchors_ = anchors.value_or(LabelAnchors{});
  return anchors.has_value();
}

Rect KLRInstance2d::ComputeScreenRect(KLRInstance3d& owner, const Matrix34& objectToView, Point3 scale, Point3 offset,
                                      const Rect& view) {
  // The owner keeps the count as int32_t. Cast back to uint32_t it is the same number again, even
  // past 2147483647.
  const bool current = static_cast<uint32_t>(owner.GetLayer2dVersion()) == changeCount_ && !HasTextureChanged();
  if (!current && !UpdateMaterials(owner)) return {};

  KLRTexture* picture = FindContentPicture(owner);
  // Pinned layers are projected too, for the sake of the leader line, but a failure hides only an
  // unpinned one.
  const bool projected = ProjectAnchors(objectToView, scale, offset);
  if (TestFlag(LayerFlag::Pinned)) {
    screenRect_ = PinLabel(placement_, picture ? std::optional(picture->GetImageRect()) : std::nullopt, view);
  } else if (projected) {
    screenRect_ = CenterLabel(anchors_.labelPoint, picture ? std::optional(ShownBounds(*picture)) : std::nullopt);
  } else {
    return screenRect_ = {};
  }

  // The shadow reaches out by its radius on each side: with a radius of 3, a content of 100 x 20
  // covers 106 x 26.
  const int64_t reach = shadow_ ? shadowRadius_ : 0;
  Rect covered = screenRect_.Moved(-reach, -reach, 2 * reach, 2 * reach);
  if (TestFlag(LayerFlag::Line)) {
    const Point start = {Truncate(anchors_.trackPoint.x), Truncate(anchors_.trackPoint.y)};
    covered.Union(Rect::FromPoints(start, start));
  }
  return covered;
}

// ---- Pictures

bool KLRInstance2d::UpdateMaterials(KLRInstance3d& owner) {
  const bool blank = IsBlank();
  const bool shown = !blank && RefreshPictures();
  if (shown) {
    ShowPictures(owner);
  } else {
    owner.SetMaterial(kContentSlot, nullptr);
    owner.SetMaterial(kShadowSlot, nullptr);
  }
  // Read only now, because rendering raises the count itself. Storing it after a failure too keeps
  // ComputeScreenRect from trying again until something changes.
  owner.SetLayer2dVersion(static_cast<int32_t>(changeCount_));
  return shown || blank;
}

bool KLRInstance2d::IsBlank() const { return !texture_ && (text_.IsEmpty() || style_.size < kSmallestTextSize); }

// The dirty mark is not enough: the texture's first user to see it clears it.
bool KLRInstance2d::HasTextureChanged() const {
  return texture_ && (texture_->IsDirty() || texture_->GetRevision() != contentRevision_ ||
                      !IsSameView(PixelsOf(*texture_), contentImage_) || texture_->GetImageRect() != contentRect_);
}

void KLRInstance2d::ViewTexture() {
  contentImage_ = PixelsOf(*texture_);
  contentRect_ = texture_->GetImageRect();
  contentRevision_ = texture_->GetRevision();
}

bool KLRInstance2d::RefreshPictures() {
  if (HasTextureChanged()) {
    // InvalidatePictures clears contentImage_, so the new view must be taken after it. The
    // texture's dirty mark then passes to the layer.
    InvalidatePictures();
    ViewTexture();
    texture_->SetDirty(false);
    SetDirty(true);
  }
  // A texture without pixels is a failure, as there is nothing to render in its place; a missing
  // text is rendered here. This comes before the shadow, which is made from the content and which
  // RenderText drops.
  if (!HasContentImage() && (texture_ || !RenderText())) return false;
  // A shadow that cannot be made, for want of memory or for the picture's depth, costs only itself.
  if (!HasShadowImage()) RenderShadow();
  return true;
}

void KLRInstance2d::ShowPictures(KLRInstance3d& owner) {
  if (texture_) {
    ShowTexture(MakePicture(owner, kContentSlot), *texture_);
  } else {
    ShowMask(MakePicture(owner, kContentSlot), *textBitmap_);
  }
  // Switching the shadow off leaves its bitmap in place, so having one is not enough. Switched on
  // again, the shadow uses the same bitmap.
  if (WantsShadow() && HasShadowImage()) {
    ShowMask(MakePicture(owner, kShadowSlot), *shadowBitmap_);
  } else {
    owner.SetMaterial(kShadowSlot, nullptr);
  }
}

bool KLRInstance2d::RenderText() {
  TextStyle style = style_;
  style.face = font_;
  InvalidatePictures();
  textBitmap_ = RenderTextToBitmap(text_, style);
  if (!textBitmap_) {
    if (IsTextTooLarge(text_, style) && !std::exchange(toldTooLarge_, true)) TellTooLarge();
    return false;
  }
  toldTooLarge_ = false;
  contentImage_ = *textBitmap_->GetSurfaceDesc();
  contentRect_ = contentImage_.GetBounds();
  return true;
}

bool KLRInstance2d::RenderShadow() {
  if (!WantsShadow()) return true;
  if (texture_) ViewTexture();
  if (!HasContentImage()) return false;
  ++changeCount_;

  const SurfaceDesc part = contentImage_.SubRect(contentRect_);
  // The shadow needs the alpha the right way up, so it is flipped in the texture's own pixels and
  // flipped back once the mask is made: 200 becomes 55, then 200 again. Nothing may return between
  // the two flips.
  const bool inverted = texture_ && texture_->TestFlag(TextureFlag::InvertAlpha) && part.bitsPerPixel == 32;
  const auto invertAlpha = [&] { PixelCanvas().InvertRect(part, {}, /*rgb=*/false, /*alpha=*/true); };
  if (inverted) invertAlpha();
  shadowBitmap_ = MakeSurfaceFromDib(MakeShadowMask(part, {}, shadowRadius_));
  if (inverted) invertAlpha();
  return HasShadowImage();
}

void KLRInstance2d::TellTooLarge() const {
  const std::string name = GetName().IsEmpty() ? '"' + text_.Str() + '"' : GetName().Str();
  const std::string side = std::to_string(kLargestTextSide);
  ShowMessageBox(kSceneMessageCaption, "label " + name + " larger than " + side + " x " + side + " pixels: not drawn");
}

void KLRInstance2d::InvalidatePictures() {
  ++changeCount_;
  // This may be a view of the text bitmap's pixels, so it is cleared before the bitmap is let go.
  contentImage_.Clear();
  textBitmap_.Reset();
  ReleaseShadowImage();
}

void KLRInstance2d::ReleaseImages() {
  InvalidatePictures();
  texture_.Reset();
}

// Leaves changeCount_ alone; SetShadowRadius and InvalidatePictures raise it themselves.
void KLRInstance2d::ReleaseShadowImage() { shadowBitmap_.Reset(); }

}  // namespace dioramix
