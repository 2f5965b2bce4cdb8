// Every class of the library. Linking this file is what makes ClassRegistry::Get answer them.

#include <initializer_list>

#include "animation/action_animator.h"
#include "animation/align_rotation_animator.h"
#include "animation/base_animator.h"
#include "animation/extern_animator.h"
#include "animation/interpolators/basic_interpolators.h"
#include "animation/interpolators/spline_interpolators.h"
#include "animation/interpolators/texture_interpolator.h"
#include "animation/key_group.h"
#include "animation/keys/keys_animator.h"
#include "animation/keys/numeric_key.h"
#include "animation/keys/texture_key.h"
#include "animation/morph_group.h"
#include "animation/reset_verts_animator.h"
#include "animation/skeleton/bvh_animator.h"
#include "animation/texture_color_animator.h"
#include "animation/time_base.h"
#include "animation/time_map.h"
#include "animation/time_normalize.h"
#include "animation/vert_morph.h"
#include "component/base_component.h"
#include "component/class_ids.h"
#include "component/class_registry.h"
#include "component/property_caster.h"
#include "component/property_list.h"
#include "component/repository.h"
#include "host/scene_component.h"
#include "imaging/pixel_fx.h"
#include "interaction/actions/camera_action.h"
#include "interaction/actions/load_action.h"
#include "interaction/actions/object_drag.h"
#include "interaction/actions/property_action.h"
#include "interaction/actions/script.h"
#include "interaction/event.h"
#include "interaction/interactor_tree_utility.h"
#include "interaction/interpreter.h"
#include "interaction/scene_interaction.h"
#include "interaction/space_trigger.h"
#include "interaction/state_machine.h"
#include "loader/loader.h"
#include "media/composer_animator.h"
#include "media/duck_animator.h"
#include "media/emboss_animator.h"
#include "media/image_stream.h"
#include "media/image_stream_server.h"
#include "media/mesh_stream.h"
#include "media/sound_animator.h"
#include "scene/instance_tree_iterator.h"
#include "scene/object_resolver.h"
#include "scene/objects/camera.h"
#include "scene/objects/geometry3d.h"
#include "scene/objects/instance2d.h"
#include "scene/objects/instance3d.h"
#include "scene/objects/material.h"
#include "scene/objects/scene_validator.h"
#include "scene/objects/simple_objects.h"
#include "scene/objects/texture.h"
#include "scene/scene.h"

namespace dioramix {
namespace {

// Hosts have always been handed these entries in this order, repeats and odd spellings included.
// clang-format off
constexpr ClassRegistryEntry kRegisteredClasses[] = {
    {"IDioramix", class_id::kDioramix, CreateObject<DioramixImpl>},
    {"Classes/Kalore/KLRTexture", class_id::kTexture, CreateObject<KLRTexture>},
    {"Classes/Kalore/KLRImageStream", class_id::kImageStream, CreateObject<KLRImageStream>},
    {"Classes/Kalore/KLRImageStreamServer", class_id::kImageStreamServer, CreateObject<KLRImageStreamServer>},
    {"Classes/Kalore/KLRKeysAnimator", class_id::kKeysAnimator, CreateObject<KLRKeysAnimator>},
    {"Classes/Kalore/ActionAnimator", class_id::kActionAnimator, CreateObject<ActionAnimator>},
    {"Classes/Kalore/KLRBaseAnimator", class_id::kBaseAnimator, CreateObject<KLRBaseAnimator>},
    {"Classes/Kalore/KLRBVHAnimator", class_id::kBVHAnimator, CreateObject<KLRBVHAnimator>},
    {"Classes/Kalore/KLRComposerAnimator", class_id::kComposerAnimator, CreateObject<KLRComposerAnimator>},
    {"Classes/Kalore/KLRDuckAnimator", class_id::kDuckAnimator, CreateObject<KLRDuckAnimator>},
    {"Classes/Kalore/KLREmbossAnimator", class_id::kEmbossAnimator, CreateObject<KLREmbossAnimator>},
    {"Classes/Kalore/KLRExternAnimator", class_id::kExternAnimator, CreateObject<KLRExternAnimator>},
    {"Classes/Kalore/KLRAlignRotationAnimator", class_id::kAlignRotationAnimator, CreateObject<KLRAlignRotationAnimator>},
    {"Classes/Kalore/KLRKeysAnimator", class_id::kKeysAnimator, CreateObject<KLRKeysAnimator>},
    {"Classes/Kalore/KLRSoundAnimator", class_id::kSoundAnimator, CreateObject<KLRSoundAnimator>},
    {"Classes/Kalore/KLR_ObjectResolver", class_id::kObjectResolver, CreateObject<KLR_ObjectResolver>},
    {"Classes/Kalore/KLRObjectResolver", class_id::kObjectResolver, CreateObject<KLR_ObjectResolver>},
    {"Classes/Kalore/KLREvent", class_id::kEvent, CreateObject<KLREvent>},
    {"Classes/Tools/PixelFX", class_id::kPixelFX, CreateObject<PixelFX>},
    {"Classes/Kalore/KLRInterpreter", class_id::kInterpreter, CreateObject<KLRInterpreter>},
    {"Classes/Kalore/KLRCameraAction", class_id::kCameraAction, CreateObject<KLRCameraAction>},
    {"Classes/Kalore/KLSetProperty", class_id::kSetProperty, CreateObject<KLRPropertyAction, PropertyActionKind::Set>},
    {"Classes/Kalore/KLRAssignProperty", class_id::kAssignProperty, CreateObject<KLRPropertyAction, PropertyActionKind::Assign>},
    {"Classes/Kalore/KLRCopyProperty", class_id::kCopyProperty, CreateObject<KLRPropertyAction, PropertyActionKind::Copy>},
    {"Classes/Kalore/KLRScript", class_id::kScript, CreateObject<KLRScript>},
    {"Classes/Kalore/KLRStateMachine", class_id::kStateMachine, CreateObject<KLRStateMachine>},
    {"Classes/Kalore/KLRDefaultInteractor", class_id::kStateMachine, CreateObject<KLRStateMachine>},
    {"Classes/Kalore/KLRCamera", class_id::kCamera, CreateObject<KLRCamera>},
    {"Classes/Kalore/KLREvent", class_id::kEvent, CreateObject<KLREvent>},
    {"Classes/Kalore/KLRGeometry3d", class_id::kGeometry3d, CreateObject<KLRGeometry3d>},
    {"Classes/Kalore/KLRInstance2d", class_id::kInstance2d, CreateObject<KLRInstance2d>},
    {"Classes/Kalore/KLRInstance3d", class_id::kInstance3d, CreateObject<KLRInstance3d>},
    {"Classes/Kalore/KLRKeyGroup", class_id::kKeyGroup, CreateObject<KLRKeyGroup>},
    {"Classes/Kalore/KLRLoadKLX", class_id::kLoadKLX, CreateObject<KLRLoadKLX>},
    {"Classes/Kalore/KLRMaterial", class_id::kMaterial, CreateObject<KLRMaterial>},
    {"Classes/Kalore/KLRImageStream", class_id::kImageStream, CreateObject<KLRImageStream>},
    {"Classes/Kalore/KLRImageStreamServer", class_id::kImageStreamServer, CreateObject<KLRImageStreamServer>},
    {"Classes/Kalore/KLRStream", class_id::kStream, CreateObject<KLRStream>},
    {"Classes/Kalore/KLRRepository", class_id::kRepository, CreateObject<KLRRepository>},
    {"Classes/Kalore/KLRScene", class_id::kScene, CreateObject<KLRScene>},
    {"Classes/Kalore/KLRSceneValidator", class_id::kSceneValidator, CreateObject<KLRSceneValidator>},
    {"Classes/Kalore/KLRSimpleObjects", class_id::kSimpleObjects, CreateObject<KLRSimpleObjects>},
    {"Classes/Kalore/KLRSpaceTrigger", class_id::kSpaceTrigger, CreateObject<KLRSpaceTrigger>},
    {"Classes/Kalore/KLRTexture", class_id::kTexture, CreateObject<KLRTexture>},
    {"Classes/Kalore/KLRTimeBase", class_id::kTimeBase, CreateObject<KLRTimeBase>},
    {"Classes/Kalore/KLRTimeMap", class_id::kTimeMap, CreateObject<KLRTimeMap>},
    {"Classes/Kalore/KLRTimeNormalize", class_id::kTimeNormalize, CreateObject<KLRTimeNormalize>},
    {"Classes/Kalore/KLRTxtColorAnim", class_id::kTxtColorAnim, CreateObject<KLRTxtColorAnim>},
    {"Classes/Kalore/KLRStepInterpolator", class_id::kStepInterpolator, CreateObject<KLRStepInterpolator>},
    {"Classes/Kalore/KLRLinearInterpolator", class_id::kLinearInterpolator, CreateObject<KLRLinearInterpolator>},
    {"Classes/Kalore/KLRCatRomSplineInterpolator", class_id::kCatRomSplineInterpolator, CreateObject<KLRCatRomSplineInterpolator>},
    {"Classes/Kalore/KLRKLRTCBSplineInterpolator", class_id::kTCBSplineInterpolator, CreateObject<KLRKLRTCBSplineInterpolator>},
    {"Classes/Kalore/KLRSmoothRotationInterpolator", class_id::kSmoothRotationInterpolator, CreateObject<KLRSmoothRotationInterpolator>},
    {"Classes/Kalore/KLRTCBSplineRotationInterpolator", class_id::kTCBSplineRotationInterpolator, CreateObject<KLRTCBSplineRotationInterpolator>},
    {"Classes/Kalore/KLRCatRomSplineRotationInterpolator", class_id::kCatRomSplineRotationInterpolator, CreateObject<KLRCatRomSplineRotationInterpolator>},
    {"Classes/Kalore/KLRTxtInterpolator", class_id::kTxtInterpolator, CreateObject<KLRTxtInterpolator>},
    {"Classes/Kalore/KLR1RealKey", class_id::k1RealKey, CreateObject<KLR1RealKey>},
    {"Classes/Kalore/KLR2RealKey", class_id::k2RealKey, CreateObject<KLR2RealKey>},
    {"Classes/Kalore/KLR3RealKey", class_id::k3RealKey, CreateObject<KLR3RealKey>},
    {"Classes/Kalore/KLRQuatKey", class_id::kQuatKey, CreateObject<KLRQuatKey>},
    {"Classes/Kalore/KLR1RealRelKey", class_id::k1RealRelKey, CreateObject<KLR1RealRelKey>},
    {"Classes/Kalore/KLR2RealRelKey", class_id::k2RealRelKey, CreateObject<KLR2RealRelKey>},
    {"Classes/Kalore/KLR3RealRelKey", class_id::k3RealRelKey, CreateObject<KLR3RealRelKey>},
    {"Classes/Kalore/KLRQuatRelKey", class_id::kQuatRelKey, CreateObject<KLRQuatRelKey>},
    {"Classes/Kalore/KLRTxtKey", class_id::kTxtKey, CreateObject<KLRTxtKey>},
    {"Classes/Kalore/KLRLoadKLXAction", class_id::kLoadKLXAction, CreateObject<KLRLoadKLXAction>},
    {"Classes/Kalore/KLRObjectDrag", class_id::kObjectDrag, CreateObject<KLRObjectDrag>},
    {"Classes/Kalore/KLRVertMorph", class_id::kVertMorph, CreateObject<KLRVertMorph>},
    {"Classes/Kalore/KLRResetVertsAnimator", class_id::kResetVertsAnimator, CreateObject<KLRResetVertsAnimator>},
    {"Classes/Kalore/KLRPropertyList", class_id::kPropertyList, CreateObject<KLRPropertyList>},
    {"Classes/Kalore/KLRInstanceIterator", class_id::kInstanceIterator, CreateObject<KLRInstanceIterator>},
    {"Classes/Kalore/KLRPropertyCaster", class_id::kPropertyCaster, CreateObject<KLRPropertyCaster>},
    {"Classes/Kalore/KLRMorphGroup", class_id::kMorphGroup, CreateObject<KLRMorphGroup>},
    {"Classes/Kalore/KLRMorphGroupArray", class_id::kMorphGroupArray, CreateObject<KLRMorphGroupArray>},
    {"Classes/Kalore/KLRInteractorTreeUtility", class_id::kInteractorTreeUtility, CreateObject<KLRInteractorTreeUtility>},
    {"Classes/Kalore/KLRBaseComponent", class_id::kBaseComponent, CreateObject<KLRBaseComponent>},
};

// Classes that only the library's own layers ask for; hosts never see them.
const std::initializer_list<ClassRegistryEntry> kInternalClasses = {
    {"SceneInteraction", IKLRSceneInteraction::kId, CreateObject<SceneInteraction>},
};
// clang-format on

[[maybe_unused]] const bool kInstalled = (ClassRegistry::Install({kRegisteredClasses, kInternalClasses}), true);

}  // namespace
}  // namespace dioramix
