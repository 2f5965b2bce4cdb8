#pragma once

#include <cstdint>

#include "loader/load_state.h"
#include "scene/objects/texture.h"

namespace dioramix {

/// The most that "x" and "y" of a texture may be, in pixels.
inline constexpr int32_t kMaxTextureSide = 8192;

/// Reads a "KLRTextureMap" into the texture of its name, or into a new one, which joins the repository at once. Null
/// if its "Path" cannot be opened.
ComPtr<KLRTexture> ReadTexture(LoadState& load, const KLRXmlNode& element, bool lightMap);

/// The same for one that stands on its own.
inline void ReadTextureElement(LoadState& load, const KLRXmlNode& element) { ReadTexture(load, element, false); }

}  // namespace dioramix
