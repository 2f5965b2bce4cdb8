/*
 * Gives a key its properties, a version stamp at birth and its copies: a clone is a blank of the
 * same class that CopyFrom then fills, value first.
 */
#include "animation/keys/key.h"

#include "animation/version_stamps.h"

namespace dioramix {
namespace {

VersionStamps keyStamps;

}  // namespace

KLRKey::KLRKey() : version_(keyStamps.Next()) {}

PropertyRows KLRKey::Properties() {
  Property data = Row::Raw("keyd"_cc, property_type::kPointer, 0, &Self::GetValueBytes, &Self::SetValueBytes);
  data.measure = [](IKLRComponent& key) { return static_cast<KLRKey&>(key).GetValueSize(); };
  return {
      Row::Value<float>("time"_cc, &Self::time_),
      Row::Value<uint32_t>("flag"_cc, &Self::keyFlags_),
      Row::Value<uint32_t>("wnam"_cc, &Self::wnam_),
      data,
  };
}

ComPtr<KLRKey> KLRKey::Clone() {
  ComPtr<KLRKey> clone = CreateBlank();
  clone->CopyFrom(*this);
  return clone;
}

// Does not copy version_, so a clone keeps the stamp that its own constructor drew.
void KLRKey::CopyFrom(KLRKey& other) {
  CopyValueFrom(other);
  time_ = other.time_;
  keyFlags_ = other.keyFlags_;
  wnam_ = other.wnam_;
}

}  // namespace dioramix
