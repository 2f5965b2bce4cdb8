/*
 * Draws embossed text onto plain grey textures and examines the pixels. MakeTexture and MakeEmboss
 * give the starting state, a running animator with the letter L at size 64, and PixelsOf copies a
 * surface so that pictures can be compared whole. The cases cover the two edge colours, clipping,
 * redrawing after changes of text, font and background, and the flags that turn the picture over.
 */
#include "media/emboss_animator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "imaging/pixel_canvas.h"

namespace dioramix {
namespace {

constexpr uint32_t kGray = 0xFF808080, kBlack = 0xFF000000, kWhite = 0xFFFFFFFF;

ComPtr<KLRTexture> MakeTexture(int32_t side, uint32_t color = kGray) {
  const auto texture = MakeObject<KLRTexture>();
  texture->CreateImage(side, side, 32);
  // An empty rectangle stands for the whole surface.
  PixelCanvas().FillRect(*texture->GetSurfaceDesc(), {}, color);
  return texture;
}

ComPtr<KLREmbossAnimator> MakeEmboss(const std::vector<KLRTexture*>& targets) {
  const auto emboss = MakeObject<KLREmbossAnimator>();
  for (KLRTexture* target : targets) emboss->AddTarget(target, 0);
  emboss->SetTextValue("estr"_cc, "L");
  emboss->SetSize(64);
  emboss->SetRunning(true);
  return emboss;
}

// Goes row by row through Row, so padding at the end of a row is not compared.
std::vector<uint32_t> PixelsOf(const SurfaceDesc& surface) {
  std::vector<uint32_t> pixels;
  for (int32_t y = 0; y < surface.height; ++y) {
    pixels.insert(pixels.end(), surface.Row<uint32_t>(y), surface.Row<uint32_t>(y) + surface.width);
  }
  return pixels;
}

/// Whether the first strong dark pixel of a row through the letter's stem lies left of the first strong light one.
bool IsDarkOnTheLeft(KLRTexture& texture) {
  const uint32_t* row = texture.GetSurfaceDesc()->Row<uint32_t>(35);
  const uint32_t* end = row + texture.GetWidth();
  // Both limits are far from the grey of 0x80, so the blended pixels along an edge count as
  // neither dark nor light.
  const uint32_t* dark = std::find_if(row, end, [](uint32_t pixel) { return RedOf(pixel) < 0x20; });
  const uint32_t* light = std::find_if(row, end, [](uint32_t pixel) { return RedOf(pixel) > 0xE0; });
  EXPECT_TRUE(dark != end && light != end);
  return dark < light;
}

TEST(Emboss, PaintsOppositeEdgesInItsTwoColors) {
  for (const bool swap : {false, true}) {
    const auto texture = MakeTexture(128);
    const auto emboss = MakeEmboss({texture.Get()});
    emboss->SetSwap(swap);
    EXPECT_TRUE(emboss->Tick(nullptr, 0));
    // The dark edge is on the left by default, and swapping exchanges the two colours.
    EXPECT_EQ(IsDarkOnTheLeft(*texture), !swap);
  }
}

TEST(Emboss, TextThatCrossesAnEdgeIsCutThere) {
  const auto large = MakeTexture(128);
  const auto small = MakeTexture(32);
  const auto emboss = MakeEmboss({large.Get(), small.Get()});
  emboss->SetText("Wide");
  emboss->SetCentered(true);
  emboss->Tick(nullptr, 0);
  const std::vector<uint32_t> cut = PixelsOf(*small->GetSurfaceDesc());
  // Centred text has the same middle on both targets. The small one therefore matches the central
  // 32 pixels of the large one, from (128 - 32) / 2 = 48 to 80.
  EXPECT_EQ(cut, PixelsOf(large->GetSurfaceDesc()->SubRect({48, 48, 80, 80})));
  // Keeps the comparison above from passing on two pieces of empty background.
  EXPECT_NE(cut, std::vector(32 * 32, kGray));

  emboss->SetCentered(false);
  // The text is now far outside, and adding its size to the largest int32_t would overflow. Tick
  // still counts as a draw but leaves the earlier pixels.
  emboss->SetTextPosition({std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()});
  EXPECT_TRUE(emboss->Tick(nullptr, 0));
  EXPECT_EQ(PixelsOf(*small->GetSurfaceDesc()), cut);
}

TEST(Emboss, DrawsOnlyAfterAChangeAndEveryTargetSeesTheBackgrounds) {
  const ComPtr<KLRTexture> targets[] = {MakeTexture(128), MakeTexture(128), MakeTexture(64)};
  const auto emboss = MakeEmboss({targets[0].Get(), targets[1].Get(), targets[2].Get()});
  // With a background the targets are painted over, so earlier drawings do not show through.
  emboss->SetBackground(MakeTexture(8, kBlack).Get());
  const auto draws = [&] {
    const bool drawn = emboss->Tick(nullptr, 0);
    // Only the targets are reset here. The background's mark is left for the animator to clear,
    // which the second of two calls in a row checks.
    for (const auto& target : targets) target->SetDirty(false);
    return drawn;
  };
  EXPECT_TRUE(draws());
  // MakeEmboss has already set this text, and setting it again is not a change.
  emboss->SetText("L");
  emboss->SetFont("");
  EXPECT_FALSE(draws());
  emboss->SetFont("Arial");
  EXPECT_TRUE(draws());

  PixelCanvas().FillRect(*emboss->GetBackground()->GetSurfaceDesc(), {}, kWhite);
  // Painting the pixels directly does not tell the animator anything; this mark does.
  emboss->GetBackground()->SetDirty(true);
  EXPECT_TRUE(draws());
  EXPECT_FALSE(draws());
  // The mark may be cleared only after the last target is drawn. Cleared after the first, it would
  // leave the others with the old black.
  for (const auto& target : targets) EXPECT_EQ(PixelsOf(*target->GetSurfaceDesc()).back(), kWhite);
  EXPECT_EQ(PixelsOf(*targets[0]->GetSurfaceDesc()), PixelsOf(*targets[1]->GetSurfaceDesc()));
}

TEST(Emboss, OldScenesTurnTheTextOverUnlessTheTextureIsTurnedOverToo) {
  const auto drawn = [](bool oldScene, bool turnedTexture) {
    const auto texture = MakeTexture(128);
    texture->SetFlag(TextureFlag::UpsideDown, turnedTexture);
    const auto emboss = MakeEmboss({texture.Get()});
    emboss->SetFlag(EmbossFlag::UpsideDown, oldScene);
    emboss->SetSize(60);  // An even height, which centres symmetrically.
    emboss->SetCentered(true);
    emboss->Tick(nullptr, 0);
    return texture;
  };
  const std::vector<uint32_t> upright = PixelsOf(*drawn(false, false)->GetSurfaceDesc());
  // The texture's flag has no effect on its own. It only cancels the animator's flag, as the last
  // line checks.
  EXPECT_EQ(PixelsOf(*drawn(false, true)->GetSurfaceDesc()), upright);
  EXPECT_EQ(PixelsOf(drawn(true, false)->GetSurfaceDesc()->Flipped()), upright);
  EXPECT_EQ(PixelsOf(*drawn(true, true)->GetSurfaceDesc()), upright);
}

}  // namespace
}  // namespace dioramix
