#pragma once

#include <cstdint>
#include <string_view>

namespace dioramix {

class FrameLoop;
class KLRScene;
class ServiceLink;

/// The caption of the box below, the one message box that reports no problem.
inline constexpr std::string_view kInformationBoxCaption = "Memory info";

/// A hidden diagnostic: times ten updates, and shows a message box with their rate, the memory in use and the versions
/// of the content and of the host's components. `scene` may be null.
void ShowInformationBox(const ServiceLink& link, KLRScene* scene, FrameLoop& frames);

/// The frames a second, rounded up, if those ten took that long; 0 for no time at all.
int32_t ComputeFrameRate(uint32_t milliseconds);

}  // namespace dioramix
