#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>

#include "imaging/device_context.h"

namespace dioramix {

/// Selects a tool into a device context for its own lifetime, then puts the previous one back.
template <class Tool, Tool DeviceContext::*kSlot>
class ScopedTool {
 public:
  ScopedTool(DeviceContext& dc, Tool tool) : dc_(dc), previous_(std::exchange(dc.*kSlot, std::move(tool))) {}
  ScopedTool(const ScopedTool&) = delete;
  ScopedTool& operator=(const ScopedTool&) = delete;
  ~ScopedTool() { dc_.*kSlot = std::move(previous_); }

 private:
  DeviceContext& dc_;
  Tool previous_;
};

using GdiPen = ScopedTool<Pen, &DeviceContext::pen>;
using GdiBrush = ScopedTool<Brush, &DeviceContext::brush>;

struct FontStyle {
  static constexpr float kBold = 0.75f;

  std::string_view face;
  uint32_t points = 0;  ///< 0 for the default size.
  float weight = 0.0f;  ///< 0 to 1; the lightest weights all draw as regular.
  int32_t width = 0;    ///< Of an average character, in pixels; 0 for the face's own.
  int32_t angle = 0;    ///< In degrees, counter-clockwise.
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  bool fixedPitch = false;
};

/// The system's font stands in for one that cannot be made.
class GdiFont : public ScopedTool<std::shared_ptr<const Font>, &DeviceContext::font> {
 public:
  GdiFont(DeviceContext& dc, const FontStyle& style);
};

}  // namespace dioramix
