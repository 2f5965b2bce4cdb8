/*
 * Reads a texture element into a texture that is found by name or newly made, from its attributes,
 * an image stream, its children, a size and a fill colour. The picture comes through a stream: one
 * still running for the same URL is shared if its settings suit, and otherwise a new one is opened
 * and listed with the load's pending streams, where later elements find it. The order of the steps
 * in ReadTexture matters, as options must be in place before a stream opens, and the fill needs
 * the surface that the size step may create.
 */
#include "loader/readers/texture_reader.h"

#include <algorithm>

#include "component/class_registry.h"
#include "foundation/numeric.h"
#include "imaging/pixel_canvas.h"
#include "loader/readers/attributes.h"
#include "loader/readers/color_reader.h"
#include "loader/readers/light_texture_reader.h"
#include "loader/readers/property_readers.h"
#include "scene/image_stream_interface.h"

namespace dioramix {
namespace {

constexpr int32_t kBitsPerPixel = 32;

void SetHasAlpha(KLRTexture& texture, AttributeValue value) {
  // The number is truncated before the test, so "0.5" turns the flag off and "1.5" turns it on.
  texture.SetFlag(TextureFlag::HasAlpha, Truncate(value.Float()) != 0);
  texture.MarkProperty(static_cast<FourCC>(TextureFlag::HasAlpha), kMarkFromScene);  // So that streams leave it alone.
}

void SetInvertAlpha(KLRTexture& texture, AttributeValue value) {
  // Not truncated, unlike HasAlpha, so "0.5" turns this flag on.
  texture.SetFlag(TextureFlag::InvertAlpha, value.Float() != 0);
}

using Row = AttributeRow<KLRTexture>;
constexpr Row kOptions[] = {
    Row::Int<&KLRTexture::SetUserValue>("Bilerp"),  // The older name, so "Filter" overrides it.
    Row::Int<&KLRTexture::SetUserValue>("Filter"),
    Row::Flag<TextureFlag::Mipmapped>("Mip"),
    Row::Float<&KLRTexture::SetMipBias>("MipBias"),
    {"HasAlpha", SetHasAlpha},
    {"InvertAlpha", SetInvertAlpha},
};

using StreamRow = AttributeRow<IKLRTimeBase>;
// These stand on the texture's element but are applied to the stream that feeds it.
constexpr StreamRow kStreamOptions[] = {
    StreamRow::Flag<TimeFlag::PostAnimator>("PostAnimator"),
    StreamRow::Flag<TimeFlag::PreAnimator>("PreAnimator"),
};

/// A '.' would make the name an object path.
std::string ReadName(const KLRXmlNode& element) {
  std::string name(element.GetAttribute("Name"));
  std::replace(name.begin(), name.end(), '.', '_');
  return name;
}

/// An ordinary texture also shares the stream of a light map, and so gets that size. Stored scenes rely on it.
ComPtr<IKLRTimeBase> ShareStream(LoadState& load, std::string_view url, KLRTexture& texture, bool lightMap) {
  IKLRTimeBase* stream = load.GetPendingStreams().Find(url);
  auto* image = As<IKLRImageStream>(stream);
  // The test of `image` comes first because it also covers a URL that has no pending stream, and
  // `stream` is used right after it. A light map accepts only a stream of fixed size.
  if (!image || !stream->IsRunning() || image->IsUseAsAlpha() || (lightMap && !image->IsFixedSize())) return nullptr;
  return image->AddTargetTexture(texture) ? stream : nullptr;
}

ComPtr<IKLRTimeBase> OpenStream(LoadState& load, std::string_view url, KLRTexture& texture, bool lightMap) {
  ComPtr<IKLRTimeBase> stream = CreateLibraryObject<IKLRTimeBase>(class_id::kImageStream);
  auto* image = As<IKLRImageStream>(stream.Get());
  auto* client = As<IKLRServiceClient>(stream.Get());
  if (!image || !client) return nullptr;

  // Services, scene, size mode and target are all set before Open, which starts the work on the
  // URL.
  client->SetServices(load.GetServices());
  image->SetScene(&load.GetScene());
  image->SetFixedSize(lightMap);
  if (!image->AddTargetTexture(texture) || !image->Open(url)) return nullptr;
  stream->SetRunning(true);
  // Listed only after it has opened, so a stream that failed is not offered to later textures.
  load.GetPendingStreams().Add(url, stream);
  return stream;
}

bool ReadImagePath(LoadState& load, const KLRXmlNode& element, KLRTexture& texture, bool lightMap) {
  const std::string_view path = element.GetAttribute("Path");
  // No "Path" is a success: such a texture can get its content from the size and fill steps.
  if (path.empty()) return true;
  const std::optional<String> url = load.ResolvePath(path);
  if (!url) return false;

  ComPtr<IKLRTimeBase> stream = ShareStream(load, *url, texture, lightMap);
  if (!stream) stream = OpenStream(load, *url, texture, lightMap);
  if (!stream) return false;
  // A shared stream is changed too, so these attributes on a later element also affect the stream
  // of the textures before it.
  ReadAttributes(element, *stream, kStreamOptions);
  return true;
}

void ReadInvisibleColor(const KLRXmlNode& element, KLRTexture& texture) {
  const auto key = [&](std::string_view name) {
    const std::string_view text = element.GetAttribute(name);
    // A missing colour becomes kNone, so one end of the key can be given without the other.
    return text.empty() ? ColorKey::kNone : PackColorText(text);
  };
  texture.SetColorKey(key("ColorA"), key("ColorB"), element.GetIntAttribute("Radius").value_or(0));
}

void ReadChildren(LoadState& load, const KLRXmlNode& element, KLRTexture& texture) {
  for (const KLRXmlNode& child : load.Children(element)) {
    if (child.GetName() == "LightProcedural") {
      ReadLightTextureOptions(load, child, texture);
    } else if (child.GetName() == "InvisibleColor") {
      ReadInvisibleColor(child, texture);
    } else if (child.GetName() == "KLRProperty") {
      ReadPropertyElement(load, child, texture);
    }
  }
}

void ReadSize(LoadState& load, const KLRXmlNode& element, KLRTexture& texture) {
  const int32_t width = element.GetIntAttribute("x").value_or(0);
  const int32_t height = element.GetIntAttribute("y").value_or(0);
  // Both sides are needed. An "x" of 256 without a "y" gives a height of 0, and the size is
  // ignored without an error line.
  if (width <= 0 || height <= 0) return;

  // The limit is tested first, so no image is created for 9000 by 16, while 8192 by 16 is still
  // allowed.
  if (std::max(width, height) > kMaxTextureSide || !texture.CreateImage(width, height, kBitsPerPixel, /*keep=*/true)) {
    load.ReportError(element, "texture size is out of range");
    return;
  }
  // Cleared only once the image exists, so that a refused size leaves the flag as it was.
  texture.SetFlag(TextureFlag::SizeFromImage, false);
}

void ReadFill(const KLRXmlNode& element, KLRTexture& texture) {
  const std::string_view color = element.GetAttribute("KLRColor");
  // Without a colour or a surface there is nothing to paint, and the texture stays as it is.
  const SurfaceDesc* pixels = color.empty() ? nullptr : texture.GetSurfaceDesc();
  if (!pixels) return;
  PixelCanvas().FillRectRGB(*pixels, std::nullopt, PackColorText(color));
  // The pixels were written directly into the surface, so the texture has to be told that they
  // changed.
  texture.SetDirty(true);
}

}  // namespace

ComPtr<KLRTexture> ReadTexture(LoadState& load, const KLRXmlNode& element, bool lightMap) {
  const std::string name = ReadName(element);
  ComPtr<KLRTexture> texture = load.FindByName<KLRTexture>(name);
  // Remembered now, because `texture` is set in either case below.
  const bool isNew = !texture;
  if (isNew) {
    texture = MakeObject<KLRTexture>();
    texture->SetName(name);
    load.GetRepository().AddTexture(texture.Get());
  }

  ReadAttributes(element, *texture, kOptions);
  // The flag is only ever set here. Reading the same texture later as an ordinary one does not
  // clear it.
  if (lightMap) texture->SetFlag(TextureFlag::LightMap, true);
  // Only a new texture reads its "Path". A second element of the same name can change options,
  // children, size and fill, but opens no other picture.
  if (isNew && !ReadImagePath(load, element, *texture, lightMap)) return nullptr;

  ReadChildren(load, element, *texture);
  ReadSize(load, element, *texture);
  ReadFill(element, *texture);
  return texture;
}

}  // namespace dioramix
