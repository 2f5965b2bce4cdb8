#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "component/component.h"
#include "foundation/point.h"
#include "foundation/rect.h"
#include "imaging/rasterizer_interface.h"
#include "imaging/surface_desc.h"
#include "scene/objects/color_key.h"

namespace dioramix {

class DibBitmap;
class KLRLightTextureGenerator;

enum class TextureFlag : uint32_t {
  Shared = 0x40,           ///< Others use the image too, so `pixl` replaces it instead of drawing into it.
  HasAlpha = 0x80,         ///< The alpha channel counts when the texture is drawn.
  Mipmapped = 0x100,       ///< Distant texels are averaged.
  UpsideDown = 0x200,      ///< Set by image streams: old scenes expect such rows in the other order.
  LightMap = 0x400,        ///< Serves as a light texture, so streams fill it at 256 x 256.
  InvertAlpha = 0x800,     ///< An alpha of 255 is transparent. On by default.
  SizeFromImage = 0x1000,  ///< A stream may size the texture to its picture. On by default.
  ColorStreamed = 0x2000,  ///< A stream has delivered the colours.
  AlphaStreamed = 0x4000,  ///< A stream has delivered the alpha channel.
};

/// The picture of a material, a 2D instance, a backdrop or a panorama, and how it is laid over a surface.
///
/// The pixels come from one of three places: an image that the texture holds, a block that it borrows, or a rectangle
/// of another texture. Whoever writes to them calls `SetDirty(true)` afterwards. Texture coordinates count from the
/// bottom left of the image rect.
class KLRTexture : public Component<KLRTexture> {
 public:
  static constexpr Guid kId{"F7713E4E-095D-11D5-8409-444553540001"};
  static constexpr FourCC kTypeCode = "txtr"_cc;
  static constexpr FourCC kBaseTypeCode = kTypeCode;
  static PropertyRows Properties();

  /// As the user value: the nearest texel. 0 leaves the choice to the scene, and anything else filters bilinearly.
  static constexpr int32_t kFilterOff = -1;

  KLRTexture();
  ~KLRTexture() override;

  /// A dirty texture is handed to the device anew, and has its colour key applied again.
  void SetDirty(bool on) override;
  void ReleaseLinks() override;

  /// Grows whenever the pixels change. The dirty mark cannot tell that, since the first user to see it clears it.
  uint64_t GetRevision() const;
  /// Whether the pixels have changed since a device, which keeps copies of them, was last told so.
  bool IsNewToDevice() const { return GetRevision() != announcedRevision_; }
  /// The same, for the caller that tells it.
  bool TakeNewToDevice() { return std::exchange(announcedRevision_, GetRevision()) != GetRevision(); }

  // ---- Giving the texture pixels

  /// Makes a top-down image of zeros whose sides are rounded up to powers of two; with `keep`, the old picture is
  /// stretched over it. Changes nothing when the present size and depth are exactly those asked for. False, keeping
  /// the old pixels, for a negative or excessive size and when the old picture cannot be converted.
  bool CreateImage(int32_t width, int32_t height, int32_t bitsPerPixel, bool keep = false);

  /// Holds `image`, which may be null, and forgets the light-texture generator. Call it again after resizing the image.
  void SetImageSurface(IRasterizer* image);

  /// Copies `pixels` into an image of their depth; or, with `borrow`, uses the block itself, which the caller keeps
  /// alive. Null drops the pixels.
  void SetImageFromSurfaceDesc(const SurfaceDesc* pixels, bool borrow);

  /// Shows `rect` (by default all) of the pixels of `source`, whatever they become. A source that itself shows this
  /// texture counts as null.
  void SetSource(KLRTexture* source, const std::optional<Rect>& rect = std::nullopt);

  /// Drops the pixels, wherever they come from.
  void FreeImage() { SetImage(nullptr); }

  void SetShared(bool on) { SetFlag(TextureFlag::Shared, on); }
  bool IsShared() const { return TestFlag(TextureFlag::Shared); }

  // ---- Reaching the pixels. The three getters first apply a colour key that is pending.

  /// Null without pixels. The descriptor belongs to the texture and changes with its pixels.
  SurfaceDesc* GetSurfaceDesc();
  /// Null unless the texture holds an image.
  IRasterizer* GetImage();
  /// The part of the pixels that the map scale covers; nothing when that is empty.
  std::optional<SurfaceDesc> GetTransformedView();

  bool HasImage() const { return surface_.HasPixels(); }
  /// Bracket direct access to the pixels. Each is the answer of the image, or of the source's; `kOk` without one.
  ResultCode ImageIsReady();
  ResultCode ImageIsReadyAgain();

  /// In pixels; 0 without any.
  int32_t GetWidth() const { return source_ ? sourceRect_.Width() : surface_.width; }
  int32_t GetHeight() const { return source_ ? sourceRect_.Height() : surface_.height; }
  Rect GetRect() const { return Rect::FromSize(GetWidth(), GetHeight()); }

  // ---- Mapping. The pixels are read at uv x map scale + map offset, and the image rect is what repeats.

  /// The pixels that the texture coordinates 0..1 cover; by default all. False without pixels.
  bool SetImageRect(const std::optional<Rect>& rect);
  const Rect& GetImageRect() const { return imageRect_; }

  /// Default 1. These four setters mark the texture dirty.
  float GetScaleX() const { return scale_.x; }
  float GetScaleY() const { return scale_.y; }
  void SetScaleX(float x) { SetScale({x, scale_.y}); }
  void SetScaleY(float y) { SetScale({scale_.x, y}); }
  /// In whole widths and heights of the pixels. Default 0.
  float GetTranslationX() const { return translation_.x; }
  float GetTranslationY() const { return translation_.y; }
  void SetTranslationX(float x) { SetTranslation({x, translation_.y}); }
  void SetTranslationY(float y) { SetTranslation({translation_.x, y}); }

  /// The image rect combined with scale and translation.
  float GetMapScaleU() const { return rectScale_.x * scale_.x; }
  float GetMapScaleV() const { return rectScale_.y * scale_.y; }
  float GetMapOffsetU() const { return rectOffset_.x + translation_.x; }
  float GetMapOffsetV() const { return rectOffset_.y + translation_.y; }

  /// Larger is blurrier. Default 1.
  float GetMipBias() const { return mipBias_; }
  void SetMipBias(float bias) { mipBias_ = bias; }
  /// The filter setting, which materials read: see `kFilterOff`. Default 0.
  int32_t GetUserValue() const { return userValue_; }
  void SetUserValue(int32_t value) { userValue_ = value; }

  // ---- Colour key

  /// See `ColorKey`. Changing either key also sets `HasAlpha`, or for `ColorKey::kNone` clears it.
  void SetColorKey(uint32_t low, uint32_t high, int32_t softness);
  void ClearColorKey() { SetColorKey(ColorKey::kNone, ColorKey::kNone, 0); }
  /// Nothing unless both keys are set.
  std::optional<ColorKey> GetColorKey() const { return colorKey_.IsSet() ? std::optional(colorKey_) : std::nullopt; }

  // ---- Light texture

  /// Keeps a copy of `settings`. With `render` the texture also gets a 256 x 256 image of 32 bits, showing `picture` or
  /// else the generator's sphere. False, keeping the old pixels, when that image cannot be made.
  bool MakeLightTexture(const KLRLightTextureGenerator& settings, bool render = true,
                        const DibBitmap* picture = nullptr);
  bool HasLightGenerator() const { return lightGenerator_ != nullptr; }
  /// Copies the kept settings into `generator`; false when there are none.
  bool ShareLightGenerator(KLRLightTextureGenerator& generator) const;

 private:
  void SetImage(ComPtr<IRasterizer> image);
  void MarkMappingChanged();
  void SetScale(Point2 scale);
  void SetTranslation(Point2 translation);
  bool Resize(Point2 size, bool keep);
  bool LoadPixels(SurfaceDesc pixels, int32_t bitsPerPixel);
  bool Fill(const Point3& color);
  std::optional<Point3> GetFirstColor();
  bool CopyPixelsTo(Bytes descriptor);
  bool Shows(const KLRTexture& other) const;
  void UpdateFromSource();
  void ApplyPendingKey();
  SurfaceDesc TransformedView() const;

  ComPtr<KLRTexture> source_;
  Rect sourceRect_;
  ComPtr<IRasterizer> image_;
  SurfaceDesc surface_;  ///< Clear whenever it is not valid.
  uint64_t revision_ = 0;
  uint64_t announcedRevision_ = 0;

  Point2 scale_{1, 1};
  Point2 translation_;
  Rect imageRect_;
  Point2 rectScale_{1, 1};
  Point2 rectOffset_;
  float mipBias_ = 1;
  int32_t userValue_ = 0;

  ColorKey colorKey_;
  bool keyPending_ = false;
  std::unique_ptr<KLRLightTextureGenerator> lightGenerator_;
};

}  // namespace dioramix
