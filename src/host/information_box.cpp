/*
 * Gathers measurements and version lists into one text and hands it to a message box.
 * ShowInformationBox runs the timed updates first and reads the memory use after them, so its
 * figures include whatever those updates still hold.
 */
#include "host/information_box.h"

#include "component/component_versions.h"
#include "foundation/memory.h"
#include "foundation/numeric.h"
#include "host/frame_loop.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "scene/scene.h"

namespace dioramix {
namespace {

constexpr int32_t kTimedFrames = 10;
constexpr size_t kLongestText = 3071;

uint32_t TimeFrames(FrameLoop& frames) {
  // Only updates are timed, back to back, without waiting for a paint. The unsigned difference
  // stays right if the count wraps during the run: a start of 4294967290 and an end of 4 give 10.
  const uint32_t start = GetMilliseconds();
  for (int32_t frame = 0; frame < kTimedFrames; ++frame) frames.UpdateAndInvalidate();
  return GetMilliseconds() - start;
}

std::string DescribeVersions(const ServiceLink& link, KLRScene* scene) {
  std::string text;
  if (const std::optional<int32_t> version = scene ? scene->GetValue<int32_t>("cver"_cc) : std::nullopt) {
    text += FormatText("\rContent Version:\t%d\r", *version);
  }
  text += '\r';
  if (const String id = link.ReadPageText("clid"_cc); !id.IsEmpty()) text += FormatText("classID:%s\r", id.CStr());

  VersionList components;
  CollectComponentVersions(link.GetServices(), components);
  for (const InstalledComponent& component : components) {
    String version;
    // A component whose version cannot be formatted is left out of the list.
    if (FormatVersion(component.version, version)) {
      text += FormatText("%s\t=\t%s \r", version.CStr(), component.name.CStr());
    }
  }
  return text;
}

}  // namespace

int32_t ComputeFrameRate(uint32_t milliseconds) {
  // Adding the divisor less one rounds the division up: 300 ms give (10000 + 299) / 300 = 34,
  // where plain division would give 33. Zero is caught first because it would be the divisor, and
  // the sum is 64-bit so that a long time cannot overflow it.
  return milliseconds == 0
             ? 0
             : static_cast<int32_t>((int64_t{kTimedFrames} * kMillisecondsPerSecond + milliseconds - 1) / milliseconds);
}

void ShowInformationBox(const ServiceLink& link, KLRScene* scene, FrameLoop& frames) {
  const int32_t rate = ComputeFrameRate(TimeFrames(frames));
  const MemoryUsage memory = GetMemoryUsage();
  const std::string text = FormatText("MemUsage [%d]  MaxMem [%d]\rFPS (anim + blit + draw + shadow) [%d]\r %s",
                                      Saturate(memory.currentBytes), Saturate(memory.peakBytes), rate,
                                      DescribeVersions(link, scene).c_str());
  // The component list stands last in the text, so it is what a cut shortens first.
  ShowMessageBox(kInformationBoxCaption, text.substr(0, kLongestText));
}

}  // namespace dioramix
