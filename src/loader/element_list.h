#pragma once

#include "loader/conditions.h"
#include "loader/xml/xml_node.h"

namespace dioramix {

/// The first element at or after `node` among its siblings; null if there is none, or for null. An "IF" element is
/// never the answer: its children stand in its place if its condition holds.
KLRXmlNode* SkipToElement(KLRXmlNode* node, const LoadEnvironment& environment);

/// The same, after `element`.
KLRXmlNode* NextElement(const KLRXmlNode& element, const LoadEnvironment& environment);

/// The elements from a node on, as the two functions above find them, for a range-based `for`. The loop's body may
/// take the current element out of the document, or delete it.
class ElementList {
 public:
  class Iterator {
   public:
    Iterator(KLRXmlNode* element, const LoadEnvironment& environment) : environment_(&environment) { MoveTo(element); }

    KLRXmlNode& operator*() const { return *current_; }
    Iterator& operator++() {
      MoveTo(next_);
      return *this;
    }
    bool operator==(const Iterator& other) const { return current_ == other.current_; }

   private:
    void MoveTo(KLRXmlNode* element) {
      current_ = element;
      next_ = element ? NextElement(*element, *environment_) : nullptr;
    }

    const LoadEnvironment* environment_;
    KLRXmlNode* current_ = nullptr;
    KLRXmlNode* next_ = nullptr;
  };

  ElementList(KLRXmlNode* first, const LoadEnvironment& environment) : first_(first), environment_(environment) {}

  Iterator begin() const { return {SkipToElement(first_, environment_), environment_}; }
  Iterator end() const { return {nullptr, environment_}; }

 private:
  KLRXmlNode* first_;
  const LoadEnvironment& environment_;
};

}  // namespace dioramix
