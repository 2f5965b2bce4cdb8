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

/// Whether one condition, `key==value`, holds. A "CompName" that finds its component leaves that one's version in
/// `componentVersion`, which the "CompVer" keys test; they fail while it is 0.
bool ConditionHolds(std::string_view text, const LoadEnvironment& environment, uint32_t& componentVersion);

/// Whether any attribute of `block` with "Cond" in its name holds. So a version cannot narrow down the "CompName"
/// before it, which has let the block in already. Stored scenes rely on it.
bool EvaluateCond(const KLRXmlNode& block, const LoadEnvironment& environment);

}  // namespace dioramix
