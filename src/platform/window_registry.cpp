#include "platform/window_registry.h"

#include <algorithm>
#include <array>
#include <utility>

namespace dioramix {
namespace {

std::unique_ptr<WindowRegistry> registry;
int32_t references = 0;

/// Keeps the registry alive while callbacks run, even if they release every other reference.
struct RegistryHold {
  RegistryHold() { WindowRegistry::Acquire(); }
  ~RegistryHold() { WindowRegistry::Release(); }
  RegistryHold(const RegistryHold&) = delete;
  RegistryHold& operator=(const RegistryHold&) = delete;
};

Flags<WindowStyle> StyleOf(DialogStyle style) {
  using enum WindowStyle;
  constexpr Flags<WindowStyle> kPopup{Popup, ClipSiblings, ClipChildren};
  constexpr Flags<WindowStyle> kWithButtons = kPopup | Caption | SystemMenu | MinimizeBox | MaximizeBox;
  constexpr std::array kStyles = {kPopup,
                                  kPopup | Border,
                                  kPopup | Caption,
                                  kPopup | Caption | ThickFrame,
                                  kWithButtons,
                                  kWithButtons | ThickFrame,
                                  kWithButtons | ThickFrame | VerticalScroll,
                                  kPopup | Border | Child | Disabled};
  const auto index = static_cast<size_t>(style);
  return index < kStyles.size() ? kStyles[index] : Flags<WindowStyle>();
}

}  // namespace

bool WindowRegistry::Acquire() {
  if (!registry) registry = std::make_unique<WindowRegistry>();
  ++references;
  return true;
}

bool WindowRegistry::Release() {
  if (!registry) return false;
  // The last reference stays counted through the farewells, since their callbacks may take and drop others.
  while (references == 1 && registry->Unregister(registry->WindowAt(0))) {
    if (!registry) return true;
  }
  if (--references == 0) registry.reset();
  return true;
}

WindowRegistry* WindowRegistry::Get() { return registry.get(); }

WindowHandle WindowRegistry::CreateDialogWindow(WindowHandle parent, int32_t x, int32_t y, int32_t width,
                                                int32_t height, DialogStyle style) {
  const WindowHandle window = WindowCreate({.parent = parent, .style = StyleOf(style)}, DialogProc);
  WindowMoveTo(window, {x, y});
  WindowSetClientSize(window, width, height);
  return window;
}

bool WindowRegistry::DestroyDialogWindow(WindowHandle window) {
  const WindowRecord* record = registry ? registry->FindRecord(window) : nullptr;
  if (record && record->disableParent) WindowEnable(record->parent);
  return WindowDestroy(window);
}

int32_t WindowRegistry::DialogProc(WindowMessage& message) {
  const std::shared_ptr<Entry> entry = registry ? registry->Find(message.window) : nullptr;
  if (!entry || !entry->IsListening() || message.id == MessageId::InitDialog) {
    if (message.id == MessageId::Paint) TakeInvalidArea(message.window);  // Or it would ask again for ever.
    return 0;
  }

  const RegistryHold hold;
  WindowEvent event{message.window, TranslateWindowMessage(message), message};
  const WindowEventKind kind = event.data.kind;
  const uint8_t result = kind == WindowEventKind::Sizing      ? entry->DeliverSizing(event, message.frame)
                         : kind == WindowEventKind::Paint     ? entry->DeliverPaint(event)
                         : kind == WindowEventKind::DropFiles ? entry->DeliverFiles(event)
                                                              : entry->Dispatch(event);
  if (kind == WindowEventKind::Close && result == 0) registry->Unregister(entry->window);
  return result == UINT8_MAX ? -1 : result;
}

bool WindowRegistry::Register(WindowRecord record) {
  constexpr uint8_t kRefusal = 1;
  const WindowHandle window = record.window;
  if (window == WindowHandle::None || !record.callback || entries_.size() == kCapacity || Find(window)) return false;

  const RegistryHold hold;
  const auto entry = std::make_shared<Entry>(Entry{std::move(record)});
  entries_.push_back(entry);
  if (entry->acceptFiles) WindowAcceptFiles(window, true);
  if (entry->disableParent) WindowDisable(entry->parent);
  if (entry->Notify(WindowEventKind::Registered) == kRefusal) {
    Unregister(window);
    return false;
  }
  entry->ready = true;
  WindowInvalidate(window);
  WindowUpdate(window);
  return true;
}

bool WindowRegistry::Unregister(WindowHandle window) {
  const std::shared_ptr<Entry> entry = Find(window);
  if (window == WindowHandle::None || (entry && std::exchange(entry->closing, true))) return false;

  const RegistryHold hold;
  UnregisterChildren(window);
  if (!entry) return false;
  entry->Notify(WindowEventKind::Unregistered);
  std::erase(entries_, entry);
  return true;
}

void WindowRegistry::UnregisterChildren(WindowHandle parent) {
  const RegistryHold hold;
  const auto isChild = [parent](const auto& entry) { return entry->parent == parent && !entry->closing; };
  for (auto child = entries_.begin();
       (child = std::find_if(entries_.begin(), entries_.end(), isChild)) != entries_.end();) {
    Unregister((*child)->window);
  }
}

void* WindowRegistry::GetUserData(WindowHandle window) const {
  const WindowRecord* record = FindRecord(window);
  return record ? record->userData : nullptr;
}

const WindowRecord* WindowRegistry::RecordAt(int32_t index) const {
  return index >= 0 && index < GetCount() ? entries_[index].get() : nullptr;
}

WindowHandle WindowRegistry::WindowAt(int32_t index) const {
  if (const WindowRecord* record = RecordAt(index)) return record->window;
  return entries_.empty() ? WindowHandle::None : entries_.back()->window;
}

std::shared_ptr<WindowRegistry::Entry> WindowRegistry::Find(WindowHandle window) const {
  const auto found =
      std::find_if(entries_.begin(), entries_.end(), [window](const auto& entry) { return entry->window == window; });
  return found == entries_.end() ? nullptr : *found;
}

uint8_t WindowRegistry::Entry::Dispatch(WindowEvent& event) const {
  event.data.userData = userData;
  return callback(window, event.data.kind, event);
}

uint8_t WindowRegistry::Entry::Notify(WindowEventKind kind) const {
  WindowEvent event{window, {window, kind}};
  return Dispatch(event);
}

uint8_t WindowRegistry::Entry::DeliverSizing(WindowEvent& event, Rect& frame) const {
  const FrameMargins margins = GetWindowFrameMargins(window);
  event.data.rect = margins.RemoveFrom(ScreenToClientRect(window, frame));
  const uint8_t changed = Dispatch(event);
  if (changed) frame = margins.AddTo(ClientToScreenRect(window, event.data.rect));
  return changed;
}

uint8_t WindowRegistry::Entry::DeliverPaint(WindowEvent& event) const {
  // A callback that invalidates whenever it paints must not hold up the message loop.
  constexpr int kMostPasses = 8;
  uint8_t result = 0;
  for (int pass = 0; pass < kMostPasses && IsListening(); ++pass) {
    const Rect area = event.data.rect = TakeInvalidArea(window);
    if (area.IsEmpty()) break;
    result = Dispatch(event);
    WindowPresent(window, area);
  }
  return result;
}

uint8_t WindowRegistry::Entry::DeliverFiles(WindowEvent& event) const {
  const std::vector<FilePath> files(event.message.files.begin(), event.message.files.end());
  event.data.droppedFiles = files;
  return Dispatch(event);
}

}  // namespace dioramix
