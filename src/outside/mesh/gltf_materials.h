#pragma once

#include <cstdint>
#include <vector>

#include "media/mesh_reader_interfaces.h"
#include "outside/mesh/gltf_document.h"

namespace dioramix {

enum class AlphaMode { Opaque, Mask, Blend };

/// An image as the base colour of a material. Alpha belongs to the texture here, so one image may give several.
struct GltfTexture {
  int32_t image = 0;
  AlphaMode alphaMode = AlphaMode::Opaque;
  float alphaCutoff = 0;  ///< For a mask: the least alpha, from 0 to 1, that is drawn.

  auto operator<=>(const GltfTexture&) const = default;
};

struct GltfMaterials {
  explicit GltfMaterials(const GltfDocument& document);

  std::vector<KLRStreamMaterialRecord> records;  ///< Those of the document, and then the default material.
  std::vector<GltfTexture> textures;             ///< What the records index.
};

/// Decodes a PNG or JPEG file into a frame of `allocator`, at the cost of its pixels. Its alpha, if that counts, is
/// inverted as a texture's is by default.
std::unique_ptr<KLRStreamFrame> DecodeTexture(std::string_view file, const GltfTexture& texture, IMediaSink& allocator,
                                              Allowance& pixels);

}  // namespace dioramix
