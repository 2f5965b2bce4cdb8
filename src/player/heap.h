#pragma once

namespace dioramix {

/// Asks for the next 64 MiB of the heap to come in huge pages, and to stay with the process once they are touched.
/// Faulting in frames and meshes 4 KiB at a time takes longer than drawing them. Does nothing where the allocator or
/// the kernel does not go along.
void PreferHugePages();

}  // namespace dioramix
