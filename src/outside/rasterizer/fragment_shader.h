#pragma once

#include "outside/rasterizer/fragments.h"

namespace dioramix::raster {

/// Gives each fragment its colour. Uses up the varyings, except `kW`.
void ShadeFragments(const Shading& shading, Fragments& fragments);

/// The red, green and blue (0..255) that the shading's light map holds for a unit normal.
Point3 SampleLight(const Shading& shading, Point3 normal);

}  // namespace dioramix::raster
