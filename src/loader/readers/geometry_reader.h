#pragma once

#include "loader/load_state.h"
#include "scene/objects/geometry3d.h"

namespace dioramix {

/// "KLRGeometry": for the enclosing instance, or else for the repository.
void ReadGeometryElement(LoadState& load, const KLRXmlNode& element);

/// The geometry that the element's "Name" names; else a new one, which is the primitive of its "Type" or "Geom", or
/// empty. Null, after an error line, for a primitive without faces or with more than kMaxPrimitiveFaces.
ComPtr<KLRGeometry3d> CreateGeometry(LoadState& load, const KLRXmlNode& element);

/// Both mark the value as coming from the scene description.
void SetSceneCreaseAngle(KLRGeometry3d& geometry, float degrees);
void SetSceneBackFaceDir(KLRGeometry3d& geometry, int32_t direction);

}  // namespace dioramix
