/*
 * Follows text from its bytes to coverage masks: decoding by charset, reduction of oversampled
 * drawing, line breaking on a device context, and the finished bitmap from RenderTextToBitmap.
 * Render copies a bitmap into plain values, so tests can compare sizes, ink bounds and amounts of
 * ink instead of fixed glyph shapes. That leaves room for small differences in glyph outlines,
 * while mask sizes and limits are checked exactly.
 */
#include <cmath>
#include <numeric>

#include "imaging/aa_text_renderer.h"
#include "imaging/gdi_canvas.h"
#include "imaging/text_bitmap.h"
#include "platform/fonts.h"
#include "test_image.h"

namespace dioramix::testing {
namespace {

using ::testing::ElementsAre;

constexpr TextStyle kArial{.size = 20, .face = "Arial"};

struct Rendered {
  Rect bounds;
  Rect ink;
  std::vector<uint8_t> coverage;

  // Sums the coverage, which lets tests compare how heavy two renderings are.
  int32_t Amount() const { return std::accumulate(coverage.begin(), coverage.end(), 0); }
};

// Refused text gives an empty Rendered. The coverage is copied because the surface belongs to
// `image`, which is released on return.
Rendered Render(std::string_view text, const TextStyle& style) {
  const ComPtr<IRasterizer> image = RenderTextToBitmap(text, style);
  if (!image) return {};
  const SurfaceDesc& mask = *image->GetSurfaceDesc();
  return {mask.GetBounds(), InkBounds(mask), {mask.bits, mask.bits + mask.pitch * mask.height}};
}

// Changes one field of kArial. Field is deduced from both arguments, so the value needs the exact
// type of the field: 11.0f for a size, not 11.
template <class Field>
TextStyle With(Field TextStyle::*field, Field value) {
  TextStyle style = kArial;
  style.*field = value;
  return style;
}

TEST(DecodeText, TakesUtf8OrElseTheCodePageAndCutsBetweenCharacters) {
  // Valid UTF-8 takes precedence, so the Greek charset has no effect here.
  EXPECT_EQ(DecodeText("a\xD0\x96\xF0\x9F\x98\x80", Charset::Greek), U"a\u0416\U0001F600");
  // The limit counts bytes. Two bytes would split the second character, so it is dropped whole.
  EXPECT_EQ(DecodeText("a\xD0\x96", Charset::Ansi, 2), U"a");
  EXPECT_EQ(DecodeText("\x80\xE9\x81!", Charset::Ansi), U"\u20AC\u00E9\uFFFD!");
  EXPECT_EQ(DecodeText("\xC0\xAF", Charset::Ansi), U"\u00C0\u00AF");  // An overlong form is not UTF-8.
  EXPECT_EQ(DecodeText("\xC6", CharsetFromName("Russian")), U"\u0416");
  // Three bytes hold one double-byte character and a lone lead byte, which is dropped. The trail
  // byte 0x5C is also the ASCII backslash, so bytes cannot be examined one by one.
  EXPECT_EQ(DecodeText("\x95\x5C\x95\x5C", CharsetFromName("Japanese"), 3), U"\u8868");
  EXPECT_EQ(CharsetFromName("ChineseSimplified"), static_cast<Charset>(134));
  EXPECT_EQ(CharsetFromName("chinesesimplified"), Charset::Ansi);
}

TEST(AATextRenderer, ReducesSamplesToCoverage) {
  AATextRenderer renderer;
  EXPECT_EQ(renderer.BuildMask(), AATextRenderer::kNoCanvas);
  DeviceContext* dc = renderer.Begin(3, 1);
  // The canvas has 4 by 4 samples for each mask pixel, and the requested 3 by 1 has been rounded
  // up to 4 by 2.
  ASSERT_EQ(renderer.GetCanvasRect(), Rect::FromSize(16, 8));
  // Sets sample columns 0 to 5 of the first four rows: all 16 samples of mask pixel 0 and 8 of
  // pixel 1. The single sample below belongs to mask pixel (3, 1).
  for (int32_t i = 0; i < 24; ++i) dc->SetPixel(i / 4, i % 4, 0xFFFFFF);
  dc->SetPixel(15, 7, 0xFFFFFF);
  EXPECT_TRUE(renderer.EndDraw());

  Image8 mask = Image8::Filled(5, 2, 9);
  const SurfaceDesc whole = mask, narrow = whole.SubRect({0, 0, 3, 2});
  EXPECT_EQ(renderer.BuildMask(&narrow), AATextRenderer::kWrongSize);
  EXPECT_EQ(renderer.BuildMask(&whole), kOk);
  // Coverage is not linear: 8 of 16 samples give 101 and one gives 10. The spare fifth column is
  // cleared from 9 to 0, while a mask of three columns is refused.
  EXPECT_THAT(mask.pixels, ElementsAre(255, 101, 0, 0, 0, 0, 0, 0, 10, 0));
}

TEST(GdiCanvas, BreaksLinesByItsModeAndRestoresTheTools) {
  Image8 page = Image8::Filled(100, 100);
  DeviceContext dc(page);
  dc.pen.color = 5;
  {
    GdiCanvas canvas(dc);
    canvas.SetColor(1);
    canvas.SetColor(0);  // Black is the highest value of the grey ramp.
    ASSERT_TRUE(canvas.SetFont({.face = "Courier", .points = 12}));
    EXPECT_EQ(canvas.GetTextExtent(U"HHHHHHHHHH"), 96u);
    const auto linesOf = [&](LineMode mode, std::u32string_view text) {
      page.pixels.assign(page.pixels.size(), 0);
      canvas.SetLineMode(mode);
      EXPECT_TRUE(canvas.DrawTextFit({0, 0, 40, 100}, text));
      EXPECT_LE(InkBounds(page).right, 40);
      // Converts the lowest ink row to a line count: ink that ends within the third line gives 2 +
      // 1 = 3. This works because H does not reach the bottom of its line.
      return InkBounds(page).bottom / dc.font->GetLineHeight() + 1;
    };
    // Ten letters take 96 pixels, so four fit into 40 and nine need three lines. LineMode::Whole
    // keeps them on one line and cuts them at the edge.
    EXPECT_EQ(linesOf(LineMode::CutByWidth, U"HHHHHHHHH"), 3);
    EXPECT_EQ(linesOf(LineMode::Whole, U"HHHHHHHHH"), 1);
    // A lone \r, a \r\n pair and a lone \n each count as one break.
    EXPECT_EQ(linesOf(LineMode::Whole, U"H\rH\r\nH\nH"), 4);
    EXPECT_TRUE(canvas.DrawTextFit({0, 0, 0, 100}, U"no room"));
    EXPECT_FALSE(canvas.DrawTextFit({0, 0, 40, 100}, U""));
  }
  EXPECT_EQ(dc.pen.color, 5u);
  EXPECT_EQ(dc.font, nullptr);
}

TEST(RenderTextToBitmap, SizesTheMaskByLines) {
  EXPECT_EQ(Render("Hello", {.size = 10}).bounds.bottom, 12);
  // The text holds a backslash followed by a letter, not a control character. Three lines at 1.2
  // times the size make 39.6, which is rounded up to 40.
  EXPECT_EQ(Render("a\\nb\\rc", With(&TextStyle::size, 11.0f)).bounds.bottom, 40);
  const Rendered two = Render("Hello\\nHello", kArial);
  EXPECT_EQ(two.bounds, Rect::FromSize(Render("Hello", kArial).bounds.right, 48));
  EXPECT_GT(two.ink.bottom, 30);
  EXPECT_EQ(Render("Hello\\n", kArial).bounds.right, two.bounds.right - 10);
  EXPECT_LT(Render("Hello\\nHello", With(&TextStyle::charset, Charset::Russian)).ink.bottom, 24);
  // Text is cut after 254 bytes, so the longer string gives the same mask.
  EXPECT_EQ(Render(std::string(300, 'x'), kArial).coverage, Render(std::string(254, 'x'), kArial).coverage);
}

TEST(RenderTextToBitmap, Aligns) {
  for (const Charset charset : {Charset::Ansi, Charset::Greek}) {
    const auto margins = [charset](TextAlignment alignment) {
      const Rendered text = Render("HHH", {.size = 20, .face = "Arial", .alignment = alignment, .charset = charset});
      // Returns the empty space left and right of the ink; the small tolerances below allow for
      // the side bearings of the glyphs.
      return std::pair(text.ink.left, text.bounds.right - text.ink.right);
    };
    EXPECT_LE(margins(TextAlignment::Left).first, 2);
    EXPECT_LE(margins(TextAlignment::Right).second, 2);
    EXPECT_NEAR(margins(TextAlignment::Center).first, margins(TextAlignment::Center).second, 1);
  }
}

TEST(RenderTextToBitmap, AppliesStylesOnlyWithAFace) {
  const Rendered plain = Render("HIH", kArial);
  EXPECT_NEAR(plain.ink.Height(), 13, 1);
  EXPECT_GT(Render("HIH", With(&TextStyle::bold, true)).Amount(), plain.Amount() * 5 / 4);
  EXPECT_GT(Render("I", With(&TextStyle::italic, true)).ink.Width(), Render("I", kArial).ink.Width());
  EXPECT_GT(Render("HIH", With(&TextStyle::underline, true)).ink.bottom, plain.ink.bottom);
  // Spaces leave no ink of their own, so the bounds are those of the strike-out line alone.
  const Rect stroke = Render("   ", With(&TextStyle::strikeOut, true)).ink;
  EXPECT_TRUE(stroke.top > plain.ink.top && stroke.bottom < plain.ink.bottom);
  // Without a face the bold flag is ignored, and the result equals regular Times.
  EXPECT_EQ(Render("HIH", {.size = 20, .bold = true}).coverage, Render("HIH", {.size = 20, .face = "Times"}).coverage);
}

TEST(RenderTextToBitmap, GivesNothingForUnusableInput) {
  EXPECT_FALSE(RenderTextToBitmap("", kArial));
  for (const float size : {0.0f, 0.5f, -3.0f, 1e9f, INFINITY, NAN})
    EXPECT_FALSE(RenderTextToBitmap("x", {.size = size}));
  // The size alone is accepted, but 254 wide letters make the mask too large.
  EXPECT_FALSE(RenderTextToBitmap(std::string(254, 'W'), {.size = 2000}));
}

TEST(RenderTextToBitmap, TellsATextTooLargeFromOtherRefusals) {
  // 2048 is the largest accepted size. NaN and sizes below 1 are refused too, but do not count as
  // too large, whereas infinity does.
  const struct {
    std::string text;
    float size;
    bool tooLarge;
  } cases[] = {
      {"x", 0.0f, false},   {"x", 0.5f, false},    {"x", -3.0f, false},
      {"x", NAN, false},    {"x", 1e9f, true},     {"x", INFINITY, true},
      {"x", 2049.0f, true}, {"x", 2048.0f, false}, {std::string(254, 'W'), 2000.0f, true},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(IsTextTooLarge(test.text, {.size = test.size}), test.tooLarge) << test.text << " " << test.size;
  }
}

}  // namespace
}  // namespace dioramix::testing
