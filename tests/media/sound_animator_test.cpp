/*
 * Runs a sound element by itself against a virtual clock, with the fixture standing in for the
 * sound output. Load brings a file to the element and starts it, and TimeAfter then moves the
 * clock, ticks the element and returns what its child was told. Message box captions are collected
 * as complaints, so a test can tell a file that was refused aloud from one that was passed over.
 */
#include "media/sound_animator.h"

#include <gtest/gtest.h>

#include "platform/message_box.h"
#include "platform/sound.h"
#include "support/media_files.h"
#include "support/program.h"
#include "support/test_host.h"

namespace dioramix {
namespace {

using namespace testing;

// A child that notes the time its parent hands down.
class TimeProbe : public Component<TimeProbe, KLRTimeBase> {
 public:
  bool Tick(IRasterDevice*, float parentTime) override {
    heard = parentTime;
    return true;
  }
  float heard = -1;
};

class SoundAnimatorTest : public ::testing::Test, public SoundOutput {
 protected:
  SoundAnimatorTest() {
    // The output and the message box handler are global and refer to this fixture, so the
    // destructor has to take them back.
    SetSoundOutput(this);
    SetMessageBoxHandler([this](std::string_view caption, std::string_view) { complaints_ += caption; });
    sound_->SetServices(host_.Get());
    sound_->AddChild(probe_.Get());
  }
  ~SoundAnimatorTest() override {
    host_->Close();
    SetMessageBoxHandler({});
    SetSoundOutput(nullptr);
  }

  // Nothing is played, so the position has to come from the clock.
  void Start(SoundFile&) override { audible_ = true; }
  void Stop(SoundFile&) override { audible_ = false; }

  /// Asks for the file and runs the element while it is on its way.
  void Load(const std::string& name, const std::string& contents) {
    folder_.Write(name, contents);
    ASSERT_TRUE(sound_->SetTextValue("Path"_cc, name));
    sound_->SetRunning(true);
    // The file arrives only now, when the element is already running; the tick after it starts the
    // sound, from which TimeAfter counts.
    host_->DeliverCallbacks(true);
    sound_->Tick(nullptr, 0);
  }

  /// -1 if the children are not ticked.
  float TimeAfter(uint32_t milliseconds) {
    AdvanceVirtualClock(milliseconds);
    probe_->heard = -1;
    // The parent time of 77 must not reach the child, which is to hear the sound's own position.
    sound_->Tick(nullptr, 77);
    return probe_->heard;
  }

  // The counter wraps after 256 ms, within the first step of 500 ms. The clock comes first among
  // the members so that the host and the sound are made under it.
  ScopedVirtualClock clock_{0xFFFFFF00};  // About to wrap.
  ScratchFolder folder_;
  ComPtr<SceneHost> host_ = MakeTestHost(folder_.Path());
  ComPtr<KLRSoundAnimator> sound_ = MakeObject<KLRSoundAnimator>();
  ComPtr<TimeProbe> probe_ = MakeObject<TimeProbe>();
  std::string complaints_;
  bool audible_ = false;
};

TEST_F(SoundAnimatorTest, ChildrenFollowThePositionWhichRestsAtTheEndAndEveryStartRewinds) {
  Load("bell.wav", MakeWav(2000));
  EXPECT_TRUE(audible_);
  EXPECT_FLOAT_EQ(TimeAfter(500), 0.5f);
  sound_->SetNormalizedTime(true);
  EXPECT_FLOAT_EQ(TimeAfter(0), 0.25f);
  // Setting the same path again must not interrupt the sound: it plays on to its end with no new
  // delivery.
  EXPECT_TRUE(sound_->SetPath("bell.wav"));
  EXPECT_FLOAT_EQ(TimeAfter(9000), 1);
  EXPECT_TRUE(sound_->IsRunning());

  sound_->SetProperty("strt"_cc, {});
  // One second after the restart is half of the two, so the position began again at 0.
  EXPECT_FLOAT_EQ(TimeAfter(1000), 0.5f);
  sound_->SetProperty("stop"_cc, {});
  EXPECT_FALSE(audible_);
  EXPECT_EQ(TimeAfter(100), -1);
}

TEST_F(SoundAnimatorTest, TheExtensionOrElseTheFormatDecidesWhetherAFileIsOpened) {
  const struct {
    std::string name, contents, format;
    float length;
    bool complains;
  } kCases[] = {
      {"clip.dat", MakeWav(300), "", 0, false},       {"loud.MP3", MakeMp3(50), "", 1.2f, false},
      {"clip.bin", MakeWav(300), "wav", 0.3f, false}, {"tune", MakeMp3(25), "mp3", 0.6f, false},
      {"tune.dat", MakeWav(300), "mid", 0, true},     {"broken.wav", MakeWav(300).substr(0, 20), "", 0, true},
  };
  for (const auto& test : kCases) {
    complaints_.clear();
    ASSERT_TRUE(sound_->SetTextValue("styp"_cc, test.format));
    Load(test.name, test.contents);
    // Five seconds outlast every sound here, so the resting position is the length, or 0 for a
    // file that was not opened.
    EXPECT_NEAR(TimeAfter(5000), test.length, 1e-3) << test.name;
    EXPECT_EQ(complaints_.ends_with(test.name), test.complains) << test.name;
  }
  // The last case left the format empty, and refused text must not replace it.
  EXPECT_FALSE(sound_->SetTextValue("styp"_cc, "/../x.wav"));
  EXPECT_EQ(sound_->GetPropertySize("styp"_cc), 0);
}

TEST_F(SoundAnimatorTest, AnEmptySoundHasNoFraction) {
  sound_->SetNormalizedTime(true);
  Load("empty.wav", MakeWav(0));
  // Position and length are both 0, and their quotient would not be a number.
  EXPECT_EQ(TimeAfter(100), 0);
}

TEST_F(SoundAnimatorTest, AHiddenSoundWaitsUntilItIsShown) {
  sound_->SetVisible(false);
  Load("bell.wav", MakeWav(2000));
  EXPECT_EQ(TimeAfter(700), 0);
  sound_->SetVisible(true);
  // The tick that starts the sound reports 0, however long it was hidden; only later time counts.
  EXPECT_EQ(TimeAfter(700), 0);
  EXPECT_FLOAT_EQ(TimeAfter(250), 0.25f);
}

TEST_F(SoundAnimatorTest, ANewPathEndsTheOldSoundAndTheOldDownload) {
  Load("first.wav", MakeWav(2000));
  folder_.Write("second.wav", MakeWav(2000));
  sound_->SetPath("second.wav");
  // The request for the second file is still open and must be dropped; otherwise that sound would
  // be heard at 0.5 below.
  sound_->SetPath("missing.wav");
  EXPECT_FALSE(sound_->IsRunning());
  host_->DeliverCallbacks(true);
  sound_->SetRunning(true);
  EXPECT_EQ(TimeAfter(500), 0);
  EXPECT_FALSE(audible_);

  sound_->SetPath("first.wav");
  // The element goes while its request is open, and the late delivery must cope with that.
  sound_.Reset();
  host_->DeliverCallbacks(true);
}

TEST_F(SoundAnimatorTest, APathNeedsServices) {
  const auto sound = host_->Create<KLRSoundAnimator>("Classes/Kalore/KLRSoundAnimator");
  EXPECT_FALSE(sound->SetTextValue("Path"_cc, "bell.wav"));
}

}  // namespace
}  // namespace dioramix
