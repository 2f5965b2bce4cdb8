#pragma once

#include <string_view>

namespace dioramix {

/// The caption of a message box that tells of a fault that shows only while a scene plays, such as a label too large
/// to draw or an event that finds no room to wait. The player names the scene's file in its place.
inline constexpr std::string_view kSceneMessageCaption = "Scene";

}  // namespace dioramix
