#include "player/player.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <new>
#include <span>
#include <utility>

#include "foundation/numeric.h"
#include "foundation/scoped_value.h"
#include "host/command_catalog.h"
#include "host/command_text.h"
#include "imaging/window_dc.h"
#include "outside/rasterizer/rasterizer.h"
#include "platform/clock.h"
#include "platform/screen.h"

namespace dioramix {
namespace {

constexpr uint32_t kBlankPageColor = 0xFFFFFF;
constexpr uint32_t kFrameMilliseconds = 16;

// Loading takes several ticks of which the host sees nothing, so rest means a run of quiet ticks.
constexpr int32_t kQuietTicksAtRest = 8;
constexpr int32_t kMaxSettleTicks = 400;

Rect CenteredOnScreen(int32_t width, int32_t height) {
  const Rect work = GetWorkArea();
  return Rect::FromSize(width, height)
      .Translated(work.left + std::max(0, (work.Width() - width) / 2),
                  work.top + std::max(0, (work.Height() - height) / 2));
}

/// A page has no menu, so keys pressed with Alt go to the scene like any others.
MessageId WithoutSystemKeys(MessageId id) {
  return id == MessageId::SystemKeyDown ? MessageId::KeyDown : id == MessageId::SystemKeyUp ? MessageId::KeyUp : id;
}

/// Tells one picture from the next. Settling hashes a whole frame after every paint, so four independent chains of
/// multiplications take two pixels at a time; each step is a bijection, so a single changed pixel always shows.
uint64_t HashPixels(std::span<const uint32_t> pixels) {
  constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15;
  constexpr size_t kStride = 8;
  const auto step = [](uint64_t chain, const uint32_t* pair) {
    uint64_t word;
    std::memcpy(&word, pair, sizeof word);
    return std::rotl((chain ^ word) * kMultiplier, 31);
  };

  uint64_t a = 1, b = 2, c = 3, d = 4;
  size_t i = 0;
  for (; i + kStride <= pixels.size(); i += kStride) {
    a = step(a, &pixels[i]);
    b = step(b, &pixels[i + 2]);
    c = step(c, &pixels[i + 4]);
    d = step(d, &pixels[i + 6]);
  }
  uint64_t hash = pixels.size();
  for (; i < pixels.size(); ++i) hash = std::rotl((hash ^ pixels[i]) * kMultiplier, 31);
  for (const uint64_t chain : {a, b, c, d}) hash = std::rotl((hash ^ chain) * kMultiplier, 31);
  return hash;
}

Flags<MouseFlag> HeldAfter(MessageId id) {
  Flags<MouseFlag> held;
  held.Set(MouseFlag::LeftButton, id == MessageId::LeftButtonDown ||
                                      (id != MessageId::LeftButtonUp && IsMouseButtonDown(MouseButton::Primary)));
  held.Set(MouseFlag::RightButton, id == MessageId::RightButtonDown ||
                                       (id != MessageId::RightButtonUp && IsMouseButtonDown(MouseButton::Secondary)));
  held.Set(MouseFlag::Shift, IsShiftDown());
  held.Set(MouseFlag::Control, IsControlDown());
  return held;
}

/// What the command queues if it is "LoadKLX" and succeeds.
std::optional<std::string_view> QueuedUrl(std::string_view command) {
  const CommandKeyword* keyword = FindCommandKeyword(command);
  if (!keyword || keyword->keyword != "LoadKLX") return std::nullopt;
  const std::optional<std::string_view> url = SplitCommand(command, command.find(keyword->keyword)).arguments;
  return url && !url->empty() ? url : std::nullopt;
}

}  // namespace

Player::Player(ComPtr<ClassCatalog> classes, PlayerSettings settings)
    : pageColor_(settings.pageColor),
      drawingThreads_(settings.drawingThreads.value_or(IDrawingThreads::kFitToProcessors)),
      host_(MakeObject<SceneHost>(std::move(classes), std::move(settings.page))),
      component_(host_->Create<IHostedComponent>(class_id::kDioramix)),
      drawTarget_(Query<IDrawTarget>(component_)) {
  if (!drawTarget_) throw std::bad_alloc();
  if (settings.drawingThreads) host_->SetDrawingThreads(*settings.drawingThreads, settings.everyDrawInBands);

  window_ = WindowCreate({.style = {WindowStyle::Caption, WindowStyle::SystemMenu, WindowStyle::ThickFrame},
                          .area = CenteredOnScreen(settings.width, settings.height),
                          .title = std::move(settings.title),
                          .visible = true},
                         [this](WindowMessage& message) { return OnWindowMessage(message); });
  host_->GetPage().SetWindow(window_);

  Query<IHostConnect>(component_)->SetHost(host_.Get());
  component_->SetFocus(true);
  drawTarget_->SetOption(DrawOption::Offscreen, pageColor_.has_value());

  // The first paint makes the rasterizer, without which nothing loads.
  WindowInvalidate(window_);
  Paint();
  if (!host_->GetSourceUrl().IsEmpty()) {
    host_->GetExpectedScenes().Expect(host_->GetSourceUrl().Str());
    component_->Reload();
  }
}

Player::~Player() {
  Query<IHostConnect>(component_)->SetHost(nullptr);
  host_->Close();
  WindowDestroy(window_);
}

// ---- Time

void Player::Tick() {
  host_->DeliverCallbacks(IsClockVirtual());
  DispatchWindowMessages();
  component_->IdleTick();
  DispatchWindowMessages();
}

void Player::WaitForNextFrame(uint32_t frameStart) {
  for (uint32_t spent; !closed_ && (spent = GetMilliseconds() - frameStart) < kFrameMilliseconds;) {
    DispatchWindowMessages(kFrameMilliseconds - spent);
  }
}

void Player::PlayFrame() {
  const uint32_t start = GetMilliseconds();
  Tick();
  WaitForNextFrame(start);
}

void Player::Play(double seconds) {
  if (IsClockVirtual()) {
    for (auto ticks = Round<int64_t>(seconds * kMillisecondsPerSecond / kTickMilliseconds); ticks > 0; --ticks) {
      AdvanceVirtualClock(kTickMilliseconds);
      Tick();
    }
    return;
  }
  for (double left = seconds * kMillisecondsPerSecond; left > 0 && !closed_;) {
    const uint32_t start = GetMilliseconds();
    PlayFrame();
    left -= GetMilliseconds() - start;
  }
}

void Player::Run() { Play(std::numeric_limits<double>::infinity()); }

void Player::Settle() {
  uint64_t picture = HashFrame();
  // The bound is for a scene that never rests, and not for descriptions that are queued: it starts again whenever one
  // of those arrives, however many there are.
  for (int32_t ticks = 0, quiet = 0; quiet < kQuietTicksAtRest && ticks < kMaxSettleTicks && !closed_; ++ticks) {
    const uint32_t start = GetMilliseconds();
    const uint64_t activity = host_->GetActivityCount();
    const uint64_t paints = paintCount_;
    const size_t expected = host_->GetExpectedScenes().Count();
    Tick();

    // An animation that is held still may go on asking for the same picture.
    const bool painted = paintCount_ != paints || host_->GetPage().IsFloating();
    const uint64_t before = std::exchange(picture, painted ? HashFrame() : picture);
    const bool waiting = host_->HasOutstandingRequests() || host_->GetExpectedScenes().Count() != 0;
    quiet = picture != before || waiting || activity != host_->GetActivityCount() ? 0 : quiet + 1;
    if (host_->GetExpectedScenes().Count() < expected) ticks = 0;

    if (waiting && !IsClockVirtual()) {
      WaitForNextFrame(start);
      if (activity == host_->GetActivityCount()) --ticks;  // The network has time-outs of its own.
    }
  }
}

// ---- Commands and input

std::string Player::Execute(std::string_view command) {
  std::array<char, ICommandTarget::kResultSize> result{};
  const ScopedValue executing(executing_, true);
  Query<ICommandTarget>(component_)->ExecuteCommand(command, result);
  const std::string_view answer = result.data();
  if (const std::optional<std::string_view> url = QueuedUrl(command); url && answer == "0") {
    host_->GetExpectedScenes().Expect(std::string(*url));
  }
  return std::string(answer);
}

void Player::SendInput(WindowMessage message) {
  message.window = host_->GetPage().GetView();
  message.mouseFlags = HeldAfter(message.id);
  PostWindowMessage(std::move(message));
  DispatchWindowMessages();
}

int32_t Player::OnWindowMessage(WindowMessage& message) {
  switch (message.id) {
    case MessageId::Close: closed_ = true; break;
    case MessageId::Paint: Paint(); break;
    case MessageId::SetFocus:
    case MessageId::KillFocus: component_->SetFocus(message.id == MessageId::SetFocus); break;
    default: ForwardInput(message); break;
  }
  return 0;
}

void Player::ForwardInput(WindowMessage message) {
  if (host_->GetPage().IsFloating()) return;  // The floating display takes its own input.

  const bool isWheel = message.id == MessageId::MouseWheel;
  message.id = isWheel ? MessageId::MouseMove : WithoutSystemKeys(message.id);
  HostEvent event;
  if (event.SetFromWindowMessage(message) != kOk) return;
  if (isWheel) {
    event.code = HostEventCode::Wheel;
    event.wheelAmount = static_cast<float>(message.wheelDelta) / kWheelNotch;
  }
  component_->HandleEvent(event);
}

// ---- Painting

void Player::Paint() {
  const Rect area = GetWindowArea(window_);
  Rect dirty = TakeInvalidArea(window_);
  const bool floating = host_->GetPage().IsFloating();

  Flags<DrawFlag> flags;
  // The component's copy of the page is lost to the floating display, after which it asks for everything.
  if (area != pageArea_ || floating || (pageColor_ && dirty == area)) {
    if (const auto pixels = GetWindowPixels(window_)) {
      std::fill(pixels->data.begin(), pixels->data.end(), pageColor_.value_or(kBlankPageColor));
    }
    dirty = area;
    flags.Set(DrawFlag::PageRepainted);
    pageArea_ = floating ? Rect() : area;
    if (!floating) drawTarget_->SetRect(area);
  }
  if (!floating) drawTarget_->Draw(WindowDC(window_), area, &dirty, flags);
  WindowPresent(window_, dirty);
  ++paintCount_;
}

std::shared_ptr<const WindowPixels> Player::GetFrame() {
  const WindowHandle view = host_->GetPage().GetView();
  WindowUpdate(view);
  return GetWindowPixels(view);
}

uint64_t Player::HashFrame() {
  const auto frame = GetWindowPixels(host_->GetPage().GetView());
  return frame ? HashPixels(frame->data) : 0;
}

}  // namespace dioramix
