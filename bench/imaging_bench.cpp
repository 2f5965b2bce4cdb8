// Blends and scaled blits beside pixman, and how the blurs' cost depends on their radius.

#include <pixman.h>

#include <memory>
#include <random>
#include <span>

#include "comparison.h"
#include "imaging/dib_bitmap.h"
#include "imaging/exp_blur.h"

namespace dioramix::bench {
namespace {

constexpr int32_t kWidth = 1280;
constexpr int32_t kHeight = 720;
constexpr float kSmallRadius = 4;
constexpr float kLargeRadius = 64;

// The generator starts from its default seed each time, so runs are repeatable and two images of
// equal size and depth start with equal bytes.
std::unique_ptr<DibBitmap> Noise(int32_t width, int32_t height, int32_t bitsPerPixel) {
  std::unique_ptr<DibBitmap> bitmap = DibBitmap::Make(width, height, bitsPerPixel, true);
  std::mt19937 random;
  const SurfaceDesc& surface = bitmap->Surface();
  // Covers whole rows by pitch, including any padding. The product is formed in `size_t`.
  for (uint8_t& byte : std::span(surface.bits, size_t{surface.pitch} * height)) byte = static_cast<uint8_t>(random());
  return bitmap;
}

/// The same pixels for both libraries.
struct SharedImage {
  SharedImage(int32_t width, int32_t height)
      : bitmap(Noise(width, height, 32)),
        ours(bitmap->Surface()),
        peers(pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, ours.Row<uint32_t>(0),
                                       static_cast<int>(ours.pitch)),
              pixman_image_unref) {}

  // The order of these members matters: `ours` describes the bitmap's pixels, and `peers` wraps
  // the same memory without owning it. Destruction runs backwards, so the pixman image goes before
  // its pixels.
  std::unique_ptr<DibBitmap> bitmap;
  SurfaceDesc ours;
  std::unique_ptr<pixman_image_t, decltype(&pixman_image_unref)> peers;
};

// Draws over the whole canvas without a mask. Source scaling comes from the transform set on the
// image, not from these arguments.
void Composite(pixman_op_t op, const SharedImage& dst, const SharedImage& src) {
  pixman_image_composite32(op, src.peers.get(), nullptr, dst.peers.get(), 0, 0, 0, 0, 0, 0, kWidth, kHeight);
}

void Blend(benchmark::State& state) {
  const SharedImage src(kWidth, kHeight);
  const SharedImage dst(kWidth, kHeight);
  // Both libraries blend into the same `dst`, which isn't restored between turns, so each blends
  // over what the other left.
  CompareWithPeer(
      state, "blend", [&] { PixelCanvas().Blit(dst.ours, {}, src.ours, {}, false, true); },
      [&] { Composite(PIXMAN_OP_OVER, dst, src); });
}

void CompareScaling(benchmark::State& state, std::string_view name, int32_t srcWidth, int32_t srcHeight) {
  const SharedImage src(srcWidth, srcHeight);
  const SharedImage dst(kWidth, kHeight);
  pixman_transform_t scale;
  // Pixman's transform leads from destination to source, so the factor is source size over
  // destination size, in 16.16 fixed point. For a width of 800 it is 800 x 65536 / 1280 = 40960,
  // or 0.625; for 1920 it is 98304, or 1.5.
  pixman_transform_init_scale(&scale, pixman_int_to_fixed(srcWidth) / kWidth, pixman_int_to_fixed(srcHeight) / kHeight);
  pixman_image_set_transform(src.peers.get(), &scale);
  pixman_image_set_filter(src.peers.get(), PIXMAN_FILTER_BILINEAR, nullptr, 0);
  // Repeats the border pixels, so that bilinear samples at the rim don't mix with the transparent
  // black that lies outside an image by default.
  pixman_image_set_repeat(src.peers.get(), PIXMAN_REPEAT_PAD);
  CompareWithPeer(
      state, name, [&] { PixelCanvas().Blit(dst.ours, {}, src.ours, {}, true); },
      [&] { Composite(PIXMAN_OP_SRC, dst, src); });
}

void Enlarge(benchmark::State& state) { CompareScaling(state, "scale", 800, 600); }
void Shrink(benchmark::State& state) { CompareScaling(state, "shrink", 1920, 1080); }

template <class Blur>
void MeasureBlur(benchmark::State& state, std::string_view name, int32_t bitsPerPixel, Blur blur) {
  const std::unique_ptr<DibBitmap> image = Noise(kWidth, kHeight, bitsPerPixel);
  // Here the two sizes are radii, 4 and 64, on one image. A cost independent of the radius gives a
  // ratio near 1, and one proportional to it gives about 16. The blurs work in place, so later
  // turns blur pixels that are already blurred.
  MeasureGrowth(
      state, name, [&] { blur(image->Surface(), kSmallRadius); }, [&] { blur(image->Surface(), kLargeRadius); });
}

void ExponentialBlur8(benchmark::State& state) {
  MeasureBlur(state, "exp-blur8", 8,
              [](const SurfaceDesc& image, float radius) { ExpBlur8(image, image, radius, true, true); });
}

void ExponentialBlur32(benchmark::State& state) {
  MeasureBlur(state, "exp-blur32", 32,
              [](const SurfaceDesc& image, float radius) { ExpBlur32(image, image, radius, true, true); });
}

void SmoothingBlur8(benchmark::State& state) {
  MeasureBlur(state, "blur8", 8,
              [](const SurfaceDesc& image, float radius) { PixelCanvas().Blur8(image, {}, radius); });
}

void SmoothingBlur32(benchmark::State& state) {
  MeasureBlur(state, "blur32", 32,
              [](const SurfaceDesc& image, float radius) { PixelCanvas().Blur32(image, {}, radius); });
}

DIORAMIX_BENCHMARK(Blend, "blend", 100);
DIORAMIX_BENCHMARK(Enlarge, "scale", 100);
DIORAMIX_BENCHMARK(Shrink, "shrink", 100);
DIORAMIX_BENCHMARK(ExponentialBlur8, "exp-blur8", 20);
DIORAMIX_BENCHMARK(ExponentialBlur32, "exp-blur32", 20);
DIORAMIX_BENCHMARK(SmoothingBlur8, "blur8", 20);
DIORAMIX_BENCHMARK(SmoothingBlur32, "blur32", 20);

}  // namespace
}  // namespace dioramix::bench
