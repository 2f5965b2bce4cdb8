#pragma once

#include <string>

#include "component/component_versions.h"

namespace dioramix {

class KLRXmlNode;

/// The machine and browser that the conditions of "IF" elements test. Texts are in upper case, and empty if unknown.
struct LoadEnvironment {
  bool probed = false;  ///< Otherwise nothing is known, and every condition holds.
  std::string osName;   ///< "NT", "WIN" or "MAC".
  std::string osVersion;
  std::string browserName;  ///< "MSIE", "QVN" or "NETSCAPE".
  std::string browserVersion;
  std::string language;  ///< Such as "0409H".
  VersionList componentVersions;
};

/// Asks the host behind `services`, which may be null.
LoadEnvironment ProbeEnvironment(IHostServices* services);

/// The system and the browser that a user-agent text names.
LoadEnvironment ParseUserAgent(std::string_view userAgent);

/// Whether any attribute of `block` with "Cond" in its name holds. Each reads `key==value`.
bool EvaluateCond(const KLRXmlNode& block, const LoadEnvironment& environment);

}  // namespace dioramix
