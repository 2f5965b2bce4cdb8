/*
 * Forwards screen queries to the back end set last, or to the built-in headless one, so that
 * `current` is never null.
 */
#include "platform/display_backend.h"

#include "platform/screen.h"

namespace dioramix {
namespace {

DisplayBackend headless;
DisplayBackend* current = &headless;

}  // namespace

DisplayBackend& GetDisplayBackend() { return *current; }

void SetDisplayBackend(DisplayBackend* backend) { current = backend ? backend : &headless; }

Rect GetScreenRect() { return current->GetScreenRect(); }

Rect GetWorkArea() { return current->GetWorkArea(); }

}  // namespace dioramix
