#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "component/host_services.h"
#include "component/live_objects.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "support/media_files.h"
#include "support/stream_files.h"

namespace dioramix::testing {

/// Players of busy.klx, in small views and on one virtual clock. Nothing may outlive the test.
class BusyScene : public ::testing::Test {
 protected:
  static constexpr Point kOnTheBall{24, 13};

  BusyScene() {
    folder_.Write("busy.klx", ReadTextFile("tests/scenes/robustness/busy.klx"));
    folder_.Write("arm.gltf", ReadTextFile("tests/scenes/deformers/arm.gltf"));
    folder_.Write("picture.jpg", MakeJpeg(16, 16, [](int32_t x, int32_t y) { return 0xFF800000 | x << 12 | y << 4; }));
    folder_.Write("beep.wav", MakeWav(100));
    folder_.Write("film.avi", MakeMovie({0xFF0000, 0x00FF00}));
    SetMessageBoxHandler([this](std::string_view, std::string_view text) { complaints = text; });
  }

  ~BusyScene() override {
    SetMessageBoxHandler({});
    ResetInputState();
    EXPECT_EQ(GetLiveObjectCount(), liveObjects_);
  }

  /// It has loaded and settled the scene.
  std::unique_ptr<Player> MakePlayer(MessageListener onMessage = {}) {
    // One thread: with more, which of the rasterizer's kept buffers a draw grows would hang on how fast the others are.
    PlayerSettings settings{.width = 48, .height = 36, .drawingThreads = 1};
    settings.page.documentUrl = FilePath(folder_.Path("page.html")).ToUrl().Str();
    settings.page.sourceUrl = "busy.klx";
    settings.page.onMessage = std::move(onMessage);
    auto player = std::make_unique<Player>(MakeClassCatalog(), std::move(settings));
    player->Settle();
    return player;
  }

  static ComPtr<KLRScene> SceneOf(Player& player) {
    return GetSceneService<KLRScene>(static_cast<IHostServices*>(&player.GetHost()));
  }

  /// It takes longer than all the rest of a frame, so the scene begins without it.
  static void ShowGroundShadow(Player& player) { player.Execute("<KLRSceneParms DoShadow='1'/>"); }

  static void Send(Player& player, MessageId id, Point position) { player.SendInput({.id = id, .position = position}); }

  static void Click(Player& player, Point position) {
    for (const MessageId id : {MessageId::MouseMove, MessageId::LeftButtonDown, MessageId::LeftButtonUp}) {
      Send(player, id, position);
    }
  }

  std::string complaints;  ///< The latest message box.

 private:
  int32_t liveObjects_ = GetLiveObjectCount();
  ScopedVirtualClock clock_;
  ScratchFolder folder_;
};

}  // namespace dioramix::testing
