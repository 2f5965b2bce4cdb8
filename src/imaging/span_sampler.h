#pragma once

#include "imaging/image_transformer.h"
#include "imaging/inverse_mapping.h"

namespace dioramix {

/// The source's values along a span that lies inside it. They are written to `buffer`, unless the source's own row
/// already holds them. For 32-bit pixels and for 8-bit coverages.
template <class Sample>
const Sample* SampleSpan(const SurfaceDesc& src, const SourceSpan& span, ImageFilter filter, Sample* buffer);

}  // namespace dioramix
