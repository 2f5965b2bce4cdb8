#include "media/image_stream.h"

#include <gmock/gmock.h>

#include <filesystem>

#include "media/component_services.h"
#include "media/image_stream_server.h"
#include "support/fake_services.h"
#include "support/stream_files.h"

namespace dioramix {
namespace {

using namespace testing;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF;

class ImageStreamTest : public ::testing::Test, public StreamStage {
 protected:
  // Runs after flag_ has been initialised, so every test finds the file in its folder.
  ImageStreamTest() { folder.Write("flag.jpg", flag_); }

  // Also adds reports for both events of the stream, so that Run prints "loaded" and "done" when
  // they are posted.
  static std::string Stream(const std::string& name, const std::string& attributes, const std::string& target = "t") {
    return "<KLRTimeElem Type='KLRImageStream' Name='" + name + "' " + attributes + "><Target Name='KLRTexture." +
           target + "'/></KLRTimeElem>" + ReportEvent("KLRLoadDone:" + name, "loaded") +
           ReportEvent("AnimationDone:" + name, "done");
  }

  // The colours meet at row 16, a border between JPEG blocks, so compression does not mix them.
  const std::string flag_ = MakeJpeg(48, 40, [](int32_t, int32_t y) { return y < 16 ? kRed : kBlue; });
};

TEST_F(ImageStreamTest, FillsItsTargetAndThenPostsBothEventsAndStops) {
  Play("<KLRTextureMap Name='t'/>" + Stream("s", "Path='flag.jpg'"));
  // The order matters: the picture is reported before the stream's end.
  EXPECT_EQ(player->Run(""), "! script loaded()\n! script done()\n");
  EXPECT_FALSE(Find<KLRImageStream>("s")->IsRunning() || Find<KLRImageStream>("s")->IsActive());

  KLRTexture& texture = *Find<KLRTexture>("t");
  // The texture's sides are rounded up to powers of two, 48 and 40 both to 64, while the image
  // rectangle keeps the picture's own size.
  EXPECT_EQ(texture.GetRect(), Rect::FromSize(64, 64));
  EXPECT_EQ(texture.GetImageRect(), Rect::FromSize(48, 40));
  EXPECT_EQ(RoundedTexel(texture, 47, 0), kRed);
  EXPECT_EQ(RoundedTexel(texture, 0, 39), kBlue);
}

TEST_F(ImageStreamTest, StretchesThePictureOverASizedTextureOrALightMap) {
  // A given size wins over the picture's 48 by 40. A light map without one becomes 256 by 256.
  for (const auto& [attributes, side] : {std::pair{"Type='Diffuse' x='16' y='16'", 16}, {"Type='Light'", 256}}) {
    // No stream element is needed here: the texture's own path loads the file.
    Play("<KLRMaterial><KLRTextureMap Name='t' Path='flag.jpg' " + std::string(attributes) + "/></KLRMaterial>");
    KLRTexture& texture = *Find<KLRTexture>("t");
    ASSERT_EQ(texture.GetImageRect(), Rect::FromSize(side, side));
    EXPECT_EQ(RoundedTexel(texture, side - 1, 0), kRed);
    EXPECT_EQ(RoundedTexel(texture, side - 1, side - 1), kBlue);
  }
}

TEST_F(ImageStreamTest, APaddedPictureIsDrawnLikeOneThatFillsItsTexture) {
  // Red above, blue at the bottom left and green at the bottom right, so a shift or a flip in
  // either direction changes the samples.
  const auto quarters = [](int32_t side) {
    return MakeJpeg(side, side, [side](int32_t x, int32_t y) {
      return y < side / 2 ? kRed : x < side / 2 ? kBlue : 0xFF00FF00;
    });
  };
  // A side of 160 leaves part of a 256 texture unused, whereas 256 fills it.
  folder.Write("padded.jpg", quarters(160));
  folder.Write("full.jpg", quarters(256));
  folder.Write("white.jpg", MakeJpeg(600, 600, [](int32_t, int32_t) { return 0xFFFFFF; }));

  // The box's front covers the columns 71 to 128 and the rows 18 to 74.
  const auto draw = [&](const std::string& file, const std::string& command, int32_t step) {
    Play(R"(<KLRSceneParms DoShadow='0'/><KLRInstance AntiAlias='0'><KLRGeometry Type='KLRBox'/>
            <KLRMaterial RenderMode='Texture'><KLRTextureMap Name='t' Mip='1' Filter='1' Path=')" +
         file + "'/></KLRMaterial></KLRInstance>");
    player->Run(command + "\n@settle");
    std::vector<uint32_t> diagonal;
    // Walks from the bottom left to the top right. A step of 14 samples at 7, 21, 35 and 49, well
    // away from the borders of the quarters.
    for (int32_t i = step / 2; i < 58; i += step) {
      const std::string pixel = player->Run("@pixel " + std::to_string(71 + i) + " " + std::to_string(74 - i));
      // The first two characters of the reply are not part of the number, which is hexadecimal.
      diagonal.push_back(std::stoul(pixel.substr(2), nullptr, 16));
    }
    return diagonal;
  };
  // Sides of 600 need padding as well, and any of it that filtering let in would darken a pixel.
  EXPECT_THAT(draw("white.jpg", "", 1), ::testing::Each(0xFFFFFF));

  // Scaling is given alike for both files, but a shift counts in widths of the whole texture. The
  // padded picture takes up 160 / 256 = 0.625 of it, so half a picture is 0.5 * 0.625 = 0.3125.
  const std::pair<const char*, const char*> kSameMappings[] = {
      {"sclX,2", "sclX,2"}, {"sclY,-1", "sclY,-1"}, {"trnX,0.3125", "trnX,0.5"}};
  for (const auto& [padded, full] : kSameMappings) {
    const auto set = [](const std::string& value) { return "SetProperty(KLRTexture.t," + value + ")"; };
    EXPECT_EQ(draw("padded.jpg", set(padded), 14), draw("full.jpg", set(full), 14)) << padded;
  }
}

TEST_F(ImageStreamTest, AnAlphaStreamAndAColorStreamLeaveEachOthersChannelsAlone) {
  folder.Write("mask.jpg", MakeJpeg(48, 40, [](int32_t x, int32_t) { return x < 24 ? 0 : 0xFFFFFF; }));
  const std::string color = Stream("color", "Path='flag.jpg'"),
                    alpha = Stream("alpha", "Path='mask.jpg' UseAsAlpha='1'");
  // Both orders are needed, because the stream that comes second is the one that could overwrite
  // the other's channels.
  for (const std::string& streams : {color + alpha, alpha + color}) {
    for (const std::string size : {"", "x='16' y='16'", "x='128' y='128'"}) {
      Play("<KLRTextureMap Name='t' " + size + "/>" + streams);
      KLRTexture& texture = *Find<KLRTexture>("t");
      EXPECT_TRUE(texture.TestFlag(TextureFlag::HasAlpha));
      // The mask's left half is black, so alpha is 0 here, but the red must still be there.
      EXPECT_EQ(RoundedTexel(texture, 1, 1), kRed & kRgbMask) << size;
      // Two texels in from the right edge lies in the mask's white half at each of the sizes,
      // which gives full alpha.
      EXPECT_EQ(RoundedTexel(texture, texture.GetImageRect().right - 2, 1), kRed) << size;
    }
  }

  // An explicit HasAlpha='0' in the scene outweighs the alpha stream.
  Play("<KLRTextureMap Name='t' HasAlpha='0'/>" + alpha);
  EXPECT_FALSE(Find<KLRTexture>("t")->TestFlag(TextureFlag::HasAlpha));
}

TEST_F(ImageStreamTest, AMissingOrDamagedFileIsNamedAndEndsTheStreamWithoutEvents) {
  std::string huge = flag_;
  // The frame header holds its length and precision before the height and width, which puts them 5
  // bytes after the marker's start. Both become 0x1FFF, a picture of 8191 by 8191 with data for
  // only 48 by 40.
  huge.replace(huge.find("\xFF\xC0") + 5, 4, "\x1F\xFF\x1F\xFF");
  folder.Write("huge.jpg", huge);
  // Cuts off the end marker and some of the picture data, so decoding starts well and fails later.
  folder.Write("short.jpg", flag_.substr(0, flag_.size() - 30));
  folder.Write("text.jpg", "no picture");
  folder.Write("empty.jpg", "");

  for (const std::string file : {"absent.jpg", "huge.jpg", "short.jpg", "text.jpg", "empty.jpg"}) {
    Play("<KLRTextureMap Name='t'/>" + Stream("s", "Path='" + file + "'"));
    EXPECT_THAT(complaints, HasSubstr(file));
    // Neither event may be posted for a picture that did not arrive.
    EXPECT_EQ(player->Run(""), "") << file;
    EXPECT_FALSE(Find<KLRImageStream>("s")->IsRunning()) << file;
    EXPECT_FALSE(Find<KLRTexture>("t")->HasImage()) << file;
  }
}

TEST_F(ImageStreamTest, AFileOfAnotherKindIsToldByItsStartHoweverLong) {
  // Too long to be read whole, which would say only that it cannot be read.
  std::filesystem::resize_file(folder.Write("pretend.jpg", "GIF89a"), uintmax_t{3} << 30);
  Play("<KLRTextureMap Name='t'/>" + Stream("s", "Path='pretend.jpg'"));
  // The two bytes are the "GI" of GIF89a.
  EXPECT_THAT(complaints, HasSubstr("pretend.jpg: Not a JPEG file: starts with 0x47 0x49\n"));
  EXPECT_FALSE(Find<KLRImageStream>("s")->IsRunning());
}

/// Has a new frame at each call, and never ends.
class EndlessReader : public Implements<EndlessReader, IMediaSource, IImageFrames, IImageFrames2, IMessageHandler> {
 public:
  // Static because the stream creates the reader through its class, so the test has no pointer to
  // it. The log outlives the reader and has to be cleared before use.
  static inline std::vector<std::string> log;

  void SetFrameAllocator(IMediaSink& allocator) override { allocator.CreateFrame(3, 3, 0, frame_); }
  // A different number on every call makes the frame look new each time it is asked for.
  uint32_t GetSerial() override { return ++serial_; }
  // The reader keeps ownership; the caller only borrows the frame.
  const KLRStreamFrame* GetFrame() override { return frame_.get(); }
  ResultCode FrameDone() override { return log.emplace_back("copied"), kOk; }
  ResultCode SetDataSource(IStreamDataSource&) override { return kOk; }
  bool IsComplete() override { return false; }
  bool HasFailed() override { return false; }
  void Close() override { log.emplace_back("closed"); }
  void SetCodec(IStreamCodec&) override { log.emplace_back("codec"); }
  bool HandleMessage(Word, MessageKind, Word, Word data) override {
    return log.push_back("option " + std::to_string(data.Number())), true;
  }

 private:
  std::unique_ptr<KLRStreamFrame> frame_;
  uint32_t serial_ = 0;
};

TEST_F(ImageStreamTest, SetsUpItsReaderAndTakesUnfinishedFramesTwiceASecond) {
  // Takes the place of the real reader under the same path and class id.
  classes->Add({std::string(kJpegReaderPath), kJpegReaderClassId, CreateObject<EndlessReader>});
  // Starts switched off, so that the option and the log can be set up before the reader is made.
  Play("<KLRTextureMap Name='t'/>" + Stream("s", "Path='flag.jpg' On='0'"));
  GetScene().SetValue("eart"_cc, 7);
  EndlessReader::log.clear();
  Find<KLRImageStream>("s")->SetRunning(true);
  // Half a second between copies allows two within 0.9 seconds; a third would be due only after a
  // full second.
  player->Run("@wait 0.9");
  Find<KLRImageStream>("s")->DoCommand({}, "rese"_cc, {}, {});
  // The scene's option has to reach the reader before the codec does, and the reset closes it.
  EXPECT_THAT(EndlessReader::log, ElementsAre("option 7", "codec", "copied", "copied", "closed"));
}

TEST(FrameAllocator, RefusesFramesThatCannotBeHad) {
  std::unique_ptr<KLRStreamFrame> frame;
  // No power of two at or above this width fits into an int32_t, so rounding up must not overflow.
  EXPECT_EQ(KLRFrameAllocator().CreateFrame(INT32_MAX, 1, 0, frame), kOutOfMemory);
  // Without rounding, the negative width has to be refused by itself.
  EXPECT_EQ(KLRFrameAllocator(/*powerOfTwo=*/false).CreateFrame(-1, 1, 0, frame), kOutOfMemory);
  EXPECT_EQ(frame, nullptr);
}

// ---- The server, as a client gets it

class ServerClient : public Implements<ServerClient, IKLRImageStreamClient> {
 public:
  bool WantsService(ComponentService kind) override { return kind == ComponentService::ImageStreamServer; }
  bool TakeService(IUnknown* object, ComponentService) override {
    // An object of another type gives null, which refuses the service.
    return (server = Query<KLRImageStreamServer>(object)) != nullptr;
  }

  ComPtr<KLRImageStreamServer> server;
};

class ImageStreamServerTest : public ImageStreamTest {
 protected:
  void SetUp() override {
    Play("");
    ServerClient client;
    ASSERT_TRUE(ProvideComponentServices(&client, GetScene()));
    // Keeps a reference of its own, since the client goes away at the end of this function.
    server_ = client.server;
    // With a single stream, a second request has to wait, which most tests below build on.
    server_->SetPoolSize(1);
  }

  void Serve() {
    server_->Step(nullptr, ++time_);
    (*player)->Tick();
    // Comes last, so that a stream that ended during this tick is freed within the same round.
    server_->ProcessFinished();
  }
  void Drain() {
    // The limit of 20 rounds ends the test even if a request is queued again and again.
    for (int32_t i = 0; i < 20 && server_->HasQueue(); ++i) Serve();
  }

  ComPtr<KLRImageStreamServer> server_;
  float time_ = 0;
};

TEST_F(ImageStreamServerTest, SharesQueuesWithdrawsAndRecycles) {
  folder.Write("second.jpg", flag_);
  const ComPtr<KLRTexture> first = server_->StartStream("flag.jpg", nullptr, false);
  EXPECT_EQ(server_->StartStream("flag.jpg", nullptr, false), first);
  // The only stream is busy, so starting fails. QueueRequest hands out the texture at once and
  // fills it later.
  EXPECT_EQ(server_->StartStream("second.jpg", nullptr, false), nullptr);
  const ComPtr<KLRTexture> second = server_->QueueRequest("second.jpg", nullptr, false);
  EXPECT_EQ(second, server_->GetTexture("second.jpg"));
  server_->QueueRequest("withdrawn.jpg", nullptr, false);
  // No such file exists, so a request that was not withdrawn would leave a complaint.
  server_->DoCommand({}, "remv"_cc, "withdrawn.jpg", {});

  Drain();
  EXPECT_TRUE(first->HasImage() && second->HasImage());
  EXPECT_EQ(complaints, "");
  EXPECT_NE(server_->StartStream("second.jpg", nullptr, false), nullptr);
}

TEST_F(ImageStreamServerTest, PlaysAgainWhatAShrinkingPoolDropped) {
  folder.Write("second.jpg", flag_);
  server_->SetPoolSize(2);
  server_->StartStream("flag.jpg", nullptr, false);
  const ComPtr<KLRTexture> dropped = server_->StartStream("second.jpg", nullptr, false);
  // Both streams are still loading. The one that is dropped must put its request back into the
  // queue.
  server_->SetPoolSize(1);
  Drain();
  EXPECT_TRUE(dropped->HasImage());
}

TEST_F(ImageStreamServerTest, TriesThreeTimesAndARetryIsStillAnAlphaRequest) {
  const ComPtr<KLRTexture> never = server_->StartStream("never.jpg", nullptr, false);
  Drain();
  EXPECT_EQ(std::count(complaints.begin(), complaints.end(), '\n'), 3);
  // The count rises when another try is queued: 1 after the first failure and 2 after the second.
  // The third failure is final and does not raise it.
  EXPECT_EQ(never->GetValue<int32_t>("fail"_cc), 2);

  const ComPtr<KLRTexture> late = server_->StartStream("late.jpg", nullptr, true);
  Serve();
  // The file appears only after the first try has failed, so a retry has to bring it in.
  folder.Write("late.jpg", flag_);
  Serve();
  ASSERT_TRUE(late->HasProperty("fail"_cc));
  Drain();
  // The retry is a new request and has to carry the alpha choice with it. Success also removes the
  // failure count.
  EXPECT_TRUE(late->TestFlag(TextureFlag::AlphaStreamed));
  EXPECT_FALSE(late->HasProperty("fail"_cc));
}

// The host hears of it once, however many pictures and tries it costs.
TEST_F(ImageStreamServerTest, AStreamThatCannotOpenIsTriedAgainAndThenFreed) {
  classes->UnregisterClass(kJpegReaderClassId);
  const ComPtr<KLRTexture> texture = server_->StartStream("flag.jpg", nullptr, false);
  // Waits behind the first picture and fails for the same reason, yet the output below has a
  // single message.
  server_->QueueRequest("second.jpg", nullptr, false);
  for (int32_t i = 0; i < 8; ++i) Serve();
  EXPECT_FALSE(server_->HasQueue());
  EXPECT_EQ(texture->GetValue<int32_t>("fail"_cc), 2);
  // The stream has to return to the pool even though it did not open.
  EXPECT_NE(server_->GetFreeStream(), nullptr);
  EXPECT_EQ(
      player->Run(""),
      "! XMLErrors flag.jpg: not loaded: the host gives no reader of pictures, \"Classes/Kalore/JpegReader\" \\n\n");
}

TEST(ImageStreamServer, ARetryThatCannotBeQueuedEndsThePass) {
  // A host that hands its objects no services makes streams that cannot even keep their path.
  const auto host = MakeObject<FakeServices>();
  host->AddClass(KLRImageStream::kClassPath, CreateObject<KLRImageStream>);
  host->AddClass("Classes/Kalore/KLRTexture", CreateObject<KLRTexture>);
  const auto server = MakeObject<KLRImageStreamServer>();
  server->SetServices(host.Get());
  server->SetPoolSize(2);
  const ComPtr<KLRTexture> first = server->StartStream("a.jpg", nullptr, false);
  const ComPtr<KLRTexture> second = server->StartStream("b.jpg", nullptr, false);
  ASSERT_TRUE(first && second);

  // The first stream's retry cannot be queued, and the pass stops there instead of going on to the
  // second.
  EXPECT_FALSE(server->ProcessFinished());
  EXPECT_EQ(first->GetValue<int32_t>("fail"_cc), 1);
  EXPECT_FALSE(second->HasProperty("fail"_cc));
  EXPECT_FALSE(server->ProcessFinished());
  // The second stream gets its turn in the next pass, so a failed retry does not block the others
  // for good.
  EXPECT_EQ(second->GetValue<int32_t>("fail"_cc), 1);
  EXPECT_FALSE(server->HasQueue());
  server->ReleaseLinks();
}

}  // namespace
}  // namespace dioramix
