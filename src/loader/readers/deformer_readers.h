#pragma once

// The "KLRTimeElem" elements that reshape meshes and pose skeletons. Each reader answers false if a child cannot be
// read. An attribute that names an instance which does not exist yet changes nothing.

#include "animation/reset_verts_animator.h"
#include "animation/skeleton/boner.h"
#include "animation/skeleton/ik_chain.h"
#include "animation/skeleton/magnet.h"
#include "animation/vert_morph.h"
#include "loader/load_state.h"

namespace dioramix {

/// "MorphGroup". The weight is the property 'mamt'.
bool ReadVertMorphElement(LoadState& load, KLRVertMorph& morph, KLRXmlNode& element);

/// "GetsZeroed", and "LocalRoot", an object path.
bool ReadResetVertsElement(LoadState& load, KLRResetVertsAnimator& reset, KLRXmlNode& element);

/// "Rigid", "BlendNormals", "BonedGroup", and the instance "BoneTransform".
bool ReadBonerElement(LoadState& load, KLRBoner& bone, KLRXmlNode& element);

/// "BlendNormals", and the instances "MagTransform", "MagBase" and "MagZone".
bool ReadMagnetElement(LoadState& load, KLRPzrMagnet& magnet, KLRXmlNode& element);

/// The instance "Goal", which may come later, and the point "OriginX" to "OriginZ" in its space. Each "Target" is a
/// segment and must be an instance, with its pivot "OriginX" to "OriginZ" and its end "EndptX" to "EndptZ". A
/// coordinate that a segment lacks is the one last read.
bool ReadIKChainElement(LoadState& load, KLRIKChain& chain, KLRXmlNode& element);

}  // namespace dioramix
