#pragma once

// The "KLRTimeElem" elements that play a file or draw into a texture. "Path" is relative to the document.

#include "loader/load_state.h"
#include "media/duck_animator.h"
#include "media/emboss_animator.h"
#include "media/image_stream.h"
#include "media/mesh_stream.h"
#include "media/sound_animator.h"

namespace dioramix {

/// "Path" and "BaseName". The mesh goes to the first target, else the instance named like the file, else a new one.
bool ReadMeshStreamElement(LoadState& load, KLRStream& stream, KLRXmlNode& element);

/// "Path", "UseAsAlpha", "Priority" and the targets; of the timing attributes only "On" and the passes.
bool ReadImageStreamElement(LoadState& load, KLRImageStream& stream, KLRXmlNode& element);

bool ReadMovieElement(LoadState& load, KLRDuckAnimator& movie, KLRXmlNode& element);

/// False, after an error line, without a "Path".
bool HasSoundPath(LoadState& load, const KLRXmlNode& element);

/// "Path", "Format" and "PropagNormT".
bool ReadSoundElement(LoadState& load, KLRSoundAnimator& sound, KLRXmlNode& element);

/// The children "Text" and "Background".
bool ReadEmbossElement(LoadState& load, KLREmbossAnimator& emboss, KLRXmlNode& element);

}  // namespace dioramix
