#pragma once

#include <string>
#include <vector>

#include "host/exports.h"
#include "platform/clock.h"
#include "player/player.h"

namespace dioramix::testing {

/// The outside components and the library's classes; Add puts a test's own in front of them.
ComPtr<ClassCatalog> MakeClassCatalog();

/// The player's host without a component or a window, for a scene that a test builds or loads itself. Relative URLs
/// resolve against `folder`. Call Close at the end, and DeliverCallbacks to let requests finish.
ComPtr<SceneHost> MakeTestHost(const std::string& folder = ".");

/// A whole player in this process, on the virtual clock, that has loaded and settled `sceneText`.
class TestPlayer {
 public:
  /// Bare elements get a root of version 3. Relative URLs resolve against `folder`.
  explicit TestPlayer(std::string sceneText, PlayerSettings settings = {.width = 200, .height = 150},
                      const std::string& folder = ".", ComPtr<ClassCatalog> classes = MakeClassCatalog());
  ~TestPlayer();

  Player* operator->() { return &player_; }

  /// Runs the lines of a script and answers what has been printed since the last call, "= " and "! " lines alike.
  std::string Run(const std::string& script);

  /// The result of "GetProperty(object,property)".
  std::string Get(const std::string& object, const std::string& property);

 private:
  PlayerSettings Complete(PlayerSettings settings, std::string sceneText, const std::string& folder);

  ScopedVirtualClock clock_;
  std::string printed_;
  Player player_;
};

}  // namespace dioramix::testing
