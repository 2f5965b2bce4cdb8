#include "loader/kept_xml_element.h"

#include <utility>

#include "loader/loader.h"
#include "loader/xml/xml_writer.h"

namespace dioramix {

KeptXmlElement::KeptXmlElement(std::unique_ptr<KLRXmlNode> element, KLRLoadContext context)
    : element_(std::move(element)), scene_(context.scene.Get()), context_(std::move(context)) {
  context_.scene.Reset();
  context_.suppressProxies = true;
}

void KeptXmlElement::SetAttribute(std::string_view name, std::string_view value) {
  element_->SetAttribute(name, value);
}

bool KeptXmlElement::Load(String* errors) {
  KLRLoadContext context = context_;
  context.scene = scene_.Lock();

  // A "ClearScene" inside the element destroys its keeper, and this object with it, so the loader reads a copy.
  KLRXmlNode holder;
  KLRXmlNode& copy = KLRXmlNode::LinkTo(element_->CloneAsParsed(), holder);
  return MakeObject<KLRLoadKLX>()->LoadElement(std::move(context), &copy, errors);
}

std::optional<std::string> KeptXmlElement::WriteSubtree(const ParameterLookup& parameters) const {
  std::string text;
  return XmlWriter::WriteSubtree(*element_, text, parameters) ? std::optional(std::move(text)) : std::nullopt;
}

}  // namespace dioramix
