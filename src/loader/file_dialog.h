#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "component/unknown.h"
#include "foundation/file_path.h"

namespace dioramix {

/// An optional service of a host, which lets the user choose a file.
class IHostFileDialog : public virtual IUnknown {
 public:
  static constexpr Guid kId{"A3E15C70-94B2-4D0E-8F61-2C7B05D9E348"};

  struct Filter {
    std::string_view description;
    std::string_view patterns;
  };

  /// True if the user chose a file.
  virtual bool ShowOpenDialog(std::string_view title, std::span<const Filter> filters) = 0;

  /// The file last chosen; nothing if there is none.
  virtual std::optional<FilePath> GetChosenPath() = 0;
};

}  // namespace dioramix
