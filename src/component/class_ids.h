/*
 * Gives the library's classes fixed ids as compile-time constants, so that code can name a class
 * by including only this header. A ClassRegistryEntry pairs such an id with a creator, and
 * FindCreator and CreateLibraryObject look for the entry whose id equals the requested one. A
 * constant makes nothing available by itself: without an entry in the installed registry,
 * FindAnyCreator answers null. RegisterClasses also hands ids to a host's registrar, so after a
 * value changes, a host that still asks for the old one finds no creator.
 */
#pragma once

#include "component/guid.h"

/// The ids of the registered classes, by which a host, or a layer that may not include a class, has one made.
namespace dioramix::class_id {

// Being constexpr, the ids are ready before any dynamic initializer runs and can stand in a
// constant table; being inline, each is one object however many source files include it.
inline constexpr Guid kDioramix{"CBFC6620-98F2-11D3-869E-0050048D50A3"};
inline constexpr Guid kTexture{"D41B6121-2934-11D5-85D2-0010A4B9A2C3"};
inline constexpr Guid kImageStream{"6B7B8561-667D-11D5-85D2-0010A4B2AA60"};
// Differs from kImageStream in one digit, 6B7B8562 against 6B7B8561.
inline constexpr Guid kImageStreamServer{"6B7B8562-667D-11D5-85D2-0010A4B2AA60"};
inline constexpr Guid kKeysAnimator{"ECF9C008-B563-4139-888B-9DCC175FDF01"};
inline constexpr Guid kActionAnimator{"0C26B801-423D-11D5-85D2-00E0299E6AD5"};
// Many ids share the tail 095D-11D5-8409-444553540001 and differ only in the first group, here
// F7713E5D. Check that group when adding one: FindIn answers the first match, so a repeated id
// would hide the later entry.
inline constexpr Guid kBaseAnimator{"F7713E5D-095D-11D5-8409-444553540001"};
inline constexpr Guid kBVHAnimator{"F7713E76-095D-11D5-8409-444553540001"};
inline constexpr Guid kComposerAnimator{"F7713E77-095D-11D5-8409-444553540001"};
inline constexpr Guid kDuckAnimator{"F7713E78-095D-11D5-8409-444553540001"};
inline constexpr Guid kEmbossAnimator{"F7713E79-095D-11D5-8409-444553540001"};
// The list is not sorted by value: F7713E6B comes after F7713E79. Search all of it before choosing
// a new id.
inline constexpr Guid kExternAnimator{"F7713E6B-095D-11D5-8409-444553540001"};
inline constexpr Guid kAlignRotationAnimator{"264DFF57-F6A0-4B81-9A1A-6803556F2FA4"};
inline constexpr Guid kSoundAnimator{"F7713E86-095D-11D5-8409-444553540001"};
inline constexpr Guid kObjectResolver{"04228AC3-634A-11D5-85D2-00E0299E6AD5"};
inline constexpr Guid kEvent{"F7713E7A-095D-11D5-8409-444553540001"};
inline constexpr Guid kPixelFX{"258B1FA2-ADEE-474F-BEBA-EE2160B3C707"};
inline constexpr Guid kInterpreter{"1DD119E3-82C8-11D4-85D1-0010A4B9A2C3"};
// One below kInterpreter, 1DD119E2 against 1DD119E3. Swapping the two still compiles, but asks the
// registry for the other class.
inline constexpr Guid kCameraAction{"1DD119E2-82C8-11D4-85D1-0010A4B9A2C3"};
inline constexpr Guid kSetProperty{"30C10261-95BD-11D4-85D1-0010A4B9A2C3"};
inline constexpr Guid kAssignProperty{"0F2513C1-95BE-11D4-85D1-0010A4B9A2C3"};
inline constexpr Guid kCopyProperty{"0F2513C2-95BE-11D4-85D1-0010A4B9A2C3"};
inline constexpr Guid kScript{"01A46661-98DE-11D4-85D1-0010A4B9A2C3"};
inline constexpr Guid kStateMachine{"35348D62-9010-11D4-85D1-0010A4B9A2C3"};
inline constexpr Guid kCamera{"F7511D1F-F5D7-44A6-989F-39CD831A6432"};
inline constexpr Guid kGeometry3d{"F7713E3D-095D-11D5-8409-444553540001"};
inline constexpr Guid kInstance2d{"F7713E4A-095D-11D5-8409-444553540001"};
inline constexpr Guid kInstance3d{"F7713E39-095D-11D5-8409-444553540001"};
inline constexpr Guid kKeyGroup{"F7713E7D-095D-11D5-8409-444553540001"};
inline constexpr Guid kLoadKLX{"CA31A9A1-8923-11D4-85D1-0010A4B9A2C3"};
// When a class takes its constant as its kId, as the example at Component does with this one, the
// value serves both FindCreator and Query. Changing it then changes both.
inline constexpr Guid kMaterial{"F7713E41-095D-11D5-8409-444553540001"};
inline constexpr Guid kStream{"F7713E7E-095D-11D5-8409-444553540001"};
inline constexpr Guid kRepository{"9C1E0700-132C-11D5-8409-444553540001"};
inline constexpr Guid kScene{"F7713E26-095D-11D5-8409-444553540001"};
inline constexpr Guid kSceneValidator{"F7713E84-095D-11D5-8409-444553540001"};
inline constexpr Guid kSimpleObjects{"F7713E85-095D-11D5-8409-444553540001"};
inline constexpr Guid kSpaceTrigger{"F7713E87-095D-11D5-8409-444553540001"};
inline constexpr Guid kTimeBase{"F7713E2A-095D-11D5-8409-444553540001"};
inline constexpr Guid kTimeMap{"F7713E88-095D-11D5-8409-444553540001"};
inline constexpr Guid kTimeNormalize{"F7713E8E-095D-11D5-8409-444553540001"};
inline constexpr Guid kTxtColorAnim{"F7713E89-095D-11D5-8409-444553540001"};
inline constexpr Guid kStepInterpolator{"4044CF82-B5E2-4BC6-81D5-28CCC5F730D6"};
inline constexpr Guid kLinearInterpolator{"66FE7567-FEF9-4B3F-AA29-A1044A0DF830"};
inline constexpr Guid kCatRomSplineInterpolator{"5E2A933A-A0C6-4B20-AA75-B669072FD264"};
inline constexpr Guid kTCBSplineInterpolator{"4ADD8EA6-8CB3-4B50-AD4B-859EBD53EB83"};
inline constexpr Guid kSmoothRotationInterpolator{"624FFD2E-AF54-489B-B23B-9E216A7FC39E"};
inline constexpr Guid kTCBSplineRotationInterpolator{"8CA7AA7E-9EAF-4CEA-A4A3-76538B5FCB57"};
inline constexpr Guid kCatRomSplineRotationInterpolator{"3EF3D4B8-44B9-4894-9121-E5A549FFC9BD"};
inline constexpr Guid kTxtInterpolator{"4BB0E181-0F2D-4EA7-8B4F-A0CD34AC2E2B"};
inline constexpr Guid k1RealKey{"7D609F05-B8C4-4A07-B852-3C4833FFEFD9"};
inline constexpr Guid k2RealKey{"ED2782B0-8370-43B2-B930-A38E1291D4DB"};
inline constexpr Guid k3RealKey{"A52B9A62-6F46-4F81-9F31-50EB049CE294"};
inline constexpr Guid kQuatKey{"2969E738-CD5A-454B-ABFA-FAA03E737588"};
// The Rel ids have values of their own, so an entry for k1RealKey does not answer for this one.
inline constexpr Guid k1RealRelKey{"3B3A0A60-BF83-463E-846D-1BF8363ED8A2"};
inline constexpr Guid k2RealRelKey{"30C0A2EE-10AD-44E4-B925-87F50E1A3928"};
inline constexpr Guid k3RealRelKey{"D4E7561B-D85E-483D-A3E8-A5D9E20B7F0E"};
inline constexpr Guid kQuatRelKey{"4A944F01-7B76-489B-8D7F-140830FF5AAD"};
inline constexpr Guid kTxtKey{"E38155A8-CFE5-410F-A19E-1BCDFE0AE2DD"};
inline constexpr Guid kLoadKLXAction{"B146E9FE-76EF-4CEA-8917-5844A397D116"};
inline constexpr Guid kObjectDrag{"0D7C7E05-6186-4CF8-B509-CD91D192516E"};
inline constexpr Guid kVertMorph{"984BCAD5-9C00-44A0-AA67-70E0E776B1E9"};
inline constexpr Guid kResetVertsAnimator{"2C779D94-6FF7-45CA-8830-04310E678756"};
inline constexpr Guid kPropertyList{"BF8BA078-AFA6-4A06-A7C1-D7764DDD9409"};
inline constexpr Guid kInstanceIterator{"22A1B2CE-580D-438B-A946-59769C4BB167"};
inline constexpr Guid kPropertyCaster{"24211158-743F-4EAE-9F92-C5537A917541"};
inline constexpr Guid kMorphGroup{"6B244E0A-D861-4914-A1A4-58494A8B774A"};
inline constexpr Guid kMorphGroupArray{"DC7D839F-3BB5-4440-87B3-2F1DDC9F1F61"};
inline constexpr Guid kInteractorTreeUtility{"AA9D9FA0-AC19-4F24-A74E-9CD9C80EB653"};
// KLRComponentImpl declares a different kId, F7713E59-095D-11D5-8409-444553540001, so this
// constant cannot replace it when an object is asked for that class.
inline constexpr Guid kBaseComponent{"B78555F6-EF7E-4825-B891-938259801EB4"};

}  // namespace dioramix::class_id
