/*
 * Plays small generated movies into a texture and tells the frame on show by its colour. Time
 * comes from a virtual clock, which Wait advances before it ticks the host, so the frame changes
 * can be checked to the millisecond. Screen ties one movie to one texture, and the fixture
 * supplies the host, the files and a list of the message boxes' captions. Further cases cover
 * textures and files that are refused, a decoder module that arrives late, and the module's own
 * entry points.
 */
#include "media/duck_animator.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/message_box.h"
#include "scene/objects/texture.h"
#include "support/fake_services.h"
#include "support/media_files.h"
#include "support/program.h"
#include "support/test_host.h"

namespace dioramix {
namespace {

using namespace testing;

constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kYellow = 0xFFFF00, kBlack = 0;

struct Screen {
  Screen(IHostServices* services, const std::string& file) {
    movie->SetServices(services);
    movie->AddTarget(texture.Get(), 0);
    // Other tests set a bare path instead; the movie takes both forms.
    movie->SetFile("file://" + file);
    movie->SetRunning(true);
  }
  // The default is the last column of the top row of a 320 by 240 frame, so a picture that is too
  // narrow or upside down does not pass.
  uint32_t Color(int32_t x = 319, int32_t y = 0) const {
    return Saturated(texture->GetSurfaceDesc()->Row<uint32_t>(y)[x]);
  }

  ComPtr<KLRTexture> texture = MakeObject<KLRTexture>();
  ComPtr<KLRDuckAnimator> movie = MakeObject<KLRDuckAnimator>();
};

class DuckAnimatorTest : public ::testing::Test {
 protected:
  DuckAnimatorTest() {
    // The handler holds this fixture's address, so the destructor has to take it out again. It
    // does so after Close, while the list still exists to receive late complaints.
    SetMessageBoxHandler([this](std::string_view caption, std::string_view) { complaints_.emplace_back(caption); });
  }
  ~DuckAnimatorTest() override {
    host_->Close();
    SetMessageBoxHandler({});
  }

  void Wait(uint32_t milliseconds) {
    AdvanceVirtualClock(milliseconds);
    host_->Tick();
  }

  // Declared first, so that it is in place before the host is made and outlives it.
  ScopedVirtualClock clock_;
  ScratchFolder folder_;
  ComPtr<SceneHost> host_ = MakeTestHost();
  // Each colour is one frame that lasts a second: red until 1000 ms, green until 2000, then blue.
  std::string lights_ = folder_.Write("lights.y4m", MakeMovie({kRed, kGreen, kBlue}));
  std::vector<std::string> complaints_;
};

TEST_F(DuckAnimatorTest, PlaysPausesAndRewindsByTheClock) {
  Screen screen(host_.Get(), lights_);
  ASSERT_TRUE(screen.movie->Prepare());
  EXPECT_EQ(screen.texture->GetImageRect(), Rect::FromSize(320, 240));
  Wait(999);
  EXPECT_EQ(screen.Color(), kRed);
  EXPECT_EQ(screen.Color(319, 239), kBlack);
  // Column 320 lies in the texture but outside the picture, so the decoder must leave it alone.
  EXPECT_EQ(screen.Color(320, 0), kBlack);
  Wait(1);
  EXPECT_EQ(screen.Color(), kGreen);

  screen.movie->SetRunning(false);
  screen.texture->SetDirty(false);
  // The pause must not count. The movie stands at 1000 ms, and the 900 ms after it resumes bring
  // it to 1900, which is still green.
  Wait(5000);
  EXPECT_FALSE(screen.movie->Tick(nullptr, 0) || screen.texture->IsDirty());
  screen.movie->SetRunning(true);
  Wait(900);
  EXPECT_TRUE(screen.movie->Tick(nullptr, 0) && screen.texture->IsDirty());
  EXPECT_EQ(screen.Color(), kGreen);
  // This leads to 10900 ms, far past the end. The last frame stays; a movie that started over
  // would be at 1900 ms of a round and show green.
  Wait(9000);
  EXPECT_EQ(screen.Color(), kBlue);

  screen.movie->SetProperty("rst_"_cc, {});
  Wait(20);
  EXPECT_EQ(screen.Color(), kRed);
  // The new file starts from its own beginning without another Prepare, and the bar in its name is
  // an ordinary character.
  screen.movie->SetFile(folder_.Write("a|b", MakeMovie({kBlack, kYellow})));
  Wait(1000);
  EXPECT_EQ(screen.Color(), kYellow);
}

TEST_F(DuckAnimatorTest, TwoMoviesKeepApart) {
  Screen second(host_.Get(), folder_.Write("other.y4m", MakeMovie({kYellow, kRed, kGreen})));
  {
    Screen first(host_.Get(), lights_);
    first.movie->Prepare();
    Wait(1000);
    // This movie starts a second after the first, so a shared position would give both the same
    // time. After the next wait they stand at 1000 and 2000 ms.
    second.movie->Prepare();
    Wait(1000);
    EXPECT_EQ(first.Color(), kBlue);
    EXPECT_EQ(second.Color(), kRed);
  }
  // The first movie is gone by now, and its end must not stop or close this one.
  Wait(1000);
  EXPECT_EQ(second.Color(), kGreen);
}

TEST_F(DuckAnimatorTest, HoldsThePixelsThatTheTextureLetsGoOf) {
  Screen screen(host_.Get(), lights_);
  screen.movie->Prepare();
  // A copy of the description, which still points at the old pixels after the texture has been
  // given a new size.
  const SurfaceDesc pixels = *screen.texture->GetSurfaceDesc();
  screen.texture->SetValue("size"_cc, Point2{4, 4});
  Wait(1000);
  // The decoder goes on writing to the address it was given, so the movie has to keep that memory
  // alive. The texture's new pixels are not drawn into.
  EXPECT_EQ(Saturated(pixels.Row<uint32_t>(0)[0]), kGreen);
  EXPECT_EQ(screen.Color(0, 0), kBlack);
}

TEST_F(DuckAnimatorTest, TakesOnlyATextureThatAFrameFitsInto) {
  const struct {
    int32_t width, height, depth;
    bool fits;
  } kCases[] = {{640, 480, 32, true}, {320, 240, 16, false}, {256, 256, 32, false}, {512, 128, 32, false}};
  // A frame needs 320 by 240 pixels of 32 bits. A larger texture will do, but 256 is too narrow
  // and 128 too low.
  for (const auto& test : kCases) {
    Screen screen(host_.Get(), lights_);
    screen.texture->CreateImage(test.width, test.height, test.depth);
    EXPECT_EQ(screen.movie->LoadAndOpen(), test.fits) << test.width;
    EXPECT_EQ(screen.movie->Tick(nullptr, 0), test.fits) << test.width;
  }
}

TEST_F(DuckAnimatorTest, OpensNothingButTheLocalMovieThatItIsGiven) {
  // Opening a pipe that has no writer blocks, so a movie that tried it would hang the test.
  mkfifo(folder_.Path("pipe").c_str(), S_IRWXU);
  const std::string kNames[] = {
      folder_.Path("missing.avi"),
      folder_.Path("pipe"),
      folder_.Write("cut.y4m", MakeMovie({kRed}).substr(0, 100)),
      folder_.Write("list.ffconcat", "ffconcat version 1.0\nfile lights.y4m\n"),
      folder_.Write("list.m3u8", "#EXTM3U\n#EXT-X-TARGETDURATION:3\n#EXTINF:3,\n" + lights_ + "\n#EXT-X-ENDLIST\n"),
      "concat:" + lights_,
      "http://example.invalid/file://" + lights_,
  };
  for (const std::string& name : kNames) {
    complaints_.clear();
    Screen screen(host_.Get(), "");
    screen.movie->SetFile(name);
    screen.movie->Prepare();
    host_->DeliverCallbacks(true);
    Wait(1000);
    EXPECT_EQ(screen.Color(), kBlack) << name;
    // One complaint for each file, with the name just as it was set.
    EXPECT_EQ(complaints_, std::vector{name});
  }
}

TEST_F(DuckAnimatorTest, AFileThatCannotBePlayedLeavesTheDecoderForTheNext) {
  Screen screen(host_.Get(), folder_.Path("missing.avi"));
  // True means that the decoder and the texture are ready, not that the file could be opened.
  EXPECT_TRUE(screen.movie->LoadAndOpen());
  screen.texture->SetDirty(false);
  EXPECT_TRUE(screen.movie->Tick(nullptr, 0) && screen.texture->IsDirty());
  screen.movie->SetFile(lights_);
  Wait(1000);
  EXPECT_EQ(screen.Color(), kGreen);
}

TEST_F(DuckAnimatorTest, StartsWhenALateModuleArrivesAndRefusesAnIncompleteOne) {
  struct Incomplete : Implements<Incomplete, IHostModule> {
    Entry FindEntry(std::string_view name) override {
      // The question mark is the start of a decorated C++ name, and the signature that follows is
      // left open by comparing only the beginning.
      return name.starts_with("?on2_FrameBack") ? nullptr : whole->FindEntry(name);
    }
    ComPtr<IHostModule> whole;
  };
  struct SlowHost : FakeServices {
    // Assigns and tests at once: until a test sets the module, the caller gets a null pointer and
    // kFailed.
    ResultCode GetModule(std::string_view, ComPtr<IHostModule>& out) override { return (out = module) ? kOk : kFailed; }
    ResultCode RequestModule(std::string_view, IHostCallback* callback) override {
      // Kept so that the test itself decides when the module arrives.
      waiting = callback;
      return kOk;
    }
    ComPtr<IHostModule> module;
    ComPtr<IHostCallback> waiting;
  };
  const auto slow = MakeObject<SlowHost>();
  const auto incomplete = MakeObject<Incomplete>();
  EXPECT_EQ(host_->GetModule("other.dll", incomplete->whole), kNotFound);
  ASSERT_EQ(host_->GetModule(kMovieModuleName, incomplete->whole), kOk);

  Screen screen(slow.Get(), lights_);
  slow->module = incomplete;
  // Prepare succeeds although one entry point is missing, because the movie can still wait for a
  // module. Tick then has nothing to play.
  EXPECT_TRUE(screen.movie->Prepare());
  EXPECT_FALSE(screen.movie->Tick(nullptr, 0));

  slow->module = incomplete->whole;
  // The notice alone starts the movie; Prepare is not called again.
  slow->waiting->Notify(kOk);
  Wait(1000);
  EXPECT_EQ(screen.Color(), kGreen);
}

TEST_F(DuckAnimatorTest, TheModuleAlsoStepsAndHurries) {
  ComPtr<IHostModule> module;
  ASSERT_EQ(host_->GetModule(kMovieModuleName, module), kOk);
  MovieEntryPoints decoder;
  // The entry points differ in type, so the lambda is a template that casts each address to the
  // type of its own field.
  decoder.ForEach([&]<class F>(std::string_view name, F& f) { f = reinterpret_cast<F>(module->FindEntry(name)); });

  // The context gets the address of the last row and a negative pitch of 32 bytes, so the
  // picture's top row lands in bottomUp[7].
  uint32_t bottomUp[8][8] = {};
  const auto top = [&] { return Saturated(bottomUp[7][0]); };
  decoder.on2_Init();
  decoder.on2_CreateContext(WindowHandle::None, 0, 0, MovieBlitQuality::Default, MovieBitDepth::Argb32,
                            reinterpret_cast<uint8_t*>(bottomUp[7]), -int32_t{sizeof bottomUp[0]}, 8, 8);
  ASSERT_TRUE(decoder.on2_Open(lights_.c_str()));
  decoder.on2_FastForward();
  Wait(500);
  // At normal speed the third frame would come only after 2000 ms.
  EXPECT_EQ(top(), kBlue);
  decoder.on2_FrameBack();
  decoder.on2_FrameBack();
  Wait(5000);
  // Two steps back lead from blue over green to red. Stepping also halts the movie, or the 5000 ms
  // would have moved it on.
  EXPECT_EQ(top(), kRed);
  decoder.on2_FrameForward();
  // A single step draws at once, without any time passing.
  EXPECT_EQ(top(), kGreen);
  decoder.on2_PlayToggle();
  Wait(1000);
  EXPECT_EQ(top(), kBlue);
}

}  // namespace
}  // namespace dioramix
