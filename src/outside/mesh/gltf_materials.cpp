/*
 * Turns a document's materials into stream records and a list of distinct textures, and later
 * decodes such a texture into a frame. The constructor walks the materials in order, so a record
 * has the index of its material, and its texture index points into the list built alongside.
 * DecodeTexture then takes an entry of that list, whose alpha mode decides whether the frame has
 * alpha at all.
 */
#include "outside/mesh/gltf_materials.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <span>

#include "foundation/numeric.h"
#include "imaging/pixel_math.h"
#include "outside/jpeg/jpeg_decoder.h"
#include "outside/mesh/png_decoder.h"

namespace dioramix {
namespace {

constexpr uint32_t kFullAlpha = 255;

// glTF's own default, pure white, would vanish on a white page.
constexpr Point3 kDefaultColor{0.8f, 0.8f, 0.8f};

// The sRGB transfer curve, a straight line near black: 0.002 becomes 0.0258 and 0.5 becomes about
// 0.735. Factors outside 0 to 1 are clamped first.
float ToSrgb(double linear) {
  linear = std::clamp(linear, 0.0, 1.0);
  return static_cast<float>(linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055);
}

Point3 ToSrgb(const std::vector<double>& linear) {
  return linear.size() < 3 ? Point3() : Point3{ToSrgb(linear[0]), ToSrgb(linear[1]), ToSrgb(linear[2])};
}

AlphaMode AlphaModeOf(const tinygltf::Material& material) {
  return material.alphaMode == "BLEND"  ? AlphaMode::Blend
         : material.alphaMode == "MASK" ? AlphaMode::Mask
                                        : AlphaMode::Opaque;
}

KLRStreamMaterialRecord ConvertValues(const tinygltf::Material& material) {
  const std::vector<double>& baseColor = material.pbrMetallicRoughness.baseColorFactor;
  KLRStreamMaterialRecord record;
  record.diffuse = ToSrgb(baseColor);
  record.emissive = ToSrgb(material.emissiveFactor);
  if (AlphaModeOf(material) == AlphaMode::Blend) {
    // Transparency runs opposite to alpha: an alpha of 0.25 gives 255 * 0.75 = 191.25, rounded to
    // 191. At throws if the factor has no fourth value.
    record.transparency = Round(kFullAlpha * (1 - std::clamp(At(baseColor, 3), 0.0, 1.0)));
  }
  if (material.extensions.contains("KHR_materials_unlit")) record.mode = RenderMode::Texture;
  return record;
}

std::optional<GltfTexture> FindBaseColorTexture(const GltfDocument& document, const tinygltf::Material& material) {
  const int32_t texture = material.pbrMetallicRoughness.baseColorTexture.index;
  const int32_t image = texture < 0 ? -1 : At(document.model.textures, texture).source;
  if (image < 0) return std::nullopt;

  // Called just for its range check, since users of the texture index the images directly.
  At(document.images, image);
  const AlphaMode mode = AlphaModeOf(material);
  // Other modes store 0, so that materials which differ only in a cutoff they do not use share one
  // texture.
  return GltfTexture{image, mode, mode == AlphaMode::Mask ? static_cast<float>(material.alphaCutoff) : 0};
}

void InvertAlpha(const SurfaceDesc& picture, const GltfTexture& texture) {
  // Rounded up so that no alpha below the cutoff passes: 0.5 gives 127.5 and so 128, which hides a
  // pixel of alpha 127.
  const auto cutoff = Ceil<uint32_t>(texture.alphaCutoff * kFullAlpha);
  for (int32_t y = 0; y < picture.height; ++y) {
    for (uint32_t& pixel : std::span(picture.Row<uint32_t>(y), picture.width)) {
      if (texture.alphaMode == AlphaMode::Mask)
        pixel = AlphaOf(pixel) >= cutoff ? pixel | kAlphaMask : pixel & kRgbMask;
      pixel ^= kAlphaMask;
    }
  }
}

}  // namespace

GltfMaterials::GltfMaterials(const GltfDocument& document) {
  std::map<GltfTexture, int32_t> indices;
  for (const tinygltf::Material& material : document.model.materials) {
    records.push_back(ConvertValues(material));
    if (const auto texture = FindBaseColorTexture(document, material)) {
      const auto [entry, isNew] = indices.try_emplace(*texture, static_cast<int32_t>(textures.size()));
      if (isNew) textures.push_back(*texture);
      records.back().diffuseTexture = entry->second;
    }
  }
  // Comes after the loop, so its index is the number of materials, which is what a primitive
  // without a material refers to.
  records.emplace_back().diffuse = kDefaultColor;
}

std::unique_ptr<KLRStreamFrame> DecodeTexture(std::string_view file, const GltfTexture& texture, IMediaSink& allocator,
                                              Allowance& pixels) {
  const uint16_t flags = texture.alphaMode == AlphaMode::Opaque ? 0 : KLRStreamFrame::kHasAlpha;
  std::unique_ptr<KLRStreamFrame> frame;
  (IsPng(file) ? DecodePng : DecodeJpeg)(file, [&](int32_t width, int32_t height) {
    // Spent before the frame is created, so a picture that is too large is refused before it takes
    // memory. One of 600 x 300 costs 1024 * 512 = 524288.
    pixels.Spend(static_cast<uint64_t>(RoundUpToPowerOfTwo(width)) *
                 static_cast<uint64_t>(RoundUpToPowerOfTwo(height)));
    return Succeeded(allocator.CreateFrame(width, height, flags, frame)) ? &frame->bitmap.Surface() : nullptr;
  });
  if (frame->HasAlpha()) InvertAlpha(frame->GetPicture(), texture);
  return frame;
}

}  // namespace dioramix
