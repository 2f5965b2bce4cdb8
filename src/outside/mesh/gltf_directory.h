#pragma once

#include <map>
#include <string>
#include <vector>

#include "component/component_object.h"
#include "media/mesh_reader_interfaces.h"

namespace dioramix {

/// The names of a model's objects. A stream finds objects by name, so a name that two of a kind share is given to
/// neither; and object paths cannot spell ".", "*" and "[", so each of those becomes "_".
class GltfDirectory : public Implements<GltfDirectory, IStreamDirectory> {
 public:
  /// Names the next object of that kind; empty for none.
  void Add(StreamObjectKind kind, std::string_view name);

  std::optional<std::string> GetName(StreamObjectKind kind, int32_t index) override;

 private:
  using Uses = std::map<std::string, int32_t>;

  struct Table {
    Uses uses;
    std::vector<Uses::const_iterator> names;
  };

  std::map<StreamObjectKind, Table> tables_;
};

}  // namespace dioramix
