#pragma once

#include "loader/load_state.h"
#include "scene/objects/texture.h"

namespace dioramix {

/// "LightProcedural": paints `texture` as a sphere under the element's "Light" children.
void ReadLightTextureOptions(LoadState& load, const KLRXmlNode& element, KLRTexture& texture);

}  // namespace dioramix
