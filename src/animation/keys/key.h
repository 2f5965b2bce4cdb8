#pragma once

#include <cstdint>

#include "animation/kind_ids.h"
#include "component/component.h"

namespace dioramix {

class KLRNumericKey;
class KLRTxtKey;

/// The component flags of a key.
enum class KeyFlag : uint32_t {
  HonorRowOrder = 0x40,  ///< A texture key turns an upside-down picture over as it captures it.
};

/// One sample of a key-frame track: a time and a value, which is either numbers or a texture.
///
/// Properties: 'time', 'flag' (the key flags), 'wnam', and 'keyd' (the bytes of the key's own value).
class KLRKey : public Component<KLRKey> {
 public:
  static constexpr Guid kId{"7A043A41-BAE1-425E-AB1F-830C07B7AE96"};
  static PropertyRows Properties();

  /// Also answers the ids of kind_ids.h.
  void* FindInterface(const Guid& iid) override { return Component::FindInterface(IsOfKind(iid) ? kId : iid); }
  /// Always false with `fixedOnly`.
  bool HasProperty(FourCC id, bool fixedOnly = false) override { return !fixedOnly && Base::HasProperty(id); }

  /// The key flag of a capture key: one that takes its value from a target when values are captured.
  static constexpr uint32_t kCaptureBit = 1;

  /// Exactly one of the two is not null.
  virtual KLRNumericKey* AsNumeric() { return nullptr; }
  virtual KLRTxtKey* AsTexture() { return nullptr; }

  /// A key of the same class with the same value, time, key flags and capture code. It has yet to be resolved.
  ComPtr<KLRKey> Clone();
  void CopyFrom(KLRKey& other);

  /// In seconds of the track's local time. A track does not sort itself again.
  float GetTime() const { return time_; }
  void SetTime(float time) { time_ = time; }

  uint32_t GetKeyFlags() const { return keyFlags_; }
  void SetKeyFlags(uint32_t flags) { keyFlags_ = flags; }
  bool IsCaptureKey() const { return (keyFlags_ & kCaptureBit) != 0; }

  /// The capture code: a capture for another code passes this key over. 0 takes part in all.
  uint32_t GetWnam() const { return wnam_; }
  void SetWnam(uint32_t code) { wnam_ = code; }

  /// Differs from key to key, and changes whenever the value is set.
  uint32_t GetVersion() const { return version_; }
  uint32_t BumpVersion() { return ++version_; }

  /// In bytes.
  virtual int32_t GetValueSize() const = 0;

  /// Whether the value is an offset from that of the key before.
  virtual bool IsRelative() const { return false; }

  /// Works out the effective value of a relative key. `previous` is null for the first key of a track.
  virtual void Resolve(KLRKey* /*previous*/) {}

  /// Captures a property of `object`, converted to `type`. False, changing nothing, if that cannot be done.
  virtual bool SetValueFromProperty(IKLRComponent& object, FourCC id, PropertyTypeCode type) = 0;

 protected:
  KLRKey();

  virtual ComPtr<KLRKey> CreateBlank() const = 0;
  virtual bool IsOfKind(const Guid& kind) const = 0;
  virtual void CopyValueFrom(KLRKey& other) = 0;
  virtual bool GetValueBytes(Bytes out) const = 0;
  virtual bool SetValueBytes(ConstBytes value) = 0;

 private:
  float time_ = 0;
  uint32_t keyFlags_ = 0;
  uint32_t wnam_ = 0;
  uint32_t version_;
};

}  // namespace dioramix
