#pragma once

#include "component/component.h"
#include "component/host_interfaces.h"

namespace dioramix {

/// The questions that a KLRBaseComponent puts to its provider as MessageKind::GetInteger. The data points at one
/// 32-bit word: the question on entry, the answer on return.
namespace provider_query {

inline constexpr FourCC kIdAtIndex = "pnam"_cc;
inline constexpr FourCC kType = "ptyp"_cc;
inline constexpr FourCC kSize = "psiz"_cc;
inline constexpr FourCC kHas = "phas"_cc;

}  // namespace provider_query

/// Shows the settings of a message handler, its provider, as ordinary properties, listed before the component's own.
/// This is how a scene reaches the settings of the component that shows it.
class KLRBaseComponent : public Component<KLRBaseComponent> {
 public:
  static constexpr int32_t kProviderPropertyCount = 9;

  void SetProvider(IMessageHandler* provider) { provider_ = provider; }

  /// Nothing without a provider, or if it does not know the id.
  std::optional<PropertyTypeCode> QueryProviderType(FourCC id) { return Ask(provider_query::kType, id); }

  int32_t GetPropertyCount() override;
  FourCC GetPropertyId(int32_t index) override;
  PropertyTypeCode GetPropertyType(FourCC id) override;
  int32_t GetPropertySize(FourCC id, bool largest = false) override;
  bool HasProperty(FourCC id, bool fixedOnly = false) override;
  bool GetProperty(FourCC id, Bytes out) override;

  /// Marks the component dirty, even if it fails.
  bool SetProperty(FourCC id, ConstBytes value) override;

  /// Goes to the provider as a message of the kind `command`.
  bool DoCommand(Word context, FourCC command, Word param, Word data) override;

  void ReleaseLinks() override;

 private:
  std::optional<uint32_t> Ask(FourCC query, uint32_t question);
  bool Send(MessageKind kind, FourCC id, void* data);

  ComPtr<IMessageHandler> provider_;
};

}  // namespace dioramix
