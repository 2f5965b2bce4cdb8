#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace dioramix::fuzz {

inline std::string_view AsText(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

/// Writes a file into the one folder that scenes can read: a temporary copy of fuzz/assets/.
void PutFile(std::string_view name, std::string_view contents);

/// Loads the scene of that name from the folder into a new player with a view of 32 by 80, drawn in two bands of rows,
/// runs the player script, and tears all down. Aborts if any object outlives the scene, or if, before the first scene,
/// the player does not draw in two bands, a draw across the view is not filled by each band in its own rows, or a draw
/// in the second band's rows is not filled by that band alone.
///
/// To keep runs short, "@wait" is a jump of the clock and one tick, and "@settle" a few ticks. "@snapshot" is ignored.
void Play(std::string_view sceneName, std::string_view script);

}  // namespace dioramix::fuzz
