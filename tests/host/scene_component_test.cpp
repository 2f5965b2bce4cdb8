/*
 * Tests the scene component from the host's side, through the interfaces a host would call.
 * SetHost connects it, the first Draw gives it a device, and idle ticks then carry the work;
 * SetHost(nullptr) or the last release ends it. The test host logs the calls it receives and can
 * be told to lack components, run out of memory or refuse requests. Execute answers "?" when no
 * scene can take the command, and otherwise an error code, with 0 for success, or the value asked
 * for.
 */
#include "host/information_box.h"
#include "host/rasterizer_names.h"
#include "host/scripted_host.h"
#include "platform/message_box.h"

namespace dioramix::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class SceneComponentTest : public ComponentTest {
 protected:
  // Asks the host, not the component, so it shows what is registered there at the moment.
  bool HasService(std::string_view name) {
    return static_cast<bool>(
        Obtain<IUnknown>([&](auto& iid, void** out) { return host->FindService(name, iid, out); }));
  }

  int32_t Handle(HostEventCode code) {
    HostEvent event(code);
    return component->HandleEvent(event);
  }

  // The choice depends on the processor, so expected names are computed rather than written out.
  const RasterizerNames names = ChooseRasterizers(GetCpuInfo());
};

TEST_F(SceneComponentTest, AnswersEachOfItsInterfaces) {
  EXPECT_TRUE(Query<IDioramix>(component) && Query<IComponentUI>(component) && Query<IComponentRequestSink>(component));
  EXPECT_FALSE(Query<IHostSite>(component));
  Start();
  EXPECT_EQ(Query<IHostLink>(component)->GetSite(), host->GetSite());
}

TEST_F(SceneComponentTest, ServesItsSceneFromConnectionToDisconnection) {
  EXPECT_EQ(Execute("Render"), "?");
  SetHost(host.Get());
  EXPECT_THAT(host->TakeLog(), ElementsAre("blku 1"));
  EXPECT_TRUE(HasService("Services/KLRScene") && HasService("Services/BaseComponent"));
  EXPECT_EQ(Execute("Render"), "0") << "it needs no device";
  // Nothing has been drawn yet, so the repaint covers the whole window instead of the component's
  // place.
  EXPECT_THAT(host->repaints, ElementsAre(GetWindowArea(host->window)));

  SetHost(nullptr);
  EXPECT_THAT(host->TakeLog(), ElementsAre("detached"));
  EXPECT_FALSE(HasService("Services/KLRScene") || HasService("Services/BaseComponent"));
  EXPECT_EQ(Execute("ClearScene"), "?");
  // The one reference left is the test's own: a disconnected component may not hold on to its
  // host.
  EXPECT_EQ(host->GetRefCount(), 1);
  EXPECT_EQ(Handle(HostEventCode::MouseMove), kUnspecifiedFailure);
}

TEST_F(SceneComponentTest, WhatRedrawsBeforeTheFirstPaintAsksForAllOfIt) {
  SetHost(host.Get());
  Execute(kRedBox);
  for (const char* command : {"SetVisible(box,t)", "ToggleCollapsed(box)", "ToggleCollapsed(box)", "RenderNow"}) {
    EXPECT_EQ(Execute(command), "0") << command;
  }
  EXPECT_EQ(Execute("ResetCamera(1)"), "?");

  // Holding the three keys makes ShowInfo open a message box, which this handler swallows.
  const MessageBoxHandler previous = SetMessageBoxHandler([](std::string_view, std::string_view) {});
  for (const VirtualKey key : {VirtualKey::Control, VirtualKey::Shift, VirtualKey::Alt}) SetKeyDown(key, true);
  HostEvent press(HostEventCode::LeftDown);
  EXPECT_EQ(Query<IComponentUI>(component)->ShowInfo(press), kEventHandled);
  SetMessageBoxHandler(previous);

  // Five is the least: four commands and the information box, each asking for the whole window.
  EXPECT_THAT(host->repaints,
              ::testing::AllOf(::testing::SizeIs(::testing::Ge(5)), ::testing::Each(GetWindowArea(host->window))));
  Draw(DrawFlag::PageRepainted);
  EXPECT_EQ(PixelAt(60, 50), 0xFF0000);
}

TEST_F(SceneComponentTest, OneThatIsOnlyReleasedStillTakesLeave) {
  host->version = 1;
  // The temporary is destroyed at the end of this statement without SetHost(nullptr), so the
  // release itself has to detach it.
  Query<IHostConnect>(host->Create<IUnknown>(class_id::kDioramix))->SetHost(host.Get());
  EXPECT_THAT(host->TakeLog(), ElementsAre("mode 1", "detached"));
}

TEST_F(SceneComponentTest, ASecondConnectionLeavesTheSceneRunning) {
  Start();
  Execute("<KLRTimeElem Name='clock' Type='TimeBase' On='1'/>");
  Tick();
  SetHost(host.Get());
  // The clock has to read 2 after these 2000 milliseconds; a scene rebuilt by the second SetHost
  // would have lost it.
  AdvanceVirtualClock(2000);
  Tick();
  EXPECT_EQ(Execute("GetProperty(clock,time)"), "2");
}

struct OldHost {
  uint32_t version;
  const char* call;
};
class OldHostTest : public SceneComponentTest, public ::testing::WithParamInterface<OldHost> {};
INSTANTIATE_TEST_SUITE_P(Versions, OldHostTest,
                         ::testing::Values(OldHost{0x030003FF, "mode 1"}, OldHost{0x03000400, "mode 1 1"},
                                           OldHost{0x03000700, "mode 1 1"}));

// The mode call is all an old host hears. Reloading, drawing and ticking start no download, and no
// service is registered.
TEST_P(OldHostTest, StaysIdle) {
  host->version = GetParam().version;
  SetHost(host.Get());
  component->Reload();
  Draw();
  Tick(3);
  EXPECT_THAT(host->TakeLog(), ElementsAre(GetParam().call));
  EXPECT_FALSE(HasService("Services/KLRScene"));
  EXPECT_EQ(Execute("Render"), "?");
}

TEST_F(SceneComponentTest, FlushesTrackingWhenItDisconnects) {
  Start();
  // No tick follows, so all three URLs are still waiting when the component disconnects.
  for (const char* url : {"a:1", "a:2", "a:3"}) Execute(std::string("LoadKLX(") + url + ")");
  host->refusals = {"dtxu,a:1", "bad"};
  // Only the outer parentheses belong to the command; the inner pair is passed on.
  EXPECT_EQ(Execute("DTSetProps(x,(y))"), "0");
  EXPECT_EQ(Execute("DTSetProps(bad)"), "5");
  // The letters are collected and sent as one AB when the component disconnects.
  EXPECT_EQ(Execute("TrackData(A)"), "0");
  EXPECT_EQ(Execute("TrackData(B)"), "0");
  SetHost(nullptr);
  // The waiting URLs are offered in turn until one is taken: a:1 is refused, a:2 succeeds, and a:3
  // is not sent.
  EXPECT_THAT(host->TakeLog(), ElementsAre("DTSetProps x,(y)", "DTSetProps bad", "DTSetProps dtxu,a:1",
                                           "DTSetProps dtxu,a:2", "KLRActions AB", "detached"));
}

TEST_F(SceneComponentTest, TrackingIsOptionalAndMadeOnDemand) {
  host->missingComponents = {"IDataTracking"};
  Start();
  EXPECT_EQ(Execute("DTSetProps(lost)"), "0");
  // The failed attempt is not remembered, so the next call finds the tracking component.
  host->missingComponents.clear();
  Execute("DTSetProps(taken)");
  EXPECT_THAT(host->TakeLog(), ElementsAre("DTSetProps taken"));
}

TEST_F(SceneComponentTest, KeepsItsParameters) {
  Start();
  // The same variable carries the question in and the answer out. The wider result lets -1 mean
  // that the message was not handled, apart from every 32-bit answer.
  const auto ask = [&](FourCC id, uint32_t question = 0) {
    return Send(MessageKind::GetInteger, id, &question) ? int64_t{question} : -1;
  };
  const struct {
    FourCC id;
    uint32_t question;
    int64_t answer;
  } kCases[] = {{"smod"_cc, 9, 0},
                {"coor"_cc, 9, 2},
                {"prcm"_cc, 9, 0},
                {"pnam"_cc, 0, "pnam"_cc},
                {"pnam"_cc, 8, "frcd"_cc},
                {"pnam"_cc, 9, -1},
                {"psiz"_cc, "cort"_cc, 16},
                {"psiz"_cc, "phas"_cc, 4},
                {"psiz"_cc, "qklx"_cc, -1},
                {"ptyp"_cc, "cort"_cc, "4int"_cc},
                {"ptyp"_cc, "smod"_cc, "it32"_cc},
                {"phas"_cc, "zzzz"_cc, 0},
                {"phas"_cc, "prcm"_cc, 1},
                {"cort"_cc, 0, -1}};
  for (const auto& c : kCases) EXPECT_EQ(ask(c.id, c.question), c.answer) << &c - kCases;

  // Only the low byte of 0x1FF is kept.
  int32_t value = 0x1FF;
  EXPECT_TRUE(Send(MessageKind::SetInteger, "frcd"_cc, &value));
  EXPECT_EQ(ask("frcd"_cc), 0xFF);
  EXPECT_FALSE(Send(MessageKind::SetInteger, "coor"_cc, 1)) << "a number is no pointer to one";

  // Attributes in a scene set the same parameters as the messages do.
  Execute("<KLRBaseComponent CoordinateSystem='1' Rect='1 2 -3 -4'/>");
  Rect offsets;
  EXPECT_TRUE(Send(MessageKind::GetRect, "cort"_cc, &offsets));
  EXPECT_EQ(offsets, (Rect{1, 2, -3, -4}));
  EXPECT_EQ(Execute("GetProperty(KLRBaseComponent,coor)"), "1");

  String url;
  // qklx can be written but not read, and a string that was never set is refused.
  EXPECT_FALSE(Send(MessageKind::SetText, "qklx"_cc, &url));
  url = "x.klx";
  EXPECT_FALSE(Send(MessageKind::GetText, "qklx"_cc, &url));
  EXPECT_TRUE(Send(MessageKind::SetText, "qklx"_cc, &url));
  EXPECT_TRUE(Query<IMessageHandler>(component)->HandleMessage(7, MessageKind::Forward, 8, nullptr));
  // The text written to qklx is a load request: this tick fetches it, resolved against the host's
  // base address.
  Tick();
  EXPECT_THAT(host->TakeLog(), ElementsAre("forward 7 8", "download http://a/b/x.klx", "blku 0"));
}

TEST_F(SceneComponentTest, DrawsAtItsPlaceOverThePage) {
  const WindowDC window(host->window);
  // The page is painted before Start and blackened afterwards. If Draw shows these colors again,
  // they come from the component's copy and not from the window.
  PixelCanvas().FillRect(window.Surface(), {}, 0x112233);
  window.SetPixel(12, 23, 0x445566);
  Start();
  Execute(kRedBox);
  PixelCanvas().FillRect(window.Surface(), {}, 0);

  // Without output the draw succeeds but leaves the window black.
  EXPECT_EQ(Draw(DrawFlag::NoOutput), 0);
  EXPECT_EQ(PixelAt(60, 50), 0);
  EXPECT_EQ(Draw(), 0);
  // In order: the box, the single pixel of the copied page, the first pixel of the place, the one
  // just left of it, and one beyond its far corner. The last two stay black.
  EXPECT_THAT((std::array{PixelAt(60, 50), PixelAt(12, 23), PixelAt(10, 20), PixelAt(9, 20), PixelAt(110, 99)}),
              ElementsAre(0xFF0000, 0x445566, 0x112233, 0, 0));

  view->SetOption(DrawOption::DelegatePaint, false);
  EXPECT_FALSE(view->GetOption(DrawOption::DelegatePaint));
  // Asking for several options at once is answered with true although DelegatePaint is off.
  EXPECT_TRUE(view->GetOption({DrawOption::Offscreen, DrawOption::DelegatePaint}));
  Draw();
  // The page alone is drawn now, without the box.
  EXPECT_EQ(PixelAt(60, 50), 0x112233);
}

TEST_F(SceneComponentTest, WaitsForRasterizersThatTheHostMustFetch) {
  host->missingComponents = {"IRasterizer", "IRasterizerMMX", "IRasterizer3d", "IRasterizerMMX3d"};
  SetHost(host.Get());
  Execute(kRedBox);
  host->TakeLog();
  EXPECT_EQ(Draw(DrawFlag::PageRepainted), -1);
  // The second draw finds the request still open and does not repeat it.
  EXPECT_EQ(Draw(DrawFlag::PageRepainted), -1);
  EXPECT_THAT(host->TakeLog(), ElementsAre("request " + std::string(names.name2d)));
  // After the failure the next draw moves on to the other rasterizer. The callback is taken out
  // first, so that host->request can hold the new one.
  std::exchange(host->request, {})->OnRequestFailed(kFailed);

  Draw();
  host->request->OnRequestStarted(0);
  Draw();
  EXPECT_THAT(host->TakeLog(), ElementsAre("request " + std::string(names.name3d)));

  host->missingComponents.clear();
  host->request->OnRequestComplete();
  // Completion asks for a repaint by itself, since the earlier draws showed nothing.
  EXPECT_THAT(host->repaints, ElementsAre(kPlace));
  Draw();
  EXPECT_EQ(PixelAt(60, 50), 0xFF0000);
}

TEST_F(SceneComponentTest, MakesDoWithThePlainRasterizers) {
  host->missingComponents = {"IRasterizerMMX", "IRasterizerMMX3d"};
  SetHost(host.Get());
  Execute(kRedBox);
  EXPECT_EQ(Draw(DrawFlag::PageRepainted), 0);
  EXPECT_EQ(PixelAt(60, 50), 0xFF0000);
  // The plain variants are at hand, so nothing has to be fetched for the faster ones.
  EXPECT_FALSE(host->request);
}

TEST_F(SceneComponentTest, SurvivesRunningOutOfMemory) {
  SetHost(host.Get());
  host->outOfMemory = true;
  EXPECT_EQ(Draw(), -1);
  EXPECT_EQ(Execute("PostEvent(a)"), "?");
  EXPECT_EQ(Handle(HostEventCode::ModalBegin), kEventNotHandled);
  EXPECT_EQ(Execute("ClearScene"), "9");

  // None of the failures may stick: the same component, still connected, has to work once memory
  // is back.
  host->outOfMemory = false;
  EXPECT_EQ(Execute("ClearScene"), "0");
  Execute(kRedBox);
  Draw();
  EXPECT_EQ(PixelAt(60, 50), 0xFF0000);
}

TEST_F(SceneComponentTest, SaysSoWhenItCannotMakeAnEvent) {
  Start();
  host->makesNoEvents = true;
  EXPECT_EQ(Execute("PostEvent(a,1)"), "14");
  // The code of the failed command stays available to a later one.
  EXPECT_EQ(Execute("GetLastErrCode"), "14");
  EXPECT_EQ(Handle(HostEventCode::ModalBegin), kEventHandled) << "the page's notice is dropped";
}

TEST_F(SceneComponentTest, PairsPressesWithReleases) {
  Start();
  Execute(kRedBox + Echo("MouseLeftDown") + Echo("MouseLeftUp"));
  Draw();
  using enum HostEventCode;
  // The first release has no press, the second press finds the button already down, and the last
  // release comes after it is up. One pair is left.
  for (const HostEventCode code : {LeftUp, LeftDown, LeftDown, LeftUp, LeftUp}) Handle(code);
  EXPECT_THAT(host->TakeLog(), ElementsAre("script MouseLeftDown()", "script MouseLeftUp()"));
}

TEST_F(SceneComponentTest, TicksNeitherWhileSuspendedNorWithoutASize) {
  Start();
  Execute("LoadKLX(a:1)");
  view->SuspendDrawing();
  Handle(HostEventCode::Idle);
  view->ResumeDrawing();
  // Left and right are equal, so the place has no width and the idle event may not start the
  // download.
  view->SetRect({5, 5, 5, 50});
  Handle(HostEventCode::Idle);
  EXPECT_THAT(host->TakeLog(), IsEmpty());
  view->SetRect(kPlace);
  Handle(HostEventCode::Idle);
  EXPECT_TRUE(host->download);
}

TEST_F(SceneComponentTest, ShowsTheInformationBoxForAClickWithThreeKeys) {
  host->pageTexts["clid"_cc] = "ABC";
  Start();
  Execute("<KLRScene><ContentInfo Version='42'/>" + kRedBox + Echo("MouseLeftUp") + "</KLRScene>");
  Draw();

  Lines boxes;
  const MessageBoxHandler previous = SetMessageBoxHandler([&](std::string_view caption, std::string_view text) {
    boxes.push_back(std::string(caption) + ": " + std::string(text));
  });
  // The keys add up, so the clicks come with one, two and three of them held. The scene gets the
  // first two, and the third opens the box.
  for (const VirtualKey key : {VirtualKey::Control, VirtualKey::Shift, VirtualKey::Alt}) {
    SetKeyDown(key, true);
    Handle(HostEventCode::LeftDown);
    Handle(HostEventCode::LeftUp);
  }
  // The handler refers to the local list, so it must not stay installed beyond this test.
  SetMessageBoxHandler(previous);

  EXPECT_EQ(host->TakeLog().size(), 2) << "the third click is not the scene's";
  EXPECT_THAT(boxes, ElementsAre(::testing::ContainsRegex(
                         "^Memory info: MemUsage .[0-9]+.  MaxMem .[0-9]+.\rFPS .anim . blit . draw . shadow. .0.\r "
                         "\rContent Version:\t42\r\rclassID:ABC\r.*3.0.7.1\t=\tICOMPONENTMGR \r")));
  // The answers fit 10000 divided by the argument and rounded up: 10000 / 330 is 30.3 and gives
  // 31, while 10000 / 500 is exactly 20.
  EXPECT_EQ(ComputeFrameRate(330), 31);
  EXPECT_EQ(ComputeFrameRate(500), 20);
}

}  // namespace
}  // namespace dioramix::testing
