/*
 * Paints the edges of a text in two colours. The text is rendered to a coverage bitmap, each pixel
 * is compared with the one two up and two to the left, and the differences become a mask through
 * which a colour is filled, once for each direction. Tick has this done for the targets that are
 * stale, and changed_ carries a new setting over to the first tick that finds a target with
 * pixels.
 */
#include "media/emboss_animator.h"

#include <algorithm>

#include "imaging/dib_bitmap.h"
#include "imaging/pixel_canvas.h"
#include "imaging/text_bitmap.h"

namespace dioramix {
namespace {

/// In pixels: how far up and to the left the neighbour lies, and the border in which no edge is found.
constexpr int32_t kRelief = 2;

enum class Edge { UpperLeft, LowerRight };

/// Writes how much more, or less, each pixel of `text` is covered than its neighbour. The border is left alone.
void FindEdges(const SurfaceDesc& text, Edge edge, const SurfaceDesc& mask) {
  // With a coverage of 200 beside a neighbour of 50, UpperLeft gives 150, and LowerRight gives
  // -150, cut to 0. So a pixel lies on one kind of edge at most.
  const int32_t sign = edge == Edge::UpperLeft ? 1 : -1;
  for (int32_t y = kRelief; y < text.height - kRelief; ++y) {
    const uint8_t* row = text.Row(y);
    const uint8_t* above = text.Row(y - kRelief);
    uint8_t* out = mask.Row(y);
    for (int32_t x = kRelief; x < text.width - kRelief; ++x) {
      out[x] = static_cast<uint8_t>(std::max(sign * (row[x] - above[x - kRelief]), 0));
    }
  }
}

}  // namespace

PropertyRows KLREmbossAnimator::Properties() {
  return {Row::Text("estr"_cc, &Self::GetText, &Self::SetText).Unlisted()};
}

IKLRComponent* KLREmbossAnimator::GetInterfaceById(FourCC code) {
  return code == "iemb"_cc ? this : Component::GetInterfaceById(code);
}

void KLREmbossAnimator::ClearChildren() {
  text_.clear();
  font_.clear();
  background_.Reset();
  changed_ = true;
  Base::ClearChildren();
}

bool KLREmbossAnimator::Tick(IRasterDevice* device, float parentTime) {
  if (IsStopped()) return false;
  SetFlag(TimeFlag::Animated, true);
  const bool drawn = DrawTargets();
  // If no target had pixels the change stays pending.
  if (drawn) changed_ = false;
  return Base::Tick(device, parentTime) || drawn;
}

SurfaceDesc KLREmbossAnimator::ViewOf(KLRTexture& texture) const {
  const SurfaceDesc* pixels = texture.GetSurfaceDesc();
  if (!pixels) return {};
  return TestFlag(EmbossFlag::UpsideDown) && texture.TestFlag(TextureFlag::UpsideDown) ? pixels->Flipped() : *pixels;
}

bool KLREmbossAnimator::DrawTargets() {
  // Read before the loop, which clears the background's dirty flag at the first target it draws.
  const bool allStale = changed_ || (background_ && background_->IsDirty());
  const SurfaceDesc tile = background_ ? ViewOf(*background_) : SurfaceDesc{};
  SurfaceDesc composed;  // The latest target that was tiled and embossed.
  bool drawn = false;

  for (int32_t i = 0; i < GetTargetCount(); ++i) {
    KLRTexture* texture = GetTargetAs<KLRTexture>(i);
    if (!texture || !(allStale || texture->IsDirty())) continue;
    const SurfaceDesc surface = ViewOf(*texture);
    if (!surface.valid) continue;

    if (background_) background_->SetDirty(false);
    if (!background_) {
      DrawEmbossedText(surface);
    } else if (composed.valid && composed.SameSize(surface)) {
      PixelCanvas().Blit(surface, {}, composed, {});
    } else {
      TileSurface(surface, tile);
      DrawEmbossedText(surface);
      composed = surface;
    }
    texture->SetDirty(true);
    drawn = true;
  }
  return drawn;
}

void KLREmbossAnimator::DrawEmbossedText(const SurfaceDesc& surface) const {
  const ComPtr<IRasterizer> bitmap =
      RenderTextToBitmap(text_.empty() ? " " : GetText(), {.size = size_, .face = font_});
  const SurfaceDesc* text = bitmap ? bitmap->GetSurfaceDesc() : nullptr;
  if (!text) return;
  const DibBitmap mask(text->width, text->height, /*bitsPerPixel=*/8, /*topDown=*/true);
  if (!mask.IsValid()) return;

  // A text 100 wide on a surface of 256 starts at 128 - 50 = 78; one 300 wide starts at -22, and
  // is cut to the surface below.
  const Point centered{surface.width / 2 - text->width / 2, surface.height / 2 - text->height / 2};
  const Point corner = centered_ ? centered : position_;
  const Rect place = text->GetBounds().Translated(corner.x, corner.y);
  const Rect shown = place.Intersection(surface.GetBounds());
  if (shown.IsEmpty()) return;

  const SurfaceDesc wholeMask = TestFlag(EmbossFlag::UpsideDown) ? mask.Surface().Flipped() : mask.Surface();
  // Back in the mask's own coordinates: a corner at x = -22 makes the visible part start at column
  // 22.
  const SurfaceDesc shownMask = wholeMask.SubRect(shown.Translated(-corner.x, -corner.y));
  const auto paint = [&](Edge edge, uint32_t color) {
    // Both passes share the mask. The second overwrites all that the first wrote, zeros included.
    FindEdges(*text, edge, mask.Surface());
    PixelCanvas().FillMask(surface.SubRect(shown), {}, shownMask, {}, color);
  };
  paint(swap_ ? Edge::LowerRight : Edge::UpperLeft, colorA_);
  paint(swap_ ? Edge::UpperLeft : Edge::LowerRight, colorB_);
}

}  // namespace dioramix
