/*
 * Checks bitmaps from the raw pixel block up to painting in a window: row padding and memory
 * accounting in DibBitmap, the counted device context, channel probing, the BitmapSurface
 * interface built on top, and cursor loading. Many tests keep one object through several calls,
 * because what a repeated or refused Create does to the earlier pixels is part of what they check.
 */
#include "imaging/bitmap_surface.h"
#include "imaging/cursor_resource.h"
#include "imaging/pixel_format.h"
#include "imaging/window_dc.h"
#include "platform/window.h"
#include "test_image.h"

namespace dioramix::testing {
namespace {

using ::testing::ElementsAre;

// Rows are padded to whole groups of four bytes. Ten 8-bit pixels take 12 bytes, so three rows
// make 36, and the step is negative because the rows run bottom-up. At one bit, 33 pixels need 5
// bytes and get 8.
TEST(DibBitmap, PadsRowsAndAccountsForItsPixels) {
  const int64_t before = GetMemoryUsage().currentBytes;
  DibBitmap bitmap(10, 3, 8, false);
  EXPECT_EQ(bitmap.Surface().rowStep, -12);
  EXPECT_EQ(GetMemoryUsage().currentBytes, before + 36);
  EXPECT_TRUE(bitmap.Create(33, 1, 1, true));
  EXPECT_EQ(bitmap.Surface().pitch, 8u);
  EXPECT_TRUE(bitmap.Create(10, 1, DibBitmap::kScreenDepth, true));
  EXPECT_EQ(bitmap.Surface().pitch, 40u);

  // Besides negative, empty and odd-depth requests, this holds sizes that overflow: 32768 by 32768
  // at 32 bits needs 2^32 bytes, which wraps to 0 in 32-bit arithmetic. A refused Create also
  // frees the pixels held before, so the memory count returns to its start.
  const int32_t kRefused[][3] = {
      {-1, 1, 32}, {1, -1, 32}, {0, 4, 32}, {4, 4, 7}, {1 << 27, 1, 32}, {32768, 32768, 32}, {INT32_MAX, INT32_MAX, 8}};
  for (const auto& [width, height, depth] : kRefused) {
    EXPECT_FALSE(bitmap.Create(width, height, depth, true, true));
    EXPECT_FALSE(bitmap.IsValid());
    EXPECT_EQ(GetMemoryUsage().currentBytes, before);
  }
}

TEST(DibBitmap, CountsItsDeviceContext) {
  EXPECT_EQ(DibBitmap(2, 2, 32, true, false).GetDC(), nullptr);
  // Two GetDC calls share one context and need two releases. The first release leaves it usable,
  // so 0x123456 is written; after the second, the same pointer no longer changes the pixel, and a
  // third release is refused.
  DibBitmap bitmap(2, 2, 32, true, true);
  DeviceContext* dc = bitmap.GetDC();
  EXPECT_EQ(bitmap.GetDC(), dc);
  EXPECT_TRUE(bitmap.ReleaseDC());
  dc->SetPixel(1, 0, 0x123456);
  EXPECT_TRUE(bitmap.ReleaseDC());
  dc->SetPixel(1, 0, 0);
  EXPECT_FALSE(bitmap.ReleaseDC());
  EXPECT_EQ(bitmap.Surface().Row<uint32_t>(0)[1], 0x123456u);
}

// Row 1 from the top is stretched from two pixels to four. The ramp is inverted: 0 draws white and
// 0xF0 draws 255 - 240 = 15, or 0x0F. Clipping keeps the first pixel at 1, and a target of no
// width succeeds without drawing.
TEST(DibBitmap, DrawsRowsCountedFromTheTopThroughItsGrayRamp) {
  DibBitmap bitmap(2, 2, 8, false);
  bitmap.Surface().Row(1)[1] = 0xF0;
  Image32 page = Image32::Filled(4, 1, 1);
  DeviceContext dc(page);
  dc.SetClipRect(Rect{1, 0, 4, 1});
  EXPECT_TRUE(bitmap.Draw(dc, Rect{0, 0, 4, 1}, Rect{0, 1, 2, 2}));
  EXPECT_TRUE(bitmap.Draw(dc, Rect{1, 0, 1, 1}, {}));
  EXPECT_THAT(page.pixels, ElementsAre(1, 0xFFFFFF, 0x0F0F0F, 0x0F0F0F));
  EXPECT_FALSE(DibBitmap().Draw(dc, {}, {}));
}

TEST(DeviceContext, ProbesFindTheChannelBits) {
  EXPECT_EQ(ProbeScreenPixelFormat(), (ChannelBits{8, 8, 8}));
  for (const FormatCode code : {FormatCode::Rgb555, FormatCode::Rgb655, FormatCode::Rgb556, FormatCode::Rgb565}) {
    Image16 image = Image16::Filled(1, 1);
    // The descriptor is a copy that still points at the image's pixels, so the format code can
    // change without touching the image.
    SurfaceDesc surface = image;
    surface.formatCode = code;
    const DeviceContext dc(surface);
    EXPECT_EQ(FormatCodeOf({ProbeChannelBits(dc, 16), ProbeChannelBits(dc, 8), ProbeChannelBits(dc, 0)}), code);
    dc.SetPixel(0, 0, 0xFF00FF);
    EXPECT_EQ(dc.GetPixel(0, 0), 0xFF00FFu);
  }
}

TEST(BitmapSurface, CreatesKeepsAndDropsItsPixels) {
  const ComPtr<IRasterizer> image = MakeObject<BitmapSurface>();
  EXPECT_EQ(image->Lock(), IRasterizer::kNoBitmap);
  EXPECT_EQ(image->SetOffset(1, 1), IRasterizer::kNoBitmap);

  ASSERT_EQ(image->Create(100, 50, 0), kOk);
  // This mark survives the next Create, which asks for the same size at 32 bits: matching pixels
  // are kept, not cleared.
  image->GetSurfaceDesc()->Row<uint32_t>(0)[0] = 7;
  ASSERT_EQ(image->Create(100, 50, 32), kOk);
  ASSERT_EQ(image->GetDC(), kOk);
  EXPECT_EQ(image->GetHDC()->GetPixel(0, 0), 7u);

  ASSERT_EQ(image->Create(64, 64, 8), kOk);
  EXPECT_EQ(image->GetHDC(), nullptr);
  EXPECT_FALSE(image->GetSurfaceDesc()->topDown);
  EXPECT_EQ(image->GetDC(), IRasterizer::kNoDeviceContext);
  ASSERT_EQ(image->Create(8, 8, 8, IRasterizer::kTopDown), kOk);
  EXPECT_TRUE(image->GetSurfaceDesc()->topDown);

  // A failed Create does not fall back on the old bitmap; the descriptor and the rectangle are
  // gone as well.
  EXPECT_EQ(image->Create(-8, 8, 32), IRasterizer::kNoBitmap);
  EXPECT_EQ(image->GetSurfaceDesc(), nullptr);
  EXPECT_EQ(image->GetRect(), Rect{});
  EXPECT_EQ(Query<IRasterizer>(Query<IDibAttach>(image)), image);
  EXPECT_FALSE(MakeSurfaceFromDib(std::make_unique<DibBitmap>()));
}

TEST(BitmapSurface, PaintsItsRectangleAtTheOffset) {
  const ComPtr<IRasterizer> image = MakeSurfaceFromDib(DibBitmap::Make(3, 1, 32, true));
  std::copy_n(std::begin({5u, 6u, 7u}), 3, image->GetSurfaceDesc()->Row<uint32_t>(0));
  // The rectangle picks columns 1 and 2, and the offset is added to their own position: column 1
  // lands in column 2 of the second row. That puts 6 and 7 at the end of the eight window pixels
  // read below.
  image->SetRect({1, 0, 3, 1});
  image->SetOffset(1, 1);

  const WindowHandle window = WindowCreate({.area = {0, 0, 4, 2}});
  EXPECT_EQ(image->PaintToWindow(window), kOk);
  const WindowDC dc(window);
  const uint32_t* pixels = dc.Surface().Row<uint32_t>(0);
  EXPECT_THAT(std::vector(pixels, pixels + 8), ElementsAre(0, 0, 0, 0, 0, 0, 6, 7));
  WindowDestroy(window);
}

// Cursor 1 exists in the module but is still refused, because cursor 2 already fills the slot.
TEST(LoadCursorFromModule, FillsOnlyAnEmptySlot) {
  const CursorResource module[] = {{1, std::make_shared<Cursor>()}, {2, std::make_shared<Cursor>()}};
  CursorHandle slot;
  EXPECT_FALSE(LoadCursorFromModule(module, 3, slot));
  EXPECT_TRUE(LoadCursorFromModule(module, 2, slot));
  EXPECT_FALSE(LoadCursorFromModule(module, 1, slot));
  EXPECT_EQ(slot, module[1].cursor);
}

}  // namespace
}  // namespace dioramix::testing
