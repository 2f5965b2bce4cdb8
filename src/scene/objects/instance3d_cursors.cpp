// The cursors of a KLRInstance3d.

#include "component/host_interfaces.h"
#include "scene/objects/instance3d.h"
#include "scene/scene.h"

namespace dioramix {

int32_t KLRInstance3d::GetCursor(CursorRole role) const {
  return role <= CursorRole::Drag ? cursors_[static_cast<size_t>(role)] : 0;
}

bool KLRInstance3d::SetCursor(CursorRole role, int32_t id) {
  // The enum's underlying type is unsigned, so this one test also refuses a negative number cast
  // to a role.
  if (role > CursorRole::Drag) return false;
  cursors_[static_cast<size_t>(role)] = id;
  return true;
}

bool KLRInstance3d::SetCursorByName(CursorRole role, std::string_view name, KLRScene& scene) {
  IHostServices* services = scene.GetServices();
  const ComPtr<IKLRCursors> cursors = services ? services->Create<IKLRCursors>(IKLRCursors::kId) : nullptr;
  // A missing host or cursor set ends here before FindCursor is called; a bad role is refused by
  // SetCursor.
  return cursors && SetCursor(role, cursors->FindCursor(name));
}

}  // namespace dioramix
