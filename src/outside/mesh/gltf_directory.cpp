/*
 * Collects object names by kind and gives back only those that are unique. Add counts how often a
 * cleaned name occurs and lists it under the object's index; GetName looks at that count. A later
 * Add can therefore withdraw a name, so the names should be complete before they are asked for.
 */
#include "outside/mesh/gltf_directory.h"

#include <algorithm>
#include <utility>

namespace dioramix {

void GltfDirectory::Add(StreamObjectKind kind, std::string_view name) {
  constexpr size_t kMaxLength = 1024;
  const auto isReserved = [](unsigned char c) { return c < ' ' || c == '.' || c == '*' || c == '['; };
  std::string plain(name.substr(0, kMaxLength));
  std::replace_if(plain.begin(), plain.end(), isReserved, '_');

  Table& table = tables_[kind];
  const auto entry = table.uses.try_emplace(std::move(plain)).first;
  ++entry->second;
  // Map iterators survive later insertions, so each index sees the final count. "a.b" and "a_b"
  // share one entry with a count of 2, and neither gets a name.
  table.names.emplace_back(entry);
}

std::optional<std::string> GltfDirectory::GetName(StreamObjectKind kind, int32_t index) {
  const Table& table = tables_[kind];
  if (index < 0 || index >= std::ssize(table.names)) return std::nullopt;
  const auto& [name, uses] = *table.names[index];
  return uses == 1 && !name.empty() ? std::optional(name) : std::nullopt;
}

}  // namespace dioramix
