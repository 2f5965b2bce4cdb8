/*
 * Follows scene documents from request to parsed scene, with the test acting as the host that
 * downloads them. URLs wait in a queue and are fetched one at a time: a tick starts a download,
 * the test sends its notices through the callback in host->download, and further ticks read the
 * file and start the next. The host's log records the order of calls, and TakeLog empties it.
 * Failures, late notices and cancellation may not disturb the documents that follow.
 */
#include "host/inline_xml.h"
#include "host/scripted_host.h"
#include "support/program.h"

namespace dioramix::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using Kind = DownloadNotice::Kind;

class LoadingSequenceTest : public ComponentTest {
 protected:
  /// Completes a download with a file that holds `text`.
  void Deliver(IDownloadCallback& download, const std::string& text) {
    download.OnDownload({.kind = Kind::File, .path = FilePath(folder.Write("file.klx", text))});
    download.OnDownload({.kind = Kind::Complete});
  }

  static std::string SceneWith(const std::string& name) { return *WrapInlineXml("<KLRInstance Name='" + name + "'/>"); }
  bool Has(const std::string& name) { return Execute("GetProperty(" + name + ",visb)") == "1"; }

  ScratchFolder folder;
};

TEST(InlineXmlTest, AddsWhatADocumentLacks) {
  // Text after the last tag is cut off. A bare element gets both the declaration and a KLRScene
  // around it, while a document that has either keeps its own.
  EXPECT_EQ(WrapInlineXml("<A/>()"), R"(<?xml version="1.0"?><KLRScene Version="3"><A/></KLRScene>)");
  EXPECT_EQ(WrapInlineXml("<KLRScene/>"), R"(<?xml version="1.0"?><KLRScene/>)");
  EXPECT_EQ(WrapInlineXml("<?xml version='1.0'?><KLRScene/>)("), "<?xml version='1.0'?><KLRScene/>");
  // The name merely begins like KLRScene, so it still has to be wrapped.
  EXPECT_THAT(*WrapInlineXml("<KLRSceneParms/>"), ::testing::EndsWith("<KLRSceneParms/></KLRScene>"));
  EXPECT_EQ(WrapInlineXml(""), std::nullopt);
}

TEST_F(LoadingSequenceTest, ReadsThePagesParametersOnceAfterTheFirstDraw) {
  host->pageTexts = {{"xmlt"_cc, "<KLRInstance Name='inline'/><Odd/>"}, {"lklx"_cc, "as/it/is.klx"}};
  SetHost(host.Get());
  // Ticks before the first draw leave the parameters unread.
  Tick(2);
  EXPECT_FALSE(Has("inline"));

  Draw();
  Tick(3);
  EXPECT_TRUE(Has("inline"));
  // The unknown element is reported, but the instance beside it is kept. The URL goes to the host
  // as the page wrote it, without the base address.
  EXPECT_THAT(host->TakeLog(), ElementsAre("blku 1", ::testing::ContainsRegex("^XMLErrors .*unrecognized element"),
                                           "download as/it/is.klx", "blku 0"));
}

TEST_F(LoadingSequenceTest, ResolvesUrlsWhenTheyAreAdded) {
  Start();
  const std::string longName(3000, 'x');
  component->Reload();
  Execute("LoadKLX()");
  Execute("LoadKLX(" + longName + ")");
  host->baseHref = "file:///home/scenes/";
  for (const char* url : {"../scene.klx", "/root.klx", "C:\\a.klx", "\\\\server\\a.klx"}) {
    EXPECT_EQ(Execute(std::string("LoadKLX(") + url + ")"), "0");
  }

  // Ends each download without a file until the host is given no other. The callback is taken out
  // first, so that a new one can be told from it.
  for (Tick(); host->download; Tick(2)) std::exchange(host->download, {})->OnDownload({.kind = Kind::Ended});
  EXPECT_THAT(host->TakeLog(),
              ElementsAre("download http://a/b/source.klx", "blku 0", "download http://a/b/" + longName,
                          "download file:///home/scene.klx", "download file:///root.klx", "download C:\\a.klx",
                          "download \\\\server\\a.klx"));
}

TEST_F(LoadingSequenceTest, TheEndNoticeLosesNoFileWheneverItComes) {
  Start();
  for (const char* command : {"LoadKLX(a:1)", "LoadKLX(a:2)"}) Execute(command);
  Tick();
  // Keeps the first callback, since host->download will hold the second one by the time the late
  // notice is sent.
  const ComPtr<IDownloadCallback> first = host->download;
  Deliver(*first, SceneWith("first"));
  Tick(2);
  // By now the file has been read and the next download may be running; this notice must not end
  // that one.
  first->OnDownload({.kind = Kind::Ended});
  Tick(2);
  EXPECT_TRUE(Has("first"));

  Deliver(*host->download, SceneWith("second"));
  // Here the end comes before any tick has read the file, which still has to be loaded.
  host->download->OnDownload({.kind = Kind::Ended});
  Tick();
  EXPECT_TRUE(Has("second"));
  EXPECT_THAT(host->TakeLog(), ElementsAre("download a:1", "blku 0", "download a:2"));
}

TEST_F(LoadingSequenceTest, ReportsEachFailureAndGoesOn) {
  Start();
  // The four names fail at different stages: the host declines the first at once, the second ends
  // with an error, and the third arrives but does not parse. Each costs one report, and the queue
  // moves on.
  host->refusals = {"a:refused"};
  for (const std::string name : {"refused", "failed", "broken", "sound"}) Execute("LoadKLX(a:" + name + ")");
  Tick(4);
  host->download->OnDownload({.kind = Kind::Ended, .result = kFailed});
  Tick(3);
  Deliver(*host->download, "<KLRScene><KLRInstance>");
  Tick(2);
  Deliver(*host->download, SceneWith("sound"));
  Tick(3);
  EXPECT_TRUE(Has("sound"));
  EXPECT_THAT(host->TakeLog(),
              ElementsAre("download a:refused", "blku 0", "XMLErrors 1020", "download a:failed", "XMLErrors 1020",
                          "download a:broken", "XMLErrors 1020", "download a:sound"));
}

TEST_F(LoadingSequenceTest, ACanceledDownloadIsNeverHeardOfAgain) {
  Start();
  for (const char* command : {"LoadKLX(a:old)", "LoadKLX(a:dropped)"}) Execute(command);
  Tick();
  // The reference keeps the callback alive beyond the abort, so that a notice can still reach it.
  const ComPtr<IDownloadCallback> canceled = host->download;
  // Clearing aborts the running download and also empties the queue: a:dropped never shows up in
  // the log.
  Execute("ClearScene");
  Execute("LoadKLX(a:new)");
  Tick();
  Deliver(*canceled, SceneWith("old"));
  Tick(3);
  EXPECT_FALSE(Has("old"));

  host->download->OnDownload({.kind = Kind::Ended, .result = kFailed});
  Tick(3);
  EXPECT_THAT(host->TakeLog(),
              ElementsAre("download a:old", "blku 0", "abort a:old", "download a:new", "XMLErrors 1020"));
}

TEST_F(LoadingSequenceTest, ADownloadMayOutliveItsComponent) {
  {
    const ComPtr<IHostedComponent> other = host->Create<IHostedComponent>(class_id::kDioramix);
    Query<IHostConnect>(other)->SetHost(host.Get());
    Query<IDrawTarget>(other)->SetRect(kPlace);
    Query<IDrawTarget>(other)->Draw(WindowDC(host->window), kPlace, nullptr, {});
    other->Reload();
    other->IdleTick();
    Query<IHostConnect>(other)->SetHost(nullptr);
  }
  EXPECT_THAT(host->TakeLog(), ::testing::Contains(HasSubstr("abort")));
  Deliver(*host->download, SceneWith("late"));
  EXPECT_THAT(host->TakeLog(), IsEmpty());
}

}  // namespace
}  // namespace dioramix::testing
