/*
 * Helpers for code that streams content into a scene: one posts a named event, one provides 32-bit
 * pixels to write into, and one records that alpha has arrived. They keep no state of their own;
 * what they change lives in the scene or the texture they are given.
 */
#include "media/stream_support.h"

#include <string>

#include "component/class_registry.h"
#include "imaging/bitmap_surface.h"
#include "imaging/pixel_canvas.h"
#include "scene/interaction_interfaces.h"
#include "scene/objects/texture.h"
#include "scene/scene.h"

namespace dioramix {

bool PostStreamEvent(KLRScene* scene, std::string_view prefix, std::string_view name) {
  const ComPtr<IKLREvent> event = scene ? CreateLibraryObject<IKLREvent>(class_id::kEvent) : nullptr;
  // The chain stops at the first failure, and a null scene gives a null event, so `scene` is not
  // dereferenced then.
  return event && event->SetName(std::string(prefix).append(name)) && scene->PostDelayedEvent(event.Get(), 0);
}

const SurfaceDesc* RequireSurface(KLRTexture& texture, int32_t width, int32_t height, uint32_t fill) {
  constexpr int32_t kDepth = 32;
  const SurfaceDesc* present = texture.GetSurfaceDesc();
  // A surface that already fits is returned with its present pixels; `fill` is not applied to it.
  if (present && present->width == width && present->height == height && present->bitsPerPixel == kDepth) {
    return present;
  }

  const ComPtr<IRasterizer> image = MakeSurfaceFromDib(DibBitmap::Make(width, height, kDepth, /*topDown=*/true));
  if (!image) return nullptr;
  if (fill != 0) PixelCanvas().FillRect(*image->GetSurfaceDesc(), std::nullopt, fill);
  texture.SetImageSurface(image.Get());
  // The description is asked of the texture, since the local reference to `image` ends with this
  // function.
  return texture.GetSurfaceDesc();
}

void NoteStreamedAlpha(KLRTexture& texture) {
  const auto alphaMark = static_cast<FourCC>(TextureFlag::HasAlpha);
  // A HasAlpha flag marked as coming from the scene keeps its value; AlphaStreamed is set either
  // way.
  if (!texture.IsPropertyMarked(alphaMark, kMarkFromScene)) texture.SetFlag(TextureFlag::HasAlpha, true);
  texture.SetFlag(TextureFlag::AlphaStreamed, true);
}

}  // namespace dioramix
