#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/window.h"
#include "platform/window_event.h"

namespace dioramix {

/// Receives a registered window's events. Its result is that of the message, with 255 as -1, and for three kinds more:
/// - Registered: 1 refuses the registration.
/// - Close: 0 lets the registry unregister the window.
/// - Sizing: anything but 0 says that `event.data.rect` holds a new proposal.
using WindowCallback = std::function<uint8_t(WindowHandle window, WindowEventKind kind, WindowEvent& event)>;

struct WindowRecord {
  WindowHandle window = WindowHandle::None;
  WindowHandle parent = WindowHandle::None;  ///< Unregistering it unregisters this window too.
  WindowCallback callback;
  void* userData = nullptr;  ///< Handed back with every event.
  uint32_t userValue = 0;
  bool disableParent = false;  ///< From registration until `DestroyDialogWindow`.
  bool acceptFiles = false;
};

enum class DialogStyle { Borderless, Bordered, Titled, Resizable, WithButtons, Full, Scrolling, DisabledChild };

/// The library's own windows: it turns their messages into events for their callbacks. One serves the process, from
/// the first `Acquire` to the last `Release`, on the thread of the windows. A callback may do anything to it.
class WindowRegistry {
 public:
  static constexpr size_t kCapacity = 100;

  static bool Acquire();
  /// False when there is no registry. The last reference unregisters the windows that are left.
  static bool Release();
  /// Null while nobody holds a reference.
  static WindowRegistry* Get();

  /// A hidden window, not yet registered, with its frame at (x, y) and a client area of that size.
  static WindowHandle CreateDialogWindow(WindowHandle parent, int32_t x, int32_t y, int32_t width, int32_t height,
                                         DialogStyle style = DialogStyle::Borderless);
  /// Enables the parent again if the window is still registered and disabled it.
  static bool DestroyDialogWindow(WindowHandle window);
  /// The procedure of those windows.
  static int32_t DialogProc(WindowMessage& message);

  /// Sends `Registered`, then has the window painted. False without a window or a callback, when the window is
  /// registered already or the registry is full, and when the callback refuses; that one also gets `Unregistered`.
  bool Register(WindowRecord record);
  /// Sends `Unregistered` to the window's registered descendants, the deepest first, and then to the window.
  bool Unregister(WindowHandle window);
  void UnregisterChildren(WindowHandle parent);

  int32_t GetCount() const { return static_cast<int32_t>(entries_.size()); }
  /// Null when the window is not registered, like `GetUserData`.
  const WindowRecord* FindRecord(WindowHandle window) const { return Find(window).get(); }
  void* GetUserData(WindowHandle window) const;
  /// In the order of registration; null when out of range.
  const WindowRecord* RecordAt(int32_t index) const;
  /// The last window when out of range.
  WindowHandle WindowAt(int32_t index) const;

 private:
  struct Entry : WindowRecord {
    bool ready = false;
    bool closing = false;

    bool IsListening() const { return ready && !closing; }
    uint8_t Dispatch(WindowEvent& event) const;
    uint8_t Notify(WindowEventKind kind) const;
    uint8_t DeliverSizing(WindowEvent& event, Rect& frame) const;
    uint8_t DeliverPaint(WindowEvent& event) const;
    uint8_t DeliverFiles(WindowEvent& event) const;
  };

  std::shared_ptr<Entry> Find(WindowHandle window) const;

  /// Shared with the calls in progress, whose callbacks may unregister the window.
  std::vector<std::shared_ptr<Entry>> entries_;
};

}  // namespace dioramix
