#pragma once

#include <cstdint>

#include "component/property_type.h"
#include "imaging/surface_desc.h"

namespace dioramix {

/// One step in the picture that a KLRComposerAnimator makes. The library has no layers of its own.
class ComposerLayer {
 public:
  virtual ~ComposerLayer() = default;

  /// Whether the next Draw would differ from the last.
  virtual bool IsChanged() const = 0;
  virtual void SetChanged(bool changed) = 0;

  /// `isFrame` tells the frame that is being rendered from a texture.
  virtual bool Draw(const SurfaceDesc& surface, bool isFrame) = 0;

  // As in IKLRPropertySet, except that the type of an unknown id is always kNoProperty.

  virtual int32_t GetPropertyCount() = 0;
  virtual FourCC GetPropertyId(int32_t index) = 0;
  virtual PropertyTypeCode GetPropertyType(FourCC id) = 0;
  virtual int32_t GetPropertySize(FourCC id) = 0;
  virtual bool HasProperty(FourCC id) = 0;
  virtual bool GetProperty(FourCC id, Bytes out) = 0;
  virtual bool SetProperty(FourCC id, ConstBytes value) = 0;
};

}  // namespace dioramix
