#pragma once

#include "outside/rasterizer/clipping.h"
#include "outside/rasterizer/draw_call.h"

namespace dioramix::raster {

/// Adds the fragments of a line one pixel wide between two points of q space, which need not be clipped. It covers the
/// pixel centres from its lower end up to, but not including, its higher one, so that joined lines do not overlap.
/// The ends are left as clipping makes them.
void FillLine(ClipVertex& a, ClipVertex& b, DrawCall& call);

/// The same for ends that lie within the guard band, which need no clipping, where `screenA` and `screenB` are what
/// `ClipVertex::ToScreen` gives for them.
void FillLineWithin(const ClipVertex& a, const ClipVertex& b, Point3 screenA, Point3 screenB, DrawCall& call);

/// Adds the fragment that a point of q space falls in.
void FillPoint(const ClipVertex& point, DrawCall& call);

}  // namespace dioramix::raster
