#pragma once

#include "component/unknown.h"

namespace dioramix {

class KLRXmlNode;
class LoadState;

/// Answered by a time element that the loader knows only by its class path, in order to read its own "KLRTimeElem"
/// element. The timing attributes and the targets have been read by then.
class IKLRElementParser : public virtual IUnknown {
 public:
  static constexpr Guid kId{"D6E82DA0-28F0-11D5-85D2-0010A4B9A2C3"};

  /// Both arguments are borrowed for the call. False fails the element.
  virtual bool ParseElement(LoadState& load, KLRXmlNode& element) = 0;
};

}  // namespace dioramix
