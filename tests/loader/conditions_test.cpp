/*
 * Checks how a document's IF blocks are decided and walked. ParseUserAgent or ProbeEnvironment
 * yields a LoadEnvironment, ConditionHolds tests one condition against it, and EvaluateCond
 * combines the conditions of a block's attributes. The last tests follow the walk over child
 * elements, which steps into blocks that hold and passes over the others.
 */
#include "loader/conditions.h"

#include "loader_fixture.h"

namespace dioramix::testing {
namespace {

using Conditions = LoaderFixture;

TEST_F(Conditions, UserAgentsNameASystemAndABrowser) {
  const auto describe = [](std::string_view agent) {
    const LoadEnvironment found = ParseUserAgent(agent);
    return found.osName + '/' + found.osVersion + '/' + found.browserName + '/' + found.browserVersion;
  };
  EXPECT_EQ(describe("Mozilla/4.0 (compatible; MSIE 5.5; Windows NT 5.0)"), "NT/5.0/MSIE/5.5");
  EXPECT_EQ(describe("Mozilla/4.0 (QVN 2; Windows 98)"), "WIN/98/QVN/2");
  EXPECT_EQ(describe("Mozilla/4.7 [en] (Win95; I)"), "WIN/95/NETSCAPE/MOZILLA/4.7");
  EXPECT_EQ(describe("Mozilla/4.7 (Mac_PowerPC)"), "MAC//NETSCAPE/MOZILLA/4.7");
}

TEST_F(Conditions, AnyAttributeThatHoldsEntersTheBlock) {
  const LoadEnvironment environment = ProbeEnvironment(host.Get());
  // One condition that holds is enough. Blanks, quotes and parentheses around a value do not
  // count, "|" separates alternatives, and WIN also matches NT. Version comparisons fail while no
  // component has been found, although 0 would be below 7F. The attribute named Test holds a true
  // condition but is not consulted, so its block stays closed.
  const std::pair<const char*, bool> cases[] = {
      {"Cond='OSName==NT'", true},
      {"Cond=\"(OSName == 'WIN')\"", true},
      {"Cond='OSName==MAC'", false},
      {"Cond='BrowserName==NETSCAPE|MSIE'", true},
      {"Cond='BrowserVer==5'", false},
      {"Cond='Lang==0407H' Cond2='Lang==0409H' OSCond='OSVer==4.0'", true},
      {"Cond='CompName==irasterizer3d'", true},
      {"Cond='CompName==Missing' Cond2='CompVerLT==7F'", false},
      {"Cond='OSName' Cond2='==NT' Cond3='OSName==' Cond4='Odd==NT' Test='OSName==NT'", false},
      {"", false},
  };
  for (const auto& [attributes, holds] : cases) {
    const KLRXmlNode& block = Parse(std::string("<IF ") + attributes + "/>");
    EXPECT_EQ(EvaluateCond(block, environment), holds) << attributes;
    // Without a host nothing is known to compare with, and all these blocks are entered, even the
    // one without attributes.
    EXPECT_TRUE(EvaluateCond(block, ProbeEnvironment(nullptr))) << attributes;
  }
  // An agent without a version still makes a known environment, so here a condition can fail.
  EXPECT_FALSE(EvaluateCond(Parse("<IF Cond='OSVer==9'/>"), ParseUserAgent("Mac")));
}

TEST_F(Conditions, VersionKeysCompareTheMajorVersion) {
  const std::pair<const char*, bool> cases[] = {
      {"CompVerLT==11", true},    {"CompVerLT==10", false},   {"CompVerLTEQ==10", true},
      {"CompVerLTEQ==0F", false}, {"CompVerGT==15", true},    {"CompVerGT==16", false},
      {"CompVerGTEQ==16", true},  {"CompVerGTEQ==17", false}, {"CompVerGT==x", false},
  };
  for (const auto& [condition, holds] : cases) {
    // The major version is the top byte, 0x10 or 16. The LT keys read their operand as
    // hexadecimal, so 10 equals it, while the GT keys read decimal, so 16 does. An operand that is
    // no number fails.
    uint32_t version = 0x10'02'03'04;
    EXPECT_EQ(ConditionHolds(condition, {}, version), holds) << condition;
  }

  const LoadEnvironment environment = ProbeEnvironment(host.Get());
  uint32_t version = 0;
  EXPECT_TRUE(ConditionHolds("CompName==IRasterizer3d", environment, version));
  // The missing component leaves the version of the one found before, which the next comparison
  // still uses.
  EXPECT_FALSE(ConditionHolds("CompName==Missing", environment, version));
  EXPECT_TRUE(ConditionHolds("CompVerLT==FF", environment, version));
}

TEST_F(Conditions, BlocksNestAndEndWithoutLosingTheirPlace) {
  const auto block = [](bool holds, const std::string& content) {
    return std::string("<IF Cond='OSName==") + (holds ? "NT" : "MAC") + "'>" + content + "</IF>";
  };
  const auto instance = [](const std::string& name, const std::string& content = {}) {
    return "<KLRInstance Name='" + name + "'>" + content + "</KLRInstance>";
  };
  // The geometry's reader gives up inside a block.
  const std::string faulty = "<KLRGeometry>" + block(true, "<Transform><Odd/></Transform><Odd/>") + "</KLRGeometry>";

  // After an empty block, a nested one, a comment and a reader that stops midway, the walk has to
  // resume at the next sibling. D and E would be lost if it did not.
  Load(block(false, instance("No")) + block(true, "") + block(true, block(true, instance("A"))) + "<!-- -->" +
       instance("B", block(true, instance("C") + block(false, instance("No")))) + block(true, faulty + instance("D")) +
       instance("E"));
  EXPECT_EQ(Tree(), "A B(C) D E");
}

TEST_F(Conditions, AWalkSurvivesTheRemovalOfEachElement) {
  const LoadState load = MakeLoadState();
  std::string names;
  for (KLRXmlNode& child : load.Children(Parse("<List><A/><IF Cond='OSName==NT'><B/><C/></IF><D/></List>"))) {
    names += child.GetName();
    // The element is gone before the loop advances, so the walk cannot rely on it to reach the
    // next one, not even when leaving the block after C.
    child.DetachAndDelete();
  }
  EXPECT_EQ(names, "ABCD");
}

}  // namespace
}  // namespace dioramix::testing
