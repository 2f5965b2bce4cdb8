/*
 * Keeps an element and its load context, so that the element can be changed, loaded repeatedly or
 * written out.
 */
#pragma once

#include <memory>

#include "loader/load_state.h"

namespace dioramix {

class KeptXmlElement final : public KeptElement {
 public:
  KeptXmlElement(std::unique_ptr<KLRXmlNode> element, KLRLoadContext context);

  void SetAttribute(std::string_view name, std::string_view value) override;
  IKLRTimeBase* GetParentTimeBase() const override { return context_.timeBase.Get(); }
  void SetParentTimeBase(IKLRTimeBase* parent) override { context_.timeBase = parent; }
  bool Load(String* errors) override;
  std::optional<std::string> WriteSubtree(const ParameterLookup& parameters) const override;

 private:
  std::unique_ptr<KLRXmlNode> element_;
  WeakPtr<KLRScene> scene_;  ///< The keeper is a part of the scene.
  // Load puts the locked scene into a copy of this; a strong reference kept here would tie the
  // scene to its own part.
  KLRLoadContext context_;   ///< Without the scene.
};

}  // namespace dioramix
