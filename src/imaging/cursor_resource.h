#pragma once

#include <cstdint>
#include <span>

#include "platform/cursor.h"

namespace dioramix {

/// A shared object has no resource section, so a module lists its cursors in a table of these.
struct CursorResource {
  uint16_t id = 0;
  CursorHandle cursor;
};

/// Fills an empty slot with one of a module's cursors. False when the slot is taken or the module has no such cursor.
inline bool LoadCursorFromModule(std::span<const CursorResource> module, uint16_t resourceId, CursorHandle& slot) {
  if (slot) return false;
  for (const CursorResource& resource : module) {
    if (resource.id == resourceId) slot = resource.cursor;
  }
  return slot != nullptr;
}

}  // namespace dioramix
