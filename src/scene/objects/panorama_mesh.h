#pragma once

#include "scene/objects/mesh.h"

namespace dioramix {

/// The sphere of a spherical panorama: a front (+z) and a back hemisphere of quads, closed by fans, 1 across in x and y
/// from the centre and 0.866 in z. Each hemisphere shows one disc of the picture, by an equal-area projection: the
/// front one centred at (0.5, 0.75), the back one at (0.5, 1.25). The faces point outwards; there are no normals.
Mesh MakeSphericalPanoramaMesh();

}  // namespace dioramix
