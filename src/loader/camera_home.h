#pragma once

namespace dioramix {

class KLRScene;

/// Makes, or brings up to date, the stopped key group "KLRCameraHome". When triggered it takes the camera from wherever
/// it then is to its present pose, in 1.5 seconds. Nothing if a time element of that name is no key group.
void BuildCameraHome(KLRScene& scene);

}  // namespace dioramix
