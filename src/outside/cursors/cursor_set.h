#pragma once

#include <string>
#include <vector>

#include "component/component_object.h"
#include "component/host_interfaces.h"
#include "platform/cursor.h"

namespace dioramix {

/// The platform's pointer as one view sees it, and the shapes that its scenes have defined: the IKLRCursors that a host
/// hands out, the same object each time, for IKLRCursors::kId and IKLRCursors::kClassPath.
class CursorSet : public Implements<CursorSet, IKLRCursors> {
 public:
  /// The window whose client area positions refer to; at first the screen.
  void SetView(WindowHandle view) { view_ = view; }

  void GetPosition(int32_t& x, int32_t& y) override;
  void SetPosition(int32_t x, int32_t y) override;

  /// Fails where there is no real pointer.
  ResultCode BeginCapture() override;
  void EndCapture() override;

  /// The pointer is hidden while it wraps.
  void EnterWrapMode() override;
  void LeaveWrapMode() override;

  /// A name that is known keeps its id and takes the new shape. What the masks lack is transparent.
  ResultCode AddCursor(std::string_view name, std::span<const uint8_t> andMask, std::span<const uint8_t> xorMask,
                       int32_t width, int32_t height, int32_t hotX, int32_t hotY) override;
  int32_t FindCursor(std::string_view name) override;
  void SetCursor(int32_t id) override;

 private:
  struct NamedCursor {
    std::string name;
    CursorHandle shape;
  };

  WindowHandle view_ = WindowHandle::None;
  std::vector<NamedCursor> cursors_;
};

}  // namespace dioramix
