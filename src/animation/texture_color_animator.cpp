/*
 * Fades target textures by filling each with one interpolated colour. Tick hands FillTargets to
 * TickAnimator, AdvanceTime turns local time into fade_.factor, and FillTargets mixes each pair of
 * colours by that factor. Targets and colors_ share their indices. Reset may first replace the
 * start colours with what the textures hold.
 */
#include "animation/texture_color_animator.h"

#include <algorithm>
#include <utility>

#include "imaging/pixel_canvas.h"
#include "scene/objects/texture.h"
#include "scene/render/pixel_color.h"

namespace dioramix {
namespace {

// Takes red from bits 16 to 23, green from 8 to 15 and blue from 0 to 7, and ignores the top byte:
// 0x00FF8000 gives (1, 0.502, 0).
Point3 ColorOfPixel(uint32_t pixel) {
  const auto channel = [pixel](int shift) { return static_cast<float>((pixel >> shift) & 0xFF) / 255; };
  return {channel(16), channel(8), channel(0)};
}

const SurfaceDesc* PixelsOf(KLRTexture* texture) {
  const SurfaceDesc* surface = texture ? texture->GetSurfaceDesc() : nullptr;
  return surface && surface->HasPixels() ? surface : nullptr;
}

}  // namespace

IKLRComponent* KLRTxtColorAnim::GetInterfaceById(FourCC code) {
  return code == "iclr"_cc ? this : Component::GetInterfaceById(code);
}

bool KLRTxtColorAnim::SetStartColor(int32_t index, Point3 color) {
  if (index < 0 || index >= GetTargetCount()) return false;
  colors_[index].start = color;
  return true;
}

bool KLRTxtColorAnim::SetEndColor(int32_t index, Point3 color) {
  if (index < 0 || index >= GetTargetCount()) return false;
  colors_[index].end = color;
  return true;
}

void KLRTxtColorAnim::ClearTime() {
  Base::ClearTime();
  // This also puts the duration back to -1, so the fade stands still until SetDuration is called
  // again.
  fade_ = {};
}

bool KLRTxtColorAnim::Reset(bool recursive) {
  // A reset in mid-fade goes on from the colour then in the first pixel, not from the earlier
  // start.
  if (fade_.capturesStart) CaptureStartColors();
  return Base::Reset(recursive);
}

void KLRTxtColorAnim::CaptureStartColors() {
  for (int32_t i = 0; i < GetTargetCount(); ++i) {
    const SurfaceDesc* surface = PixelsOf(GetTargetAs<KLRTexture>(i));
    // Textures of another depth keep the start colour they had.
    if (surface && surface->bitsPerPixel == 32) colors_[i].start = ColorOfPixel(*surface->Row<uint32_t>(0));
  }
}

bool KLRTxtColorAnim::AdvanceTime(float parentTime) {
  // Both flags must be read before RestartOrIdle, which clears them.
  const bool rewound = TestFlag(TimeFlag::RewindPending);
  if (TestFlag(TimeFlag::ResetPending)) {
    fade_.factor = 0;
    fade_.finished = false;
  }
  // Unlike other animators it shows its start after a rewind only, and not after every reset.
  if (const std::optional<bool> changed = RestartOrIdle(parentTime, fade_.duration > 0)) return *changed && rewound;

  localTime_ += StepTo(parentTime);
  parentTime_ = parentTime;
  // The duration is positive here, since RestartOrIdle has answered for every other case.
  const float progress = localTime_ / fade_.duration;
  fade_.factor = std::clamp(progress, 0.0f, 1.0f);
  // Clamping changes the value only beyond an end. With a duration of 2, local time 2 gives 1 and
  // is not finished, while 3 gives 1.5, clamped to 1, and is. The first advance beyond the end
  // still answers true, so the final colour gets filled; later ones answer false.
  const bool wasFinished = std::exchange(fade_.finished, fade_.factor != progress);
  return !(wasFinished && fade_.finished);
}

bool KLRTxtColorAnim::Tick(IRasterDevice* device, float parentTime) {
  return TickAnimator(device, parentTime, [this] { FillTargets(); });
}

void KLRTxtColorAnim::FillTargets() {
  for (int32_t i = 0; i < GetTargetCount(); ++i) {
    KLRTexture* texture = GetTargetAs<KLRTexture>(i);
    const SurfaceDesc* surface = PixelsOf(texture);
    if (!surface) continue;
    PixelCanvas().FillRect(*surface, {}, ColorToRGB(Lerp(colors_[i].start, colors_[i].end, fade_.factor)));
    texture->SetDirty(true);
  }
}

}  // namespace dioramix
