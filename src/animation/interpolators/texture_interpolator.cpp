/*
 * Cross-fades two pictures by drawing the first opaque and the second over it, ever less
 * transparent. Update picks the pictures and SetTarget the texture to draw into. Interpolate then
 * draws into that texture or into the work texture, and ApplyValue has something to copy only in
 * the second case.
 */
#include "animation/interpolators/texture_interpolator.h"

#include "animation/keys/texture_key.h"
#include "imaging/pixel_canvas.h"

namespace dioramix {
namespace {

constexpr int32_t kBlendBitsPerPixel = 32;
constexpr bool kSmooth = true;

KLRTexture* PictureOf(KLRKey& key) { return key.AsTexture() ? key.AsTexture()->GetTexture() : nullptr; }

KLRTexture* DrawableTextureOf(IKLRComponent* object) {
  KLRTexture* texture = TextureOf(object);
  return texture && texture->GetImage() && texture->GetSurfaceDesc() ? texture : nullptr;
}

/// The pixels of `texture`, in the row order of `reader`.
SurfaceDesc InRowOrderOf(const KLRTexture& reader, const KLRTexture& texture, const SurfaceDesc& pixels) {
  // Only a difference between the two flags matters: two upside-down textures need no flip.
  const bool sameOrder = reader.TestFlag(TextureFlag::UpsideDown) == texture.TestFlag(TextureFlag::UpsideDown);
  return sameOrder ? pixels : pixels.Flipped();
}

}  // namespace

void KLRTxtInterpolator::Update(const Segment& segment) {
  start_ = PictureOf(*segment.Entry(0).key);
  end_ = PictureOf(*segment.Entry(1).key);
  // On the last segment both entries are the same key, so Interpolate can leave out the second
  // drawing.
  isLast_ = segment.IsLast();
}

void KLRTxtInterpolator::SetTarget(IKLRComponent* target) { target_ = DrawableTextureOf(target); }

bool KLRTxtInterpolator::Interpolate(Bytes, PropertyTypeCode type, float parameter) {
  const SurfaceDesc* start = start_ ? start_->GetSurfaceDesc() : nullptr;
  const SurfaceDesc* end = end_ ? end_->GetSurfaceDesc() : nullptr;
  if (type != property_type::kPointer || !start || !end) return false;

  KLRTexture& blend = target_ ? *target_ : *work_;
  // Pictures of 64x32 and 32x128 give a blend of 64x128.
  if (!blend.CreateImage(std::max(start->width, end->width), std::max(start->height, end->height),
                         kBlendBitsPerPixel)) {
    return false;
  }
  // At parameter 0.25 the end picture is drawn with transparency 0.75. If the first drawing fails,
  // the second is not tried.
  const bool drawn = Draw(blend, *start_, 0) && (isLast_ || Draw(blend, *end_, 1 - parameter));
  // Marked even when a drawing failed, since the image has been set up anew and may be partly
  // drawn.
  blend.SetDirty(true);
  return drawn;
}

bool KLRTxtInterpolator::Draw(KLRTexture& destination, KLRTexture& picture, float transparency) const {
  const SurfaceDesc* to = destination.GetSurfaceDesc();
  const SurfaceDesc* from = picture.GetSurfaceDesc();
  if (!to || !from) return false;

  const PixelCanvas canvas{.transparency = transparency};
  // With the flag, no rectangles are given and the rows are matched. Without it, each texture's
  // image rectangle is used and the row orders are not compared.
  if (TestFlag(InterpolatorFlag::HonorRowOrder)) {
    return canvas.Blit(*to, {}, InRowOrderOf(destination, picture, *from), {}, kSmooth);
  }
  return canvas.Blit(*to, destination.GetImageRect(), *from, picture.GetImageRect(), kSmooth);
}

bool KLRTxtInterpolator::ApplyValue(IKLRComponent& target, FourCC id, ConstBytes, PropertyTypeCode type) {
  if (type != property_type::kPointer) return false;
  KLRTexture* texture = target_ ? nullptr : DrawableTextureOf(&target);
  // With a target of its own the picture is already in place, and an object that is no drawable
  // texture counts as done, not as failed.
  if (!texture) return true;

  // Any other type of property would take the descriptor's addresses for its data.
  const SurfaceDesc* blend = work_->GetSurfaceDesc();
  if (!blend || target.GetPropertyType(id) != property_type::kBitmap) return false;

  texture->SetDirty(true);
  const bool reorders = TestFlag(InterpolatorFlag::HonorRowOrder);
  // Drawing goes into the image that the target already has, whereas SetValue below hands over the
  // whole descriptor.
  if (id == "pixl"_cc && !reorders) return Draw(*texture, *work_, 0);

  // 'pixr' would go on showing the work texture's pixels after they are freed, so it gets a copy too.
  return target.SetValue(id == "pixr"_cc ? "pixl"_cc : id, reorders ? InRowOrderOf(*texture, *work_, *blend) : *blend);
}

void KLRTxtInterpolator::ReleaseLinks() {
  // The work texture is kept, because Interpolate and ApplyValue use it without testing for null.
  start_.Reset();
  end_.Reset();
  target_.Reset();
  KLRInterpolator::ReleaseLinks();
}

}  // namespace dioramix
