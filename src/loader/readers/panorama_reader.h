#pragma once

#include "loader/load_state.h"

namespace dioramix {

// The scene's backdrop, from a "Path", a "Texture", or else the element read as an object. Only a load's first
// panorama is read, even if that fails.

/// "KLRPanorama", whose "Type" gives the projection.
void ReadPanorama(LoadState& load, KLRXmlNode& element);

/// "KLRIpixPanorama", which is always a sphere.
void ReadIpixPanorama(LoadState& load, KLRXmlNode& element);

}  // namespace dioramix
