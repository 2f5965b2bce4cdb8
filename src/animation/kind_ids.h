#pragma once

#include "component/guid.h"

/// The interface ids by which a host tells kinds of keys and interpolators apart. A query for one that applies gives
/// the KLRKey or KLRInterpolator itself.
namespace dioramix::kind_id {

inline constexpr Guid kNumericKey{"0AF1A3F8-45B1-4528-A4F4-EAF0839FFB0C"};
inline constexpr Guid kRelativeKey{"DDA5BC8D-A2C0-4392-861B-E2F8E820A0BD"};
inline constexpr Guid kRelativeRotationKey{"232DC9D7-5900-491F-9966-0296B13D37D2"};
inline constexpr Guid kTextureKey{"6BA7CB74-E4B3-4762-96BB-446FB0984043"};

inline constexpr Guid kStep{"69FEF060-7F56-4FF3-A48D-43F0CD57877F"};
inline constexpr Guid kLinear{"A9E7B9D5-61D6-40F1-AFAD-C120217D798E"};
inline constexpr Guid kSpline{"66DCCCFF-BB50-49BB-A1DD-4CF3224ECE28"};
inline constexpr Guid kCatmullRom{"CC6DCEA7-8A6C-4A63-8C72-E1F2462432FC"};
inline constexpr Guid kTcb{"F28431B5-03D7-49B3-8E41-97E7AD89541D"};
inline constexpr Guid kRotation{"66F447A4-D09E-43C9-9E50-2CCEC75443AE"};
inline constexpr Guid kSmoothRotation{"18F28DFF-5AC7-4985-A3DC-BED21571716F"};
inline constexpr Guid kCatmullRomRotation{"0BEB3B63-91A2-452D-BE0C-BD90C0321FF5"};
inline constexpr Guid kTcbRotation{"C9E1231E-C483-421E-866A-A34BFCAA8B85"};
inline constexpr Guid kCrossFade{"CBE3948E-0959-463A-8C14-4CA7D1CFF5F2"};
inline constexpr Guid kCrossFadeMarker{"D306A92B-EB12-44AD-8573-A6B45F943108"};

}  // namespace dioramix::kind_id
