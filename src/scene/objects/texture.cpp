/*
 * Gives a texture its pixels and the mapping that lays them over a surface. Wherever the pixels
 * come from, `surface_` describes them; for a texture that shows another one, it is a view worked
 * out anew by `UpdateFromSource` before use. `SetImage` is where one origin gives way to another,
 * so it drops the old source, the shared mark and the old image rect together. Writers call
 * `SetDirty(true)`, which raises the revision and makes a colour key pending again, and the
 * getters apply that key when the pixels are next asked for.
 */
#include "scene/objects/texture.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "component/repository.h"
#include "foundation/numeric.h"
#include "imaging/bitmap_surface.h"
#include "imaging/pixel_canvas.h"
#include "scene/objects/light_texture_generator.h"
#include "scene/render/pixel_color.h"

namespace dioramix {
namespace {

constexpr int32_t kColorDepth = 32;

// A line of a description can ask for a quarter of a gigabyte, so a scene's large textures have a limit together.
constexpr int64_t kMaxSceneTexels = int64_t{1} << 28;
constexpr int64_t kSmallImageTexels = 512 * 512;

// Adds the areas of the owner's other textures to the area asked for. The texture itself is left
// out, as its present pixels are about to be replaced. A request for 16384 x 16384 is exactly the
// limit, so it passes only while the others are empty.
bool SceneHasRoom(KLRTexture& texture, int64_t texels) {
  if (texels <= kSmallImageTexels || !texture.GetOwner()) return true;
  texture.GetOwner()->ForEach<KLRTexture>([&](KLRTexture& other) {
    if (&other != &texture) texels += int64_t{other.GetWidth()} * other.GetHeight();
  });
  return texels <= kMaxSceneTexels;
}

bool Stretch(const SurfaceDesc& dest, const SurfaceDesc& source) {
  return PixelCanvas().Blit(dest, std::nullopt, source, std::nullopt, /*smooth=*/true);
}

/// Null when there can be no such image.
ComPtr<IRasterizer> MakePowerOfTwoImage(int32_t width, int32_t height, int32_t bitsPerPixel) {
  // The range is checked before rounding, because a negative side would turn into a huge unsigned
  // one. After it, 100 x 60 becomes 128 x 64, and a side of 0 becomes 1.
  const auto fits = [](int32_t side) { return side >= 0 && side <= DibBitmap::kMaxSide; };
  const auto roundUp = [](int32_t side) { return static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(side))); };
  if (!fits(width) || !fits(height)) return nullptr;

  ComPtr<IRasterizer> image = MakeObject<BitmapSurface>();
  return Succeeded(image->Create(roundUp(width), roundUp(height), bitsPerPixel, IRasterizer::kTopDown)) ? image
                                                                                                        : nullptr;
}

// The depth counts only for a valid surface, so a texture without pixels already matches a request
// for 0 x 0.
bool HasFormat(const SurfaceDesc& surface, int32_t width, int32_t height, int32_t bitsPerPixel) {
  return surface.width == width && surface.height == height && (!surface.valid || surface.bitsPerPixel == bitsPerPixel);
}

}  // namespace

PropertyRows KLRTexture::Properties() {
  const auto size = [](KLRTexture& self) {
    return Point2{static_cast<float>(self.GetWidth()), static_cast<float>(self.GetHeight())};
  };
  const auto load = [](KLRTexture& self, ConstBytes descriptor) {
    const std::optional<SurfaceDesc> pixels = ReadValue<SurfaceDesc>(descriptor);
    return pixels && pixels->bits && pixels->HasPixels() && self.LoadPixels(*pixels, kColorDepth);
  };
  const auto describe = [](KLRTexture& self) {
    self.UpdateFromSource();
    return self.surface_;
  };
  const auto borrow = [](KLRTexture& self, const SurfaceDesc& pixels) { self.SetImageFromSurfaceDesc(&pixels, true); };
  const auto isMipmapped = [](KLRTexture& self) { return self.TestFlag(TextureFlag::Mipmapped); };
  const auto setMipmapped = [](KLRTexture& self, int32_t on) {
    self.SetFlag(TextureFlag::Mipmapped, on != 0);
    self.SetDirty(true);
  };
  const auto setMipBias = [](KLRTexture& self, float bias) {
    self.SetMipBias(bias);
    self.SetDirty(true);
  };

  // `pixl` copies pixels in and out, while `pixr` passes the descriptor itself, so a block set
  // through it has to outlive its use here. `size` starts with a cleared image where `psze`
  // stretches the old picture.
  return {
      Row::Value<float>("sclX"_cc, &KLRTexture::GetScaleX, &KLRTexture::SetScaleX),
      Row::Value<float>("sclY"_cc, &KLRTexture::GetScaleY, &KLRTexture::SetScaleY),
      Row::Value<Point2>("scl_"_cc, &KLRTexture::scale_, &KLRTexture::SetScale),
      Row::Value<Point3>("fill"_cc, &KLRTexture::GetFirstColor, &KLRTexture::Fill),
      Row::Raw("pixl"_cc, property_type::kBitmap, sizeof(SurfaceDesc), &KLRTexture::CopyPixelsTo, load),
      Row::Value<SurfaceDesc>("pixr"_cc, describe, borrow),
      Row::Value<Point2>("size"_cc, size, [](KLRTexture& self, Point2 value) { return self.Resize(value, false); }),
      Row::Value<Point2>("psze"_cc, size, [](KLRTexture& self, Point2 value) { return self.Resize(value, true); }),
      Row::Value<int32_t>("shre"_cc, &KLRTexture::IsShared, &KLRTexture::SetShared),
      Row::Value<float>("trnX"_cc, &KLRTexture::GetTranslationX, &KLRTexture::SetTranslationX),
      Row::Value<float>("trnY"_cc, &KLRTexture::GetTranslationY, &KLRTexture::SetTranslationY),
      Row::Value<Point2>("tran"_cc, &KLRTexture::translation_, &KLRTexture::SetTranslation),
      Row::Value<int32_t>("mip_"_cc, isMipmapped, setMipmapped),
      Row::Value<float>("mipb"_cc, &KLRTexture::mipBias_, setMipBias),
  };
}

KLRTexture::KLRTexture() { SetFlag(Flags<TextureFlag>{TextureFlag::InvertAlpha, TextureFlag::SizeFromImage}, true); }

// Defined here because the header only declares the light generator, and destroying it needs the
// full type.
KLRTexture::~KLRTexture() = default;

void KLRTexture::SetDirty(bool on) {
  // Shared by all textures, so that a revision also grows when a texture turns to another source.
  static uint64_t lastRevision = 0;
  if (on) revision_ = ++lastRevision;
  // New pixels have not been through the key yet. Clearing the mark leaves both the revision and a
  // pending key alone.
  if (on && colorKey_.IsSet()) keyPending_ = true;
  Base::SetDirty(on);
}

uint64_t KLRTexture::GetRevision() const {
  uint64_t latest = 0;
  // The newest revision in the chain counts, so a change to a source also shows in the textures
  // that display it. The walk ends because `SetSource` refuses loops.
  for (const KLRTexture* link = this; link; link = link->source_.Get()) latest = std::max(latest, link->revision_);
  return latest;
}

/// Spares the device a new copy of a texture that only scrolls. A colour key follows the mapping, and writes pixels.
void KLRTexture::MarkMappingChanged() { colorKey_.IsSet() ? SetDirty(true) : Base::SetDirty(true); }

void KLRTexture::ReleaseLinks() {
  if (source_) FreeImage();
  Base::ReleaseLinks();
}

void KLRTexture::SetImage(ComPtr<IRasterizer> image) {
  const SurfaceDesc* pixels = image ? image->GetSurfaceDesc() : nullptr;
  surface_.CopyFrom(pixels ? *pixels : SurfaceDesc{});
  image_ = std::move(image);
  source_.Reset();
  SetDirty(true);
  SetShared(false);
  // Without an image the rect stays as it was, so a caller that then sets `surface_` itself has to
  // reset the rect too.
  if (image_) SetImageRect(std::nullopt);
}

void KLRTexture::SetImageSurface(IRasterizer* image) {
  lightGenerator_.reset();
  SetImage(image);
}

bool KLRTexture::CreateImage(int32_t width, int32_t height, int32_t bitsPerPixel, bool keep) {
  UpdateFromSource();
  // The size is compared before rounding, so asking twice for 100 x 60 clears the image. Stored scenes rely on it.
  if (HasFormat(surface_, width, height, bitsPerPixel)) return true;
  if (!SceneHasRoom(*this, int64_t{width} * height)) return false;

  const ComPtr<IRasterizer> image = MakePowerOfTwoImage(width, height, bitsPerPixel);
  // The old picture is stretched into the new image while `surface_` still describes the old
  // pixels. If that fails, nothing has been replaced yet.
  if (!image || (keep && HasImage() && !Stretch(*image->GetSurfaceDesc(), surface_))) return false;
  SetImageSurface(image.Get());
  return true;
}

bool KLRTexture::Resize(Point2 size, bool keep) {
  // NaN is refused as well, since it fails both comparisons.
  return size.x >= 0 && size.y >= 0 && CreateImage(Truncate(size.x), Truncate(size.y), kColorDepth, keep);
}

// The descriptor is taken by value because `surface_`, which may be its origin, changes on the
// way.
bool KLRTexture::LoadPixels(SurfaceDesc pixels, int32_t bitsPerPixel) {
  // `pixels` may lie in what is about to be replaced.
  const ComPtr<IRasterizer> formerImage = image_;
  const ComPtr<KLRTexture> formerSource = source_;

  // Dropping the image first makes `CreateImage` build a new one even for an equal size, so the
  // other users keep their picture. Unshared pixels of the same size and depth are drawn over in
  // place.
  if (IsShared()) FreeImage();
  if (!CreateImage(pixels.width, pixels.height, bitsPerPixel)) return false;
  SetDirty(true);
  return Stretch(surface_, pixels);
}

void KLRTexture::SetImageFromSurfaceDesc(const SurfaceDesc* pixels, bool borrow) {
  if (!pixels) return FreeImage();

  if (borrow) {
    // Copied first, since `pixels` may point at `surface_`, which `FreeImage` clears.
    const SurfaceDesc borrowed = *pixels;
    FreeImage();
    surface_.CopyFrom(borrowed);
  } else if (!LoadPixels(*pixels, pixels->bitsPerPixel)) {
    return;
  }
  SetImageRect(std::nullopt);
  ApplyPendingKey();
}

// A texture also shows itself, so `SetSource` treats it as null when given as its own source.
bool KLRTexture::Shows(const KLRTexture& other) const {
  const KLRTexture* link = this;
  while (link && link != &other) link = link->source_.Get();
  return link != nullptr;
}

void KLRTexture::SetSource(KLRTexture* source, const std::optional<Rect>& rect) {
  // The reference is taken before `FreeImage`, which lets go of the former source and might
  // otherwise release the new one with it.
  ComPtr<KLRTexture> held = source && !source->Shows(*this) ? source : nullptr;
  FreeImage();
  // Without a rect, the source's size at this moment is used, and it does not follow a later
  // resize.
  sourceRect_ = rect.value_or(held ? held->GetRect() : Rect{});
  source_ = std::move(held);
}

void KLRTexture::UpdateFromSource() {
  if (!source_) return;
  // This call refreshes the source from its own source in turn, and applies its pending key.
  const SurfaceDesc* pixels = source_->GetSurfaceDesc();
  surface_ = pixels ? pixels->SubRect(sourceRect_) : SurfaceDesc{};
}

SurfaceDesc* KLRTexture::GetSurfaceDesc() {
  UpdateFromSource();
  ApplyPendingKey();
  return surface_.valid ? &surface_ : nullptr;
}

IRasterizer* KLRTexture::GetImage() {
  // Called for its effect: the key has to be in the pixels before the image is handed out.
  GetSurfaceDesc();
  return image_.Get();
}

std::optional<SurfaceDesc> KLRTexture::GetTransformedView() {
  if (!GetSurfaceDesc()) return std::nullopt;
  const SurfaceDesc view = TransformedView();
  return view.valid ? std::optional(view) : std::nullopt;
}

SurfaceDesc KLRTexture::TransformedView() const {
  // The offsets run from 0 to 1, yet count as pixels here. Stored scenes rely on it.
  const int32_t left = Truncate(GetMapOffsetU());
  const int32_t top = Truncate(GetMapOffsetV());
  const int32_t right = Truncate(surface_.width * double{std::abs(GetMapScaleU())} + left);
  const int32_t bottom = Truncate(surface_.height * double{std::abs(GetMapScaleV())} + top);

  SurfaceDesc view = surface_.SubRect({left, top, right, bottom});
  // The extent above uses the absolute scale, so a negative vertical one shows only here, in the
  // row order. `UpdateDerived` then brings the dependent fields into line.
  if (GetMapScaleV() < 0) {
    view.topDown = true;
    view.UpdateDerived();
  }
  return view;
}

ResultCode KLRTexture::ImageIsReady() {
  // The call travels down the chain to the texture that holds the image. The source must therefore
  // stay the same between the two calls of a pair.
  if (source_) return source_->ImageIsReady();
  return image_ ? image_->Lock() : kOk;
}

ResultCode KLRTexture::ImageIsReadyAgain() {
  if (source_) return source_->ImageIsReadyAgain();
  return image_ ? image_->Unlock() : kOk;
}

bool KLRTexture::SetImageRect(const std::optional<Rect>& rect) {
  imageRect_ = rect.value_or(surface_.GetBounds());
  rectScale_ = {1, 1};
  rectOffset_ = {};
  // Without pixels the scale stays 1 and the offset 0, which avoids dividing by zero. For 200 x
  // 100 pixels and a rect from (50, 0) to (150, 50), the scale is 0.5 both ways and the offset is
  // 0.25 and 0.5, the latter measured from the bottom.
  if (HasImage()) {
    const auto width = static_cast<float>(surface_.width);
    const auto height = static_cast<float>(surface_.height);
    rectScale_ = {imageRect_.Width() / width, imageRect_.Height() / height};
    rectOffset_ = {imageRect_.left / width, 1 - imageRect_.bottom / height};
  }
  return surface_.valid;
}

void KLRTexture::SetScale(Point2 scale) {
  scale_ = scale;
  MarkMappingChanged();
}

void KLRTexture::SetTranslation(Point2 translation) {
  translation_ = translation;
  MarkMappingChanged();
}

bool KLRTexture::Fill(const Point3& color) {
  if (!GetSurfaceDesc()) return false;
  // Marked after `GetSurfaceDesc`, which would otherwise spend the pending key on the old pixels
  // instead of the fill.
  SetDirty(true);
  return PixelCanvas().FillRect(surface_, std::nullopt, ColorToRGB(color));
}

std::optional<Point3> KLRTexture::GetFirstColor() {
  UpdateFromSource();
  uint32_t pixel = 0;
  SurfaceDesc probe;
  // A one-pixel surface over a local variable lets the canvas convert from the depth of the
  // texture.
  probe.Init(&pixel, sizeof pixel, 1, 1, kColorDepth);
  if (!HasImage() || !PixelCanvas().Blit(probe, std::nullopt, surface_, probe.GetBounds())) return std::nullopt;
  return Point3{static_cast<float>(RedOf(pixel)), static_cast<float>(GreenOf(pixel)),
                static_cast<float>(BlueOf(pixel))} *
         (1.0f / 255);
}

bool KLRTexture::CopyPixelsTo(Bytes descriptor) {
  const std::optional<SurfaceDesc> dest = ReadValue<SurfaceDesc>(descriptor);
  return dest && dest->valid && dest->bits && GetSurfaceDesc() && Stretch(*dest, surface_);
}

void KLRTexture::SetColorKey(uint32_t low, uint32_t high, int32_t softness) {
  const ColorKey key{low, high, softness};
  if (key == colorKey_) return;
  if (low != colorKey_.low) SetFlag(TextureFlag::HasAlpha, low != ColorKey::kNone);
  // When both keys change, this second test decides the flag. When only one changes, that one
  // decides alone, even if the other is still set.
  if (high != colorKey_.high) SetFlag(TextureFlag::HasAlpha, high != ColorKey::kNone);
  colorKey_ = key;
  // Comes after the key is stored, because `SetDirty` looks at it to decide whether it is pending.
  SetDirty(true);
}

void KLRTexture::ApplyPendingKey() {
  // A key that could not be applied stays pending, and the next access tries again.
  if (keyPending_ && ApplyColorKey(TransformedView(), colorKey_)) keyPending_ = false;
}

bool KLRTexture::MakeLightTexture(const KLRLightTextureGenerator& settings, bool render, const DibBitmap* picture) {
  constexpr int32_t kSide = KLRLightTextureGenerator::kTextureSize;
  lightGenerator_ = std::make_unique<KLRLightTextureGenerator>(settings);
  if (!render) return true;

  // A new image rather than a resized one, whose pixels others may still be looking at.
  if (!image_ || !HasFormat(surface_, kSide, kSide, kColorDepth)) {
    ComPtr<IRasterizer> image = MakePowerOfTwoImage(kSide, kSide, kColorDepth);
    if (!image) return false;
    // `SetImageSurface` would discard the generator that was stored above.
    SetImage(std::move(image));
  }

  lightGenerator_->SetSize(KLRLightTextureGenerator::kTextureSphereSize);
  if (picture) {
    Stretch(surface_, picture->Surface());
  } else {
    lightGenerator_->Render(surface_, kSide / 2, kSide / 2);
  }
  SetImageRect(std::nullopt);
  // Needed even after `SetImage`, since the pixels have been written after it marked the texture.
  SetDirty(true);
  return true;
}

bool KLRTexture::ShareLightGenerator(KLRLightTextureGenerator& generator) const {
  if (lightGenerator_) generator.CopySettings(*lightGenerator_);
  return HasLightGenerator();
}

}  // namespace dioramix
