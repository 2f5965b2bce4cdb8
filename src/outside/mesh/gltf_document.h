#pragma once

#include <tiny_gltf.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "outside/streaming/picture_decoder.h"

namespace dioramix {

/// The bytes of a buffer or an image.
struct GltfResource {
  std::string name;
  std::string path;         ///< Of a file beside the document, as plain text; empty for bytes within the document.
  std::string_view bytes;   ///< For such a file, whoever fetches it sets them.
  int32_t bufferView = -1;  ///< Where an image lies if it has neither.
  std::shared_ptr<const std::string> storage;

  void SetContents(std::shared_ptr<const std::string> contents) {
    storage = std::move(contents);
    bytes = *storage;
  }
};

/// A parsed glTF 2.0 file. Nothing in it has been checked against anything else: reach its parts through `At`.
///
/// The buffers and images are kept from tinygltf, which would copy the first, decode the second and open files for
/// both.
struct GltfDocument {
  /// Takes a .gltf or a .glb file. Throws DamagedFile, as does everything that reads a document.
  explicit GltfDocument(std::string file);

  std::string_view GetViewBytes(int32_t bufferView) const;

  /// Just the bytes of an image, wherever they lie, and what keeps them.
  GltfResource GetImage(int32_t image) const;

  tinygltf::Model model;
  std::vector<GltfResource> buffers;
  std::vector<GltfResource> images;
  uint64_t inputSize = 0;  ///< The bytes of the file, and of those beside it that have been added.
};

/// The element that an index in a document refers to.
template <class List>
auto& At(List& list, int64_t index) {
  if (index < 0 || static_cast<uint64_t>(index) >= list.size()) throw DamagedFile("an index is out of range");
  return list[static_cast<size_t>(index)];
}

/// Limits what a document may unfold into: one that refers to the same data again and again can ask for any amount.
class Allowance {
 public:
  explicit Allowance(uint64_t amount) : left_(amount) {}

  void Spend(uint64_t amount) {
    if (amount > left_) throw DamagedFile("the model is far larger than its file");
    left_ -= amount;
  }

 private:
  uint64_t left_;
};

}  // namespace dioramix
