#pragma once

#include <cstdint>

#include "component/component.h"
#include "foundation/point.h"

namespace dioramix {

/// What the input dispatch keeps up to date and the scene answers for. Positions are in view pixels.
struct PointerState {
  Point2 mousePosition{-10000, -10000};  ///< Where the next movement is measured from.
  Point2 inputPoint;                     ///< Where the latest input was.
  Point2 virtualMousePoint;              ///< Where the pointer returns to when the virtual mouse ends.
  bool virtualMouseValid = false;        ///< A drag has left the view, and the pointer is being held at its centre.
  bool leftDown = false;
  bool rightDown = false;
  ComPtr<IKLRComponent> hoverObject;  ///< The last object to get "MouseEnter".
  ComPtr<IKLRComponent> focusObject;  ///< The instance whose label the pointer has unfolded.
  int32_t pressPart = 0;              ///< The part that events name while a button is down, whatever is under it.
};

}  // namespace dioramix
