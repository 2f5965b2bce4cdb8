#include "component/property_reference.h"

#include "foundation/text_scan.h"

namespace dioramix {
namespace {

constexpr std::string_view kSeparator = "::";

}  // namespace

std::optional<ObjectPropertyRef> ParseObjectPropertyRef(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const size_t separator = text.find(kSeparator);
  if (separator == std::string_view::npos) return ObjectPropertyRef{text};

  const FourCC property = TextToFourCC(text.substr(separator + kSeparator.size()));
  if (property == 0) return std::nullopt;
  return ObjectPropertyRef{text.substr(0, separator), property};
}

std::optional<String> BuildPropertyReference(std::string_view name, std::string_view prefix, FourCC code) {
  const std::optional<ObjectPropertyRef> parsed = ParseObjectPropertyRef(name);
  if (!parsed) return std::nullopt;

  String reference;
  const size_t dot = name.find('.');
  if (!prefix.empty() && dot != std::string_view::npos && !prefix.starts_with(name.substr(0, dot))) {
    reference.Append(prefix);
    reference.Append('.');
  }
  reference.Append(parsed->object);
  if (const FourCC property = code ? code : parsed->property) {
    reference.Append(kSeparator);
    AppendFourCC(property, reference);
  }
  return reference;
}

void AppendFourCC(FourCC code, String& out) {
  for (; code >> 24 != 0; code <<= 8) out.Append(static_cast<char>(code >> 24));
}

}  // namespace dioramix
