#pragma once

#include "player/options.h"
#include "player/transcript.h"

namespace dioramix {

/// `dioramix --check`: loads each of the options' files as the player would, with what it loads at start, settles,
/// plays nothing, and prints "FILE:LINE:COLUMN: TEXT" on standard output for each finding, in the order of the files,
/// then of lines and columns. Failure when there is one.
ExitStatus CheckScenes(const Options& options, Transcript& transcript);

}  // namespace dioramix
