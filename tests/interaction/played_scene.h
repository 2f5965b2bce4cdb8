#pragma once

#include <gmock/gmock.h>

#include <optional>
#include <sstream>
#include <string>

#include "component/value_text.h"
#include "support/leak_checked_test.h"
#include "support/test_host.h"

namespace dioramix::testing {

/// Scenes in a player of 200 x 150 pixels, where a unit at z = 0 is 50 pixels. Handlers tell what ran by calling the
/// page's script. Nothing may outlive the player.
class PlayedScene : public LeakCheckedTest {
 protected:
  /// The cube "A" is under the pixel (45, 45), "B" under (155, 45), and nothing under (100, 120).
  static std::string Cubes(const std::string& insideA = "", const std::string& insideB = "") {
    const auto cube = [](const std::string& name, const std::string& x, const std::string& inside) {
      return "<KLRInstance Name='" + name + "'><KLRGeometry Type='KLRCube'/><Transform><Position x='" + x +
             "' y='0' z='0'/></Transform>" + inside + "</KLRInstance>";
    };
    return cube("A", "-1", insideA) + cube("B", "1", insideB);
  }

  /// A handler element that calls the page.
  static std::string Call(const std::string& tag, const std::string& call, const std::string& attributes = "") {
    return "<" + tag + " Action='JavaScript' Func=\"" + call + "\" " + attributes + "/>";
  }

  static std::string Interactor(const std::string& inside, const std::string& attributes = "") {
    return "<KLRInteractor " + attributes + ">" + inside + "</KLRInteractor>";
  }

  static std::string Click(const std::string& point) {
    return "@mouse move " + point + "\n@mouse down " + point + " left\n@mouse up " + point + " left\n";
  }

  /// Answers what loading printed. It adds an empty instance, since a scene without any is not played.
  std::string Load(const std::string& elements, const std::string& folder = ".") {
    player.reset();
    player.emplace("<KLRScene Version='5'>" + elements + "<KLRInstance/></KLRScene>",
                   PlayerSettings{.width = 200, .height = 150}, folder);
    return Run("");
  }

  /// The calls that the script led to, and any other messages, apart by blanks.
  std::string Run(const std::string& script) {
    constexpr std::string_view kCall = "! script ";
    std::istringstream lines(player->Run(script));
    std::string calls;
    for (std::string line; std::getline(lines, line);) {
      if (line.starts_with("=")) continue;
      calls += (calls.empty() ? "" : " ") + line.substr(line.starts_with(kCall) ? kCall.size() : 0);
    }
    return calls;
  }

  /// `arguments` are the name, and optionally a delay and pairs of properties.
  std::string Post(const std::string& arguments) { return Run("PostEvent(" + arguments + ")\n@wait 0.02"); }
  std::string Get(const std::string& object, const std::string& property) { return player->Get(object, property); }

  void ExpectPoint(const std::string& object, const std::string& property, Point3 expected) {
    const std::string text = Get(object, property);
    Point3 point;
    ASSERT_TRUE(ConvertTextToValue(text, point)) << object << "::" << property << " is " << text;
    EXPECT_LT(Distance(point, expected), 0.01f) << object << "::" << property << " is " << text;
  }

  std::optional<TestPlayer> player;
};

}  // namespace dioramix::testing
