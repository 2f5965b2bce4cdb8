// Arithmetic on vectors of 0xAARRGGBB pixels.

#if defined(DIORAMIX_RASTER_PIXELS_INL_H) == defined(HWY_TARGET_TOGGLE)
#ifdef DIORAMIX_RASTER_PIXELS_INL_H
#undef DIORAMIX_RASTER_PIXELS_INL_H
#else
#define DIORAMIX_RASTER_PIXELS_INL_H
#endif

#include "outside/rasterizer/simd-inl.h"

HWY_BEFORE_NAMESPACE();
namespace dioramix::raster::HWY_NAMESPACE {

inline constexpr hn::ScalableTag<uint16_t> kChannel;

/// Two channels of each pixel, widened to 16 bits.
using Channels = hn::Vec<hn::ScalableTag<uint16_t>>;

HWY_INLINE Channels SplatChannels(uint16_t value) { return hn::Set(kChannel, value); }
HWY_INLINE Channels RedAndBlue(Words pixels) { return hn::BitCast(kChannel, pixels) & SplatChannels(0xFF); }
HWY_INLINE Channels AlphaAndGreen(Words pixels) { return hn::ShiftRight<8>(hn::BitCast(kChannel, pixels)); }
HWY_INLINE Words Pack(Channels redAndBlue, Channels alphaAndGreen) {
  return hn::BitCast(kWord, redAndBlue | hn::ShiftLeft<8>(alphaAndGreen));
}

/// Each lane's value, below 65536, for both of its channels.
HWY_INLINE Channels ForBothChannels(Words values) { return hn::BitCast(kChannel, values | hn::ShiftLeft<16>(values)); }

/// The channel at bit `kShift`, as 0..255.
template <int kShift>
HWY_INLINE Floats ChannelValue(Words pixels) {
  return ToFloats(AsInts(hn::ShiftRight<kShift>(pixels) & Splat(0xFFu)));
}

/// Rounded to nearest, for products of two bytes.
HWY_INLINE Channels DivideBy255(Channels product) {
  const Channels biased = product + SplatChannels(128);
  return hn::ShiftRight<8>(biased + hn::ShiftRight<8>(biased));
}

/// From `a` at the weight 0 to `b` at 256.
HWY_INLINE Channels Mix(Channels a, Channels b, Channels weight) {
  // The difference may wrap, but the sum is in range again.
  return hn::ShiftRight<8>(hn::ShiftLeft<8>(a) + (b - a) * weight + SplatChannels(128));
}

/// Channel by channel, with 255 as one.
HWY_INLINE Words Modulate(Words a, Words b) {
  return Pack(DivideBy255(RedAndBlue(a) * RedAndBlue(b)), DivideBy255(AlphaAndGreen(a) * AlphaAndGreen(b)));
}

}  // namespace dioramix::raster::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif
