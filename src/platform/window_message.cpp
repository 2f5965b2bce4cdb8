#include "platform/window_message.h"

#include <algorithm>
#include <deque>
#include <utility>

#include "platform/display_backend.h"
#include "platform/window.h"

namespace dioramix {
namespace {

std::deque<WindowMessage> queue;

bool IsInput(MessageId id) { return IsMouseMessage(id) || IsKeyMessage(id); }

void UpdateInputState(const WindowMessage& message) {
  using enum MessageId;
  const MessageId id = message.id;
  if (IsMouseMessage(id) || id == MouseWheel) SetPointerPosition(ClientToScreenPoint(message.window, message.position));
  switch (id) {
    case LeftButtonDown:
    case LeftDoubleClick:
    case LeftButtonUp: return SetMouseButtonDown(MouseButton::Primary, id != LeftButtonUp);
    case RightButtonDown:
    case RightDoubleClick:
    case RightButtonUp: return SetMouseButtonDown(MouseButton::Secondary, id != RightButtonUp);
    case KeyDown:
    case SystemKeyDown: return SetKeyDown(static_cast<VirtualKey>(message.key), true);
    case KeyUp:
    case SystemKeyUp: return SetKeyDown(static_cast<VirtualKey>(message.key), false);
    default: return;
  }
}

bool Accepts(const WindowMessage& message) {
  const WindowState* state = GetWindowState(message.window);
  if (message.id == MessageId::DropFiles) return state && state->acceptsFiles;
  return !(IsInput(message.id) || message.id == MessageId::MouseWheel) || WindowIsEnabled(message.window);
}

bool AwaitsPaint(WindowHandle window) { return GetWindowState(window)->visible && !GetInvalidArea(window).IsEmpty(); }

bool IsIdle() {
  const std::vector<WindowHandle> windows = GetAllWindows();
  return queue.empty() && std::none_of(windows.begin(), windows.end(), AwaitsPaint);
}

}  // namespace

bool HasPendingInput() {
  return std::any_of(queue.begin(), queue.end(), [](const WindowMessage& message) { return IsInput(message.id); }) ||
         GetDisplayBackend().HasPendingInput();
}

bool PostWindowMessage(WindowMessage message) {
  if (!GetWindowState(message.window)) return false;
  queue.push_back(std::move(message));
  return true;
}

int32_t DispatchWindowMessages(uint32_t timeoutMilliseconds) {
  GetDisplayBackend().PumpEvents(IsIdle() ? timeoutMilliseconds : 0);
  // What is posted from here on waits for the next turn, so that painting always gets its own.
  int32_t handled = 0;
  for (size_t left = queue.size(); left > 0 && !queue.empty(); --left, ++handled) {
    WindowMessage message = std::move(queue.front());
    queue.pop_front();
    UpdateInputState(message);
    if (Accepts(message)) SendWindowMessage(message);
  }
  for (const WindowHandle window : GetAllWindows()) WindowUpdate(window);
  return handled;
}

}  // namespace dioramix
