#pragma once

#include "animation/key_group.h"
#include "animation/keys/keys_animator.h"
#include "loader/load_state.h"

namespace dioramix {

/// Reads one track with its own clock. `format` says how many numbers make a key, unless `keys` holds textures.
///
///   <KLRTimeElem Type="3D" Clamp="0" Duration="4">
///     <Target Name="box" Property="loc_"/>
///     <Timeline>0  0 0 0    2  1 0 0</Timeline>
///   </KLRTimeElem>
bool ReadKeysAnimatorElement(LoadState& load, KLRKeysAnimator& keys, KeyKind format, KLRXmlNode& element);

/// Reads tracks and action keys that share their times and their clock. What was added before a failure stays.
///
///   <KLRTimeElem Type="Keyframe">
///     <Target Name="box" Property="loc_" Timeline="path"/>
///     <Time>0 1 2</Time>
///     <Timeline Name="path" Type="3D">[0 0 0] - [1 0 0]</Timeline>
///     <KLRTimeElem Type="ActionAnimator">- <Beep/> -</KLRTimeElem>
///   </KLRTimeElem>
bool ReadKeyframeElement(LoadState& load, KLRKeyGroup& group, KLRXmlNode& element);

}  // namespace dioramix
