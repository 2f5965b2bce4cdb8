/*
 * Decides whether a block of a document applies to the host that loads it. ProbeEnvironment
 * gathers the system, browser, language and component versions, and EvaluateCond tests a block's
 * conditions, each of the form "key==value", against them; one that holds is enough. Conditions
 * are read in the order of the attributes, and a CompName that is found sets the version that
 * later CompVer conditions compare. An environment that was not probed lets every block through.
 */
#include "loader/conditions.h"

#include <optional>

#include "foundation/text_scan.h"
#include "loader/xml/xml_node.h"
#include "loader/xml/xml_number.h"

namespace dioramix {
namespace {

// Neither '.', '/' nor '|' is listed, so "4.0", "MOZILLA/4.0" and "MSIE|NETSCAPE" each stay one
// token.
constexpr std::string_view kDelimiters = " =<>()[];,\t\n\r\"'";
constexpr std::string_view kEquals = "==";
constexpr std::string_view kDefaultLanguage = "0409";

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

std::string FirstToken(std::string_view text) {
  String token;
  token.GetToken(text, 0, nullptr, kDelimiters);
  return token.Str();
}

/// `text` must contain `word`.
std::string TokenAfter(std::string_view text, std::string_view word) {
  return FirstToken(text.substr(text.find(word) + word.size()));
}

void FindSystem(std::string_view agent, LoadEnvironment& environment) {
  struct System {
    std::string_view word;
    std::string_view name;
    bool hasVersion;
  };
  // The first match wins, wherever the word stands in the text.
  static constexpr System kSystems[] = {
      {"NT", "NT", true}, {"WINDOWS", "WIN", true}, {"WIN", "WIN", true}, {"MAC", "MAC", false}};

  // Both NT and WINDOWS occur in "WINDOWS NT 5.1"; NT comes first in the table, so it becomes the
  // name.
  for (const System& system : kSystems) {
    if (!Contains(agent, system.word)) continue;
    environment.osName = system.name;
    if (system.hasVersion) environment.osVersion = TokenAfter(agent, system.word);
    return;
  }
}

void FindBrowser(std::string_view agent, LoadEnvironment& environment) {
  for (const std::string_view name : {"MSIE", "QVN"}) {
    if (!Contains(agent, name)) continue;
    environment.browserName = name;
    environment.browserVersion = TokenAfter(agent, name);
    return;
  }
  // Without either name the first token of the whole text serves as the version: "MOZILLA/4.0
  // (X11)" gives "MOZILLA/4.0".
  environment.browserName = "NETSCAPE";
  environment.browserVersion = FirstToken(agent);
}

struct Condition {
  std::string key;
  std::string value;
};

std::optional<Condition> ParseCondition(std::string_view text) {
  const size_t equals = text.find(kEquals);
  if (equals == std::string_view::npos || equals == 0) return std::nullopt;
  Condition condition{FirstToken(text), TokenAfter(text, kEquals)};
  // A condition that is returned has a value of at least one character, which MatchesVersion
  // relies on when it reads value[0].
  return condition.value.empty() ? std::nullopt : std::optional(std::move(condition));
}

/// The value holds the probed text and not the reverse, so that one value can list several: "MSIE|NETSCAPE".
bool MatchesEnvironment(const Condition& condition, const LoadEnvironment& environment) {
  struct Key {
    std::string_view name;
    std::string LoadEnvironment::*text;
  };
  static constexpr Key kKeys[] = {
      {"OSName", &LoadEnvironment::osName},           {"OSVer", &LoadEnvironment::osVersion},
      {"BrowserName", &LoadEnvironment::browserName}, {"BrowserVer", &LoadEnvironment::browserVersion},
      {"Lang", &LoadEnvironment::language},
  };

  // "OSName==WIN" has to hold on NT too, although the search below would look for "NT" in "WIN"
  // and fail.
  if (condition.key == "OSName" && environment.osName == "NT" && Contains(condition.value, "WIN")) return true;
  for (const Key& key : kKeys) {
    const std::string& probed = environment.*key.text;
    // Empty text is contained in every value, so a detail that the probe did not find is ruled out
    // first.
    if (condition.key == key.name) return !probed.empty() && Contains(condition.value, probed);
  }
  return false;
}

/// Compares the first part of `version`. Upper limits are two hexadecimal digits, lower ones decimal.
bool MatchesVersion(const Condition& condition, uint32_t version) {
  if (version == 0) return false;
  // The first part is the top byte: 0x05000000 gives 5.
  const auto major = static_cast<int32_t>(version >> 24);
  const std::string& value = condition.value;

  if (condition.key == "CompVerLT" || condition.key == "CompVerLTEQ") {
    // A single digit gets a leading zero, so "7" is 7, while "10" is 16 here and 10 as a lower
    // limit.
    const int32_t limit = value.size() < 2 ? ParseHexByte('0', value[0]) : ParseHexByte(value[0], value[1]);
    return limit != 0 && (condition.key == "CompVerLT" ? major < limit : major <= limit);
  }
  if (condition.key == "CompVerGT" || condition.key == "CompVerGTEQ") {
    const int32_t limit = LeadingInt(value);
    // Zero is a valid lower limit, so the first character and not the number tells whether one was
    // given.
    return IsDigit(value[0]) && (condition.key == "CompVerGT" ? major > limit : major >= limit);
  }
  return false;
}

}  // namespace

LoadEnvironment ParseUserAgent(std::string_view userAgent) {
  String agent = userAgent;
  // The words searched for are in capitals, and so is the text kept from here on: letters in a
  // condition's value must be capitals to match it.
  agent.MakeUpper();

  LoadEnvironment environment;
  environment.probed = true;
  FindSystem(agent, environment);
  FindBrowser(agent, environment);
  return environment;
}

LoadEnvironment ProbeEnvironment(IHostServices* services) {
  const ComPtr<IComponentMgr> manager = Query<IComponentMgr>(services);
  IHostSite* site = manager ? manager->GetSite() : nullptr;
  if (!site) return {};

  const String agent = site->GetEnvironmentText(IHostSite::kUserAgentItem, IHostSite::kUserAgentKind);
  const String language = site->GetEnvironmentText(IHostSite::kLanguageItem, IHostSite::kUserAgentKind);

  LoadEnvironment environment = ParseUserAgent(agent.IsNull() ? "Unknown" : agent.View());
  environment.language = std::string(language.IsEmpty() ? kDefaultLanguage : language.View()) + 'H';
  CollectComponentVersions(manager.Get(), environment.componentVersions);
  return environment;
}

bool ConditionHolds(std::string_view text, const LoadEnvironment& environment, uint32_t& componentVersion) {
  const std::optional<Condition> condition = ParseCondition(text);
  if (!condition) return false;
  if (condition->key != "CompName") {
    return MatchesEnvironment(*condition, environment) || MatchesVersion(*condition, componentVersion);
  }
  const uint32_t found = FindComponentVersion(condition->value, environment.componentVersions);
  // A component that is not found leaves the version from an earlier CompName in place.
  if (found != 0) componentVersion = found;
  return found != 0;
}

bool EvaluateCond(const KLRXmlNode& block, const LoadEnvironment& environment) {
  if (!environment.probed) return true;

  bool holds = false;
  uint32_t componentVersion = 0;
  for (const KLRXmlAttribute attribute : block.GetAttributes()) {
    if (Contains(attribute.name, "Cond")) holds |= ConditionHolds(attribute.value, environment, componentVersion);
  }
  return holds;
}

}  // namespace dioramix
