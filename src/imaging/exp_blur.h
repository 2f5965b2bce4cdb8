#pragma once

#include "imaging/surface_desc.h"

namespace dioramix {

/// Blurs all four channels with a recursive filter that falls to a tenth over 2 x `radius` pixels, at a cost that does
/// not depend on the radius. The first and last pixel of each line keep their values.
///
/// `src` may be `dst`. Nothing happens unless both are 32-bit surfaces of one size and `radius` is positive and finite.
void ExpBlur32(const SurfaceDesc& dst, const SurfaceDesc& src, float radius, bool horizontal, bool vertical);

/// The same for 8-bit surfaces. The vertical pass brightens a little, and covers only whole groups of eight columns
/// (of four, on a narrower surface).
void ExpBlur8(const SurfaceDesc& dst, const SurfaceDesc& src, float radius, bool horizontal, bool vertical);

}  // namespace dioramix
