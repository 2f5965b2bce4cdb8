#pragma once

// The small elements that concern the document, the load or the host, and build no object.

#include "loader/load_state.h"

namespace dioramix {

/// "KLRProperty": of the object at the path "Object", or else of the scene.
void ReadSceneProperty(LoadState& load, const KLRXmlNode& element);

/// "KLRBaseComponent": settings of the component that shows the scene.
void ReadBaseComponent(LoadState& load, const KLRXmlNode& element);

/// "ContentInfo": the content's own "Version", kept as the scene's 'cver'.
void ReadContentInfo(LoadState& load, const KLRXmlNode& element);

/// "KLRResPath": the base of the relative paths that follow.
void ReadResPath(LoadState& load, const KLRXmlNode& element);

/// "KLRPreload": has the host fetch "Path", and posts the event "Message" "Delay" seconds after it has come.
void ReadPreload(LoadState& load, const KLRXmlNode& element);

/// "KLXDoneEvent": the name and delay of the event that ends the load.
void ReadDoneEvent(LoadState& load, const KLRXmlNode& element);

/// "ClearScene": see LoadState::ClearScene.
void ReadClearScene(LoadState& load, const KLRXmlNode& element);

/// "ResetCamera": see KLRScene::CameraHome, which resets for the "Value" 1.
void ReadResetCamera(LoadState& load, const KLRXmlNode& element);

/// "KLRRemoveObject": must have a "Target", and removes nothing.
void ReadRemoveObject(LoadState& load, const KLRXmlNode& element);

}  // namespace dioramix
