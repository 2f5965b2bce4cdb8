#pragma once

#include "component/host_interfaces.h"

namespace dioramix {

/// A new movie decoder, independent of all others. The first call loads the shared object, from beside the player or
/// from its library folder and nowhere else. Null, after a message box, if there is no decoder to be had.
ComPtr<IHostModule> LoadMovieModule();

/// Has every decoder draw the frame that is due.
void AdvanceMovies();

/// Keeps the decoders that exist from opening any further file.
void RefuseMovieFiles();

}  // namespace dioramix
