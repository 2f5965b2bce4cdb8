/*
 * Gives typed access to the elements of a glTF accessor, whatever their component type and
 * spacing. The constructor settles where the elements start and how far apart they lie, and the
 * getters compute addresses from that. Plain accessors point into the document's buffers, so the
 * document's bytes must outlive them. Sparse ones, and those without a buffer view, get a tightly
 * packed copy of their own.
 */
#include "outside/mesh/gltf_accessor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace dioramix {
namespace {

template <class T>
T Load(const char* address) {
  // Copying the bytes works for addresses that are not aligned for T.
  T value;
  std::memcpy(&value, address, sizeof value);
  return value;
}

template <class T>
float LoadInteger(const char* address, bool normalized) {
  const auto value = static_cast<float>(Load<T>(address));
  // Signed types reach one step further below zero than above it: an int8_t of -128 gives -128 /
  // 127, about -1.008, which is raised to -1. A uint8_t of 51 gives 0.2.
  return normalized ? std::max(value / static_cast<float>(std::numeric_limits<T>::max()), -1.0f) : value;
}

uint32_t LoadIndex(const char* address, int32_t componentType) {
  switch (componentType) {
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return Load<uint8_t>(address);
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return Load<uint16_t>(address);
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: return Load<uint32_t>(address);
    default: throw DamagedFile("an index is not an unsigned integer");
  }
}

size_t ComponentSize(int32_t componentType) {
  const int32_t size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(componentType));
  if (size <= 0) throw DamagedFile("an accessor has an unknown component type");
  return static_cast<size_t>(size);
}

/// The first of `count` elements that lie `stride` bytes apart in `view`.
const char* Locate(std::string_view view, size_t offset, size_t count, size_t stride, size_t elementSize) {
  // Each subtraction comes after the test that keeps it from wrapping around. With a view of 100
  // bytes, offset 4, elements of 12 and a stride of 16, (100 - 4 - 12) / 16 = 5 allows six
  // elements, the last of which ends at byte 96. A count of 0 wraps and is refused.
  const bool fits = stride >= elementSize && offset <= view.size() && elementSize <= view.size() - offset &&
                    count - 1 <= (view.size() - offset - elementSize) / stride;
  if (!fits) throw DamagedFile("an accessor does not fit its buffer");
  return view.data() + offset;
}

}  // namespace

GltfAccessor::GltfAccessor(const GltfDocument& document, int32_t index, int32_t type, Allowance& allowance) {
  const tinygltf::Accessor& accessor = At(document.model.accessors, index);
  if (accessor.type != type) throw DamagedFile("an accessor has the wrong type");
  count_ = accessor.count;
  componentType_ = accessor.componentType;
  componentSize_ = ComponentSize(componentType_);
  normalized_ = accessor.normalized;
  // An empty accessor keeps a null `data_`, so there is no element that a getter may be asked for.
  if (count_ == 0) return;

  elementSize_ = componentSize_ * tinygltf::GetNumComponentsInType(static_cast<uint32_t>(type));
  if (accessor.bufferView >= 0) {
    const size_t viewStride = At(document.model.bufferViews, accessor.bufferView).byteStride;
    // A stride of 0 in the file means that the elements are packed without gaps.
    stride_ = viewStride != 0 ? viewStride : elementSize_;
    data_ = Locate(document.GetViewBytes(accessor.bufferView), accessor.byteOffset, count_, stride_, elementSize_);
    if (!accessor.sparse.isSparse) return;
  }

  // Without a buffer view, nothing in the file backs the count, so it is charged before the memory
  // is allocated.
  allowance.Spend(count_);
  spelledOut_.resize(count_ * elementSize_);
  // Address still uses the old `data_` and `stride_` here, so they may be redirected only after
  // this loop. With no buffer view the elements stay zero.
  for (size_t i = 0; data_ && i < count_; ++i) std::memcpy(&spelledOut_[i * elementSize_], Address(i, 0), elementSize_);
  // Moving the accessor hands over the vector's memory as it is, so this pointer remains right in
  // the new object.
  data_ = spelledOut_.data();
  stride_ = elementSize_;
  if (accessor.sparse.isSparse) ApplySparse(document, accessor);
}

void GltfAccessor::ApplySparse(const GltfDocument& document, const tinygltf::Accessor& accessor) {
  const auto& sparse = accessor.sparse;
  const auto count = static_cast<size_t>(sparse.count);
  if (count > count_) throw DamagedFile("a sparse accessor has too many values");

  const auto locate = [&](const auto& array, size_t size) {
    return Locate(document.GetViewBytes(array.bufferView), static_cast<size_t>(array.byteOffset), count, size, size);
  };
  const size_t indexSize = ComponentSize(sparse.indices.componentType);
  const char* indices = locate(sparse.indices, indexSize);
  // Indices and values are two parallel packed arrays: value i replaces the element that index i
  // names.
  const char* values = locate(sparse.values, elementSize_);
  for (size_t i = 0; i < count; ++i) {
    const size_t element = LoadIndex(indices + i * indexSize, sparse.indices.componentType);
    // The copy's size is a multiple of `elementSize_`, so if an element's first byte lies inside,
    // the rest does too. Index 5 with elements of 12 bytes writes bytes 60 to 71.
    std::memcpy(&At(spelledOut_, static_cast<int64_t>(element * elementSize_)), values + i * elementSize_,
                elementSize_);
  }
}

float GltfAccessor::GetReal(size_t element, size_t component) const {
  const char* address = Address(element, component);
  switch (componentType_) {
    case TINYGLTF_COMPONENT_TYPE_BYTE: return LoadInteger<int8_t>(address, normalized_);
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return LoadInteger<uint8_t>(address, normalized_);
    case TINYGLTF_COMPONENT_TYPE_SHORT: return LoadInteger<int16_t>(address, normalized_);
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return LoadInteger<uint16_t>(address, normalized_);
    case TINYGLTF_COMPONENT_TYPE_FLOAT:
      if (const auto value = Load<float>(address); std::isfinite(value)) return value;
      throw DamagedFile("a number is not finite");
    // Unsigned 32-bit integers end here: ComponentSize accepts them, but they can be read only
    // through GetIndex.
    default: throw DamagedFile("an accessor has the wrong component type");
  }
}

Point3 GltfAccessor::GetPoint(size_t element) const {
  if (componentType_ != TINYGLTF_COMPONENT_TYPE_FLOAT) {
    return {GetReal(element, 0), GetReal(element, 1), GetReal(element, 2)};
  }
  // Most points are floats: reading them whole skips a choice of type for each component.
  const char* address = Address(element, 0);
  // The offsets 4 and 8 are those of the second and third float of the element.
  const Point3 point{Load<float>(address), Load<float>(address + 4), Load<float>(address + 8)};
  if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z)) {
    throw DamagedFile("a number is not finite");
  }
  return point;
}

uint32_t GltfAccessor::GetIndex(size_t element, size_t component) const {
  return LoadIndex(Address(element, component), componentType_);
}

}  // namespace dioramix
