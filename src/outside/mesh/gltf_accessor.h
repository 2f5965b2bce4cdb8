#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "foundation/point.h"
#include "outside/mesh/gltf_document.h"

namespace dioramix {

/// The elements of an accessor, read in place. Making one checks that all of them lie within their buffer; the getters
/// then check nothing.
class GltfAccessor {
 public:
  /// `type` is the TINYGLTF_TYPE_ that it must have. A sparse accessor is spelt out, at the cost of `allowance`.
  GltfAccessor(const GltfDocument& document, int32_t index, int32_t type, Allowance& allowance);
  GltfAccessor(GltfAccessor&&) = default;
  GltfAccessor& operator=(GltfAccessor&&) = default;

  size_t GetCount() const { return count_; }

  std::string_view GetBytes(size_t element) const { return {Address(element, 0), elementSize_}; }

  /// Normalised if the accessor says so. Throws for a value that is not finite.
  float GetReal(size_t element, size_t component) const;
  Point3 GetPoint(size_t element) const;

  /// Throws unless the components are unsigned integers.
  uint32_t GetIndex(size_t element, size_t component = 0) const;

 private:
  void ApplySparse(const GltfDocument& document, const tinygltf::Accessor& accessor);
  const char* Address(size_t element, size_t component) const {
    return data_ + element * stride_ + component * componentSize_;
  }

  const char* data_ = nullptr;
  size_t count_ = 0;
  size_t stride_ = 0;
  size_t elementSize_ = 0;
  size_t componentSize_ = 0;
  int32_t componentType_ = 0;
  bool normalized_ = false;
  std::vector<char> spelledOut_;
};

}  // namespace dioramix
