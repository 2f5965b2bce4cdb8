/*
 * Drives windows, their messages and the dialog registry without a real display. A backend with
 * fixed frame margins records what is presented, and each registered dialog logs its events before
 * passing them to a reply that the test can replace. Messages are either posted and later
 * dispatched or sent directly, and the reply's return value steers the outcome. The window list,
 * input state and registry are global, so the fixture sets them up and clears them around each
 * test.
 */
#include "platform/window.h"

#include <gmock/gmock.h>

#include "platform/display_backend.h"
#include "platform/window_registry.h"

namespace dioramix {
namespace {

using testing::ElementsAre;
using Kind = WindowEventKind;

class FramedBackend : public DisplayBackend {
 public:
  FrameMargins GetFrameMargins(WindowHandle window) const override {
    // Left, top, right and bottom: a captioned window with a client area of 40 x 30 takes 44 x 52
    // on the screen.
    return GetWindowState(window)->style.HasAll(WindowStyle::Caption) ? FrameMargins{2, 20, 2, 2} : FrameMargins{};
  }
  void Present(WindowHandle, const WindowPixels&, const Rect& rect) override { presented.push_back(rect); }

  std::vector<Rect> presented;
};

class WindowTest : public testing::Test {
 protected:
  WindowTest() {
    SetDisplayBackend(&backend_);
    WindowRegistry::Acquire();
  }
  ~WindowTest() override {
    // Releasing the registry sends events to dialogs still registered. By now a test's own reply
    // may refer to locals that are gone, so it is replaced first.
    answer_ = [](WindowEvent&) { return 0; };
    WindowRegistry::Release();
    for (const WindowHandle window : GetAllWindows()) WindowDestroy(window);
    ResetInputState();
    // Comes last, as destroying windows may still reach the backend, which is a member and dies
    // after this body.
    SetDisplayBackend(nullptr);
  }

  static WindowRegistry& Registry() { return *WindowRegistry::Get(); }

  /// A registered dialog whose events go to `log_` and then to `answer_`.
  WindowHandle OpenDialog(WindowHandle parent = WindowHandle::None, DialogStyle style = DialogStyle::Borderless) {
    const WindowHandle window = WindowRegistry::CreateDialogWindow(parent, 100, 50, 40, 30, style);
    // The event is logged before the reply runs, so events caused by the reply itself follow it in
    // the log. Registering already sends the first event, and the handle is returned even if the
    // reply refuses it.
    Registry().Register({window, parent, [this](WindowHandle from, Kind kind, WindowEvent& event) {
                           log_.emplace_back(from, kind);
                           return answer_(event);
                         }});
    return window;
  }

  FramedBackend backend_;
  std::vector<std::pair<WindowHandle, Kind>> log_;
  std::function<uint8_t(WindowEvent&)> answer_ = [](WindowEvent&) { return 0; };
};

TEST_F(WindowTest, PlacesFramesAndChildren) {
  const WindowHandle frame = OpenDialog(WindowHandle::None, DialogStyle::Titled);
  const WindowHandle child = WindowCreate({.parent = frame, .style = WindowStyle::Child, .area = {5, 5, 15, 15}});
  EXPECT_EQ(GetWindowArea(frame, true), (Rect{-2, -20, 42, 32}));
  // The frame's outer corner is at (100, 50). Its margins put the client area at (102, 70), and
  // the child starts 5 further in each way, at (107, 75).
  EXPECT_EQ(ClientToScreenRect(child, GetWindowArea(child)), (Rect{107, 75, 117, 85}));
  WindowMoveTo(frame, {0, 0});
  EXPECT_EQ(GetWindowArea(frame), (Rect{0, 0, 40, 30}));
  EXPECT_EQ(ScreenToClientPoint(child, {7, 25}), Point());
  EXPECT_EQ(GetTopChildWindow(frame), child);

  EXPECT_TRUE(WindowDestroy(frame));
  // Destroying a parent takes its children along; their handles remain harmless to use but find no
  // window.
  EXPECT_FALSE(WindowShow(child));
  EXPECT_TRUE(GetWindowArea(child).IsEmpty());
}

TEST_F(WindowTest, PaintsAndPresentsOnlyWhatIsInvalid) {
  const WindowHandle window = OpenDialog();
  WindowShow(window);
  DispatchWindowMessages();
  WindowInvalidateRect(window, {50, 0, 60, 10});
  DispatchWindowMessages();
  WindowInvalidateRect(window, {30, 20, 99, 99});
  // Without a window the rectangle is in screen coordinates: (110, 60) is (10, 10) in the dialog
  // at (100, 50). Joined with the previous rectangle, cut to the client area, it makes {10, 10,
  // 40, 30}. The rectangle at x = 50 missed the window and presented nothing.
  WindowInvalidateRect(WindowHandle::None, {110, 60, 111, 61});
  DispatchWindowMessages();
  EXPECT_THAT(backend_.presented, ElementsAre(Rect{0, 0, 40, 30}, Rect{10, 10, 40, 30}));

  // A reply that invalidates again while painting must not keep the dispatch going forever; the
  // new area waits for the next one.
  answer_ = [](WindowEvent& event) { return WindowInvalidate(event.window); };
  WindowInvalidate(window);
  DispatchWindowMessages();
  EXPECT_FALSE(GetInvalidArea(window).IsEmpty());
}

TEST_F(WindowTest, ResizingKeepsThePicture) {
  const WindowHandle window = WindowCreate({.area = {0, 0, 4, 4}});
  const auto before = GetWindowPixels(window);
  before->data[2 * 4 + 1] = 0x123456;
  WindowSetClientSize(window, 3, 6);
  // Column 1 of row 2 moves from index 9 to index 7 as the width shrinks from 4 to 3. Whoever
  // still holds the old buffer keeps it with its old width.
  EXPECT_EQ(GetWindowPixels(window)->data[2 * 3 + 1], 0x123456u);
  EXPECT_EQ(before->width, 4);
  WindowSetClientSize(window, INT32_MAX, INT32_MAX);
  EXPECT_EQ(GetWindowPixels(window), nullptr);
}

TEST_F(WindowTest, TheForegroundReturnsToTheOwner) {
  const WindowHandle owner = WindowCreate({.visible = true});
  const WindowHandle popup = OpenDialog(owner);
  WindowShow(popup, false);
  EXPECT_EQ(GetForegroundWindow(), owner);
  WindowSetTopmost(popup);
  WindowHide(popup);
  EXPECT_EQ(GetForegroundWindow(), owner);

  WindowShow(popup);
  // The window is destroyed from inside its own deactivation event, and its registry record has to
  // go with it.
  answer_ = [](WindowEvent& event) { return event.data.kind == Kind::Deactivated && WindowDestroy(event.window); };
  SetForegroundWindow(WindowHandle::None);
  EXPECT_EQ(GetWindowState(popup), nullptr);
  EXPECT_EQ(Registry().GetCount(), 0);
}

TEST_F(WindowTest, PostedInputUpdatesTheStateInStep) {
  const WindowHandle window = OpenDialog();
  std::vector<WindowEventData> events;
  answer_ = [&](WindowEvent& event) {
    events.push_back(event.data);
    return 0;
  };

  PostWindowMessage({.window = window, .id = MessageId::MouseWheel});
  // A wheel message alone does not count as pending input, though it is dispatched like the
  // others.
  EXPECT_FALSE(HasPendingInput());
  PostWindowMessage({.window = window, .id = MessageId::KeyDown, .key = 0xBA, .repeatCount = 2});
  PostWindowMessage({.window = window, .id = MessageId::SystemKeyDown, .key = uint32_t(VirtualKey::Alt)});
  PostWindowMessage({window, MessageId::LeftDoubleClick, {10, -20}, MouseFlag::Control});
  EXPECT_TRUE(HasPendingInput());
  EXPECT_EQ(DispatchWindowMessages(), 4);

  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].kind, Kind::Other);
  // The key code is read as a signed byte: 0xBA is 186, or -70.
  EXPECT_EQ(events[1].charCode, 0xBA - 256);
  EXPECT_TRUE(events[1].repeat && !events[1].alt);
  EXPECT_EQ(events[3].kind, Kind::LeftButtonDown);
  // Modifiers are those in force when the event's turn comes. Alt was posted after the first key
  // and before the click, so only the click sees it.
  EXPECT_TRUE(events[3].doubleClick && events[3].control && events[3].alt && !events[3].shift);
  EXPECT_EQ(GetCursorPoint(window), (Point{10, -20}));
  EXPECT_TRUE(IsMouseButtonDown(MouseButton::Primary));

  WindowDisable(window);
  PostWindowMessage({window, MessageId::LeftButtonUp});
  DispatchWindowMessages();
  // A disabled window gets no event, but the button state must still follow, or the button would
  // seem held down.
  EXPECT_EQ(events.size(), 4u);
  EXPECT_FALSE(IsMouseButtonDown(MouseButton::Primary));
}

TEST_F(WindowTest, SizingSpeaksOfTheClientArea) {
  WindowMessage sizing{.window = OpenDialog(WindowHandle::None, DialogStyle::Resizable),
                       .id = MessageId::Sizing,
                       .frame = {100, 50, 204, 172}};
  answer_ = [](WindowEvent& event) {
    // The frame is 104 x 122; the margins take 4 and 22, leaving 100 x 100. The reply's width of
    // 60 grows by 4 again and puts the right edge at 164.
    EXPECT_EQ(event.data.rect, (Rect{0, 0, 100, 100}));
    event.data.rect.right = 60;
    return 255;
  };
  // The reply's byte is read as signed, so 255 arrives as -1.
  EXPECT_EQ(SendWindowMessage(sizing), -1);
  EXPECT_EQ(sizing.frame, (Rect{100, 50, 164, 172}));
}

TEST_F(WindowTest, DeliversDroppedFiles) {
  WindowMessage drop{.window = OpenDialog(), .id = MessageId::DropFiles, .files = {"/a.klx", std::string(5000, 'x')}};
  std::vector<FilePath> files;
  answer_ = [&](WindowEvent& event) {
    files.assign(event.data.droppedFiles.begin(), event.data.droppedFiles.end());
    return 0;
  };
  SendWindowMessage(drop);
  // A path too long for FilePath arrives empty but keeps its place in the list.
  EXPECT_THAT(files, ElementsAre(FilePath("/a.klx"), FilePath()));
}

TEST_F(WindowTest, ClosingUnregistersTheDeepestFirst) {
  const WindowHandle top = OpenDialog(), child = OpenDialog(top), grandchild = OpenDialog(child), other = OpenDialog();
  EXPECT_FALSE(Registry().Unregister(WindowHandle::None));
  WindowMessage close{top, MessageId::Close};
  // A nonzero reply to Close vetoes it, and all four records stay.
  answer_ = [](WindowEvent&) { return 1; };
  SendWindowMessage(close);
  EXPECT_EQ(Registry().GetCount(), 4);

  log_.clear();
  answer_ = [](WindowEvent& event) {
    // Unregisters the window again from within its own Unregistered event. The log shows that this
    // neither repeats the event nor upsets the order.
    return event.data.kind == Kind::Unregistered && Registry().Unregister(event.window);
  };
  SendWindowMessage(close);
  EXPECT_THAT(log_, ElementsAre(std::pair(top, Kind::Close), std::pair(grandchild, Kind::Unregistered),
                                std::pair(child, Kind::Unregistered), std::pair(top, Kind::Unregistered)));
  EXPECT_EQ(Registry().WindowAt(5), other);
  // One record is left, so index 1 is past the end and has no record, while WindowAt still answers
  // for 5.
  EXPECT_EQ(Registry().RecordAt(1), nullptr);
}

TEST_F(WindowTest, RegistrationCanFail) {
  // Answering 1 to Registered refuses the registration, and Unregistered follows at once. Resizing
  // inside the reply must add no event of its own to the log.
  answer_ = [](WindowEvent& event) {
    WindowSetClientSize(event.window, 9, 9);
    return 1;
  };
  const WindowHandle refused = OpenDialog();
  EXPECT_THAT(log_, ElementsAre(std::pair(refused, Kind::Registered), std::pair(refused, Kind::Unregistered)));

  answer_ = [](WindowEvent&) { return 0; };
  // A copy of a record whose window is already registered is turned away.
  EXPECT_FALSE(Registry().Register(WindowRecord(*Registry().FindRecord(OpenDialog()))));
  // With the dialog above these make 111 windows, but the registry stops at 100. The others exist
  // unregistered until the fixture destroys them.
  for (int i = 0; i < 110; ++i) OpenDialog();
  EXPECT_EQ(Registry().GetCount(), 100);
}

TEST_F(WindowTest, ACallbackMayReleaseTheRegistry) {
  WindowMessage timer{OpenDialog(), MessageId::Timer};
  const WindowHandle other = OpenDialog();
  // The registry goes away while it is delivering the timer event. Its release sends Unregistered
  // through this same reply, and the check for Timer keeps that nested call from releasing again.
  answer_ = [](WindowEvent& event) { return event.data.kind == Kind::Timer && WindowRegistry::Release(); };
  EXPECT_EQ(SendWindowMessage(timer), 1);
  EXPECT_EQ(log_.back(), std::pair(other, Kind::Unregistered));
  EXPECT_EQ(WindowRegistry::Get(), nullptr);
}

}  // namespace
}  // namespace dioramix
