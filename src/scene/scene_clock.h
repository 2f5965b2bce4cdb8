#pragma once

namespace dioramix {

/// Scene time in seconds. All the scenes of a process share its start and its count of steps.
///
/// With a `fixedStep` of 0 it is the real time since the first reading, or the virtual clock's. Otherwise every reading
/// is one step later than the one before, from 0, however much time has passed.
float ReadSceneClock(float fixedStep);

}  // namespace dioramix
