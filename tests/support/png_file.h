#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace dioramix::testing {

/// Writes 0x00RRGGBB pixels as a PNG, for looking at what a test drew. `rowStep` is in bytes.
bool WritePngFile(const std::string& path, const void* topRow, int width, int height, std::ptrdiff_t rowStep);

}  // namespace dioramix::testing
