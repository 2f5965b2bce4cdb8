/*
 * Keeps the cursor shapes that scenes define in a list and passes pointer position, capture and
 * visibility on to the platform. AddCursor stores a shape under a name, FindCursor turns the name
 * into an id, and SetCursor shows the shape of that id. An id is the list index plus one, which
 * leaves 0 for "not found". Entries are replaced but not removed, so an id once given out stays
 * valid.
 */
#include "outside/cursors/cursor_set.h"

#include <algorithm>

#include "platform/window.h"

namespace dioramix {
namespace {

constexpr int32_t kMaxSide = 256;

// Also cuts off bytes beyond `size`, so both masks of a cursor end up equally long.
std::vector<uint8_t> PaddedMask(std::span<const uint8_t> bytes, size_t size, uint8_t padding) {
  std::vector<uint8_t> mask(bytes.begin(), bytes.end());
  mask.resize(size, padding);
  return mask;
}

}  // namespace

void CursorSet::GetPosition(int32_t& x, int32_t& y) {
  const Point position = GetCursorPoint(view_);
  x = position.x;
  y = position.y;
}

void CursorSet::SetPosition(int32_t x, int32_t y) { WarpPointer(ClientToScreenPoint(view_, {x, y})); }

ResultCode CursorSet::BeginCapture() { return CapturePointer(true) ? kOk : kFailed; }

void CursorSet::EndCapture() { CapturePointer(false); }

void CursorSet::EnterWrapMode() { SetCursorVisible(false); }

void CursorSet::LeaveWrapMode() { SetCursorVisible(true); }

ResultCode CursorSet::AddCursor(std::string_view name, std::span<const uint8_t> andMask,
                                std::span<const uint8_t> xorMask, int32_t width, int32_t height, int32_t hotX,
                                int32_t hotY) {
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return kBadArgument;

  // One bit per pixel, with rows rounded up to whole bytes: a width of 33 takes 40 / 8 = 5 bytes,
  // so 32 rows take 160.
  const size_t size = static_cast<size_t>((width + 7) / 8) * height;
  const auto shape = std::make_shared<Cursor>(Cursor{
      .width = width,
      .height = height,
      .hotSpot = {std::clamp(hotX, 0, width - 1), std::clamp(hotY, 0, height - 1)},
      .andMask = PaddedMask(andMask, size, 0xFF),
      .xorMask = PaddedMask(xorMask, size, 0),
  });
  if (const int32_t id = FindCursor(name)) {
    cursors_[id - 1].shape = shape;
  } else {
    cursors_.push_back({std::string(name), shape});
  }
  return kOk;
}

int32_t CursorSet::FindCursor(std::string_view name) {
  const auto found = std::find_if(cursors_.begin(), cursors_.end(), [name](const auto& c) { return c.name == name; });
  return found == cursors_.end() ? 0 : static_cast<int32_t>(found - cursors_.begin()) + 1;
}

void CursorSet::SetCursor(int32_t id) {
  // Id 0 and ids past the end select a null shape.
  SetCurrentCursor(id >= 1 && id <= std::ssize(cursors_) ? cursors_[id - 1].shape : nullptr);
}

}  // namespace dioramix
