/*
 * Opens fonts by request and measures the text they draw, reducing the reported spans to one box
 * of ink. The checks compare such boxes with each other or with the font's metrics, so they need
 * no stored pictures. They cover the choice of a substitute face, refused requests, the baseline,
 * clipping, rotation and stretching.
 */
#include "platform/fonts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace dioramix {
namespace {

Rect InkOf(const FontRequest& request, std::u32string_view text, const Rect& clip = {-999, -999, 999, 999}) {
  std::optional<Rect> ink;
  Font::Open(request)->Draw(text, 0, 0, clip, [&](const InkSpan& span) {
    const Rect run{span.x, span.y, span.x + span.length, span.y + 1};
    // The first span starts the box, so that only ink decides its extent. Text that leaves no ink
    // gives an empty rectangle.
    if (!ink) ink = run;
    ink->Union(run);
  });
  return ink.value_or(Rect{});
}

TEST(Font, FindsAStandInForAnyFace) {
  EXPECT_EQ(Font::Open({.face = "Arial"})->GetFamily(), "Liberation Sans");
  // Punctuation in a face name must not keep a substitute from being found.
  EXPECT_FALSE(InkOf({.face = "No Such Face:-,"}, U"x").IsEmpty());
  const auto fixed = Font::Open({.face = "No Such Face", .fixedPitch = true});
  EXPECT_EQ(fixed->GetAdvance(U'i'), fixed->GetAdvance(U'W'));
}

// Under ctest, tests/fonts.conf hides every font but the project's own, whatever else the machine holds.
TEST(Font, SeesOnlyTheFontsThatTheProjectInstalls) {
  const struct {
    const char* asked;
    const char* found;
  } cases[] = {{"Times", "Liberation Serif"},
               {"Helvetica", "Liberation Sans"},
               {"Courier", "Liberation Mono"},
               {"Nimbus Sans", "Liberation"},
               {"DejaVu Sans", "Liberation"}};
  for (const auto& [asked, found] : cases) {
    const auto font = Font::Open({.face = asked});
    // Stops here when no font is found, since the next line dereferences it.
    ASSERT_TRUE(font) << "tests/fonts.conf lets no font through";
    EXPECT_TRUE(font->GetFamily().starts_with(found)) << asked << " found " << font->GetFamily();
  }
}

TEST(Font, RefusesUnusableRequests) {
  EXPECT_FALSE(Font::Open({.pixelSize = 0}));
  EXPECT_FALSE(Font::Open({.pixelSize = INT32_MAX}));
  EXPECT_FALSE(Font::Open({.averageWidth = -1}));
  EXPECT_FALSE(Font::Open({.angle = NAN}));
}

TEST(Font, StandsOnTheBaselineAndKeepsInsideTheClip) {
  const FontRequest request{.face = "Arial", .pixelSize = 100};
  const Rect ink = InkOf(request, U"HH");
  // Text is placed by the top of its line, so the baseline, on which an H stands, lies one ascent
  // below 0.
  EXPECT_EQ(ink.bottom, Font::Open(request)->GetAscent());
  EXPECT_NEAR(ink.Height(), 69, 1);
  EXPECT_EQ(InkOf(request, U"H\rH"), ink);
  // Each side of this clip cuts through a letter, so the ink must fill it to the edge and not pass
  // it.
  EXPECT_EQ(InkOf(request, U"HH", {12, 30, 85, 70}), (Rect{12, 30, 85, 70}));
}

TEST(Font, TurnsAndStretches) {
  const Rect level = InkOf({.face = "Arial", .pixelSize = 40, .underline = true}, U"HHH");
  const Rect upright = InkOf({.face = "Arial", .pixelSize = 40, .angle = 90, .underline = true}, U"HHH");
  // A quarter turn anticlockwise about the drawing origin takes (x, y) to (y, -x): the right end
  // becomes the top, and the underline below the text becomes the right side.
  EXPECT_NEAR(upright.top, -level.right, 1);
  EXPECT_NEAR(upright.right, level.bottom, 1);
  EXPECT_NEAR(InkOf({.face = "Arial", .averageWidth = 40}, U"HHH").right,
              2 * InkOf({.face = "Arial", .averageWidth = 20}, U"HHH").right, 2);
}

}  // namespace
}  // namespace dioramix
