/*
 * Records what one player shows and tells over a fixed series of steps, first alone and then while
 * a second player in the same process is clicked, changed, reloaded and replaced. Record drives
 * the first player and calls a function before each step, which is where the second one acts.
 * Describe boils each step down to a text, so the two recordings can be compared directly. A
 * difference means that state leaks from one player to the other.
 */
#include <functional>
#include <vector>

#include "scenes/robustness/busy_scene.h"

namespace dioramix::testing {
namespace {

class TwoComponents : public BusyScene {
 protected:
  static constexpr int32_t kSteps = 60;

  /// What a player shows and tells, step by step, while it is clicked, dragged and played.
  struct Recording {
    std::vector<std::string> steps;
    std::string messages;
  };

  /// `disturb` runs before each step and must leave the clock alone.
  Recording Record(const std::function<void(int32_t step)>& disturb) {
    UseVirtualClock();
    Recording recording;
    // Declared after the recording that its listener appends to, and therefore destroyed before
    // it.
    const std::unique_ptr<Player> player =
        MakePlayer([&](std::string_view, std::string_view text) { recording.messages += text; });
    ShowGroundShadow(*player);

    for (int32_t step = 0; step < kSteps; ++step) {
      disturb(step);
      if (step == 5) Click(*player, kOnTheBall);
      if (step == 10) Send(*player, MessageId::LeftButtonDown, {2, 2});
      // The button goes down at step 10, the pointer moves one pixel a step from x = 11 to 19, and
      // the button comes up at x = 20.
      if (step > 10 && step < 20) Send(*player, MessageId::MouseMove, {step, 2});
      if (step == 20) Send(*player, MessageId::LeftButtonUp, {step, 2});
      if (step == 25) player->Execute("PostEvent(MouseLeftClick,0.3)");
      player->Play(Player::kTickMilliseconds / 1000.0);
      recording.steps.push_back(Describe(*player));
    }
    return recording;
  }

  static std::string Describe(Player& player) {
    uint32_t picture = 0;
    // The order of the pixels counts, unlike in a plain sum: 1, 2 gives 33 and 2, 1 gives 63.
    // Overflow wraps, which is well defined for unsigned numbers.
    for (const uint32_t pixel : player.GetFrame()->data) picture = picture * 31 + pixel;
    std::string text = std::to_string(picture);
    for (const std::string property : {"KLRCamera,rot_", "KLRScene,crsr", "Move,time", "Machine,stat"}) {
      text += ", " + player.Execute("GetProperty(" + property + ")");
    }
    return text;
  }
};

TEST_F(TwoComponents, OneShowsAndTellsTheSameWhateverTheOtherDoes) {
  const Recording alone = Record([](int32_t) {});
  // If nothing moved, equal recordings would prove nothing.
  ASSERT_NE(alone.steps.front(), alone.steps.back());
  ASSERT_EQ(alone.messages, "clicked(\"Ball\")clicked(KLRThat)");

  // Its objects have the same names and come from the same files.
  std::unique_ptr<Player> other = MakePlayer();
  // They capture `other` by reference, so after a deed has replaced the player the next ones act
  // on the new one. The last two differ in whether the old player is still alive while its
  // successor loads.
  const std::function<void()> deeds[] = {
      [&] { other->Execute("<KLRCursor Name='Cross'><Mask AND='1,2,3,4,5,6,7,8' XOR='1'/></KLRCursor>"); },
      [&] { Click(*other, kOnTheBall); },
      [&] { other->Execute("<KLRTextureMap Name='Photo' x='4' y='4' KLRColor='0 1 0'/>"); },
      [&] { other->Execute("PostEvent(MouseLeftClick)"); },
      [&] { other->Execute("StopAnimation(KLRRootAnimator)"); },
      [&] {
        Send(*other, MessageId::RightButtonDown, {40, 30}), Send(*other, MessageId::MouseMove, {40, 5});
      },
      [&] { other->Execute("ClearScene"), other->Execute("LoadKLX(busy.klx)"), other->Settle(); },
      [&] { other = MakePlayer(); },
      [&] { other.reset(), other = MakePlayer(); },
  };
  const Recording together = Record([&](int32_t step) {
    // From step 50 on the first player runs by itself again, which shows whether the end of the
    // other one disturbs it.
    if (step == kSteps - 10) other.reset();
    if (!other) return;
    deeds[step % std::size(deeds)]();
    other->Tick();
  });
  EXPECT_EQ(together.steps, alone.steps);
  EXPECT_EQ(together.messages, alone.messages);
  EXPECT_EQ(complaints, "");
}

}  // namespace
}  // namespace dioramix::testing
