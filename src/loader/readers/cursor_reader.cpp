// The "KLRCursor" element.

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/numeric.h"
#include "loader/readers/attributes.h"
#include "loader/readers/interaction_readers.h"

namespace dioramix {
namespace {

constexpr size_t kMaxMaskBytes = 256;
constexpr size_t kPixelsPerByte = 8;

/// Hexadecimal numbers apart by commas, up to the first piece that is none.
std::vector<uint8_t> ParseByteList(std::string_view text) {
  // "FF,0F" gives two bytes. An empty piece holds no number, so "FF,,0F" ends after the first.
  std::vector<uint8_t> bytes;
  while (bytes.size() < kMaxMaskBytes) {
    const std::string piece(text.substr(0, text.find(',')));
    char* end = nullptr;
    // The cast keeps the low eight bits, so "1FF" is stored as 0xFF. Whatever follows the digits
    // within a piece is ignored.
    const auto value = static_cast<uint8_t>(std::strtoul(piece.c_str(), &end, 16));
    if (end == piece.c_str()) break;
    bytes.push_back(value);
    // The last piece has no comma after it, so there is nothing left to step over.
    if (piece.size() == text.size()) break;
    text.remove_prefix(piece.size() + 1);
  }
  return bytes;
}

struct CursorShape {
  std::vector<uint8_t> andMask;
  std::vector<uint8_t> xorMask;
  Point hotSpot{1, 1};
};

constexpr AttributeRow<CursorShape> kMaskAttributes[] = {
    {"AND", [](CursorShape& shape, AttributeValue value) { shape.andMask = ParseByteList(value.text); }},
    {"XOR", [](CursorShape& shape, AttributeValue value) { shape.xorMask = ParseByteList(value.text); }},
};

constexpr AttributeRow<CursorShape> kHotSpotAttributes[] = {
    {"x", [](CursorShape& shape, AttributeValue value) { shape.hotSpot.x = value.Int(); }},
    {"y", [](CursorShape& shape, AttributeValue value) { shape.hotSpot.y = value.Int(); }},
};

/// Null if the host has none, which it is then asked to fetch.
ComPtr<IKLRCursors> ObtainCursors(IHostServices* services) {
  if (!services) return nullptr;
  // This first object is just a probe for the class; the one returned is created by its id below.
  if (!services->Create<IKLRCursors>(IKLRCursors::kClassPath)) services->RequestClass(IKLRCursors::kClassPath, nullptr);
  return services->Create<IKLRCursors>(IKLRCursors::kId);
}

}  // namespace

bool ReadCursor(LoadState& load, KLRXmlNode& element) {
  // Comes before the masks are read, so the host is asked for the class even if the element then
  // turns out to lack a mask.
  const ComPtr<IKLRCursors> cursors = ObtainCursors(load.GetServices());

  CursorShape shape;
  for (const KLRXmlNode& child : load.Children(element)) {
    if (child.GetName() == "Mask") ReadAttributes(child, shape, kMaskAttributes);
    if (child.GetName() == "HotSpot") ReadAttributes(child, shape, kHotSpotAttributes);
  }
  if (!cursors || shape.andMask.empty() || shape.xorMask.empty()) return false;

  // Cut, or filled up with zeros, so that both masks cover the same pixels.
  shape.xorMask.resize(shape.andMask.size());
  // One bit is one pixel and the cursor is square: 32 bytes are 256 pixels, so the side is 16. A
  // count that is no square rounds down: 33 bytes also give 16.
  const int32_t side = Truncate(std::sqrt(static_cast<double>(shape.andMask.size() * kPixelsPerByte)));
  return cursors->AddCursor(element.GetAttribute("Name"), shape.andMask, shape.xorMask, side, side, shape.hotSpot.x,
                            shape.hotSpot.y) == kOk;
}

}  // namespace dioramix
