#pragma once

#include <cstdint>
#include <string_view>

#include "imaging/surface_desc.h"

namespace dioramix {

class KLRScene;
class KLRTexture;

/// The sides, in pixels, at which a stream fills a light map.
inline constexpr int32_t kStreamedLightMapSide = 256;

/// Posts the event named `prefix` + `name`, without a delay. False for a null scene.
bool PostStreamEvent(KLRScene* scene, std::string_view prefix, std::string_view name);

/// The texture's pixels if they are 32 bits deep and of that size; else a new top-down image of `fill` replaces them.
/// Null when that cannot be made.
const SurfaceDesc* RequireSurface(KLRTexture& texture, int32_t width, int32_t height, uint32_t fill);

/// Records that a stream has delivered the texture's alpha channel, and makes it count unless the scene says otherwise.
void NoteStreamedAlpha(KLRTexture& texture);

}  // namespace dioramix
