#pragma once

#include <optional>
#include <string>

#include "component/host_interfaces.h"
#include "foundation/file_path.h"

namespace dioramix {

/// Asks the user through the IHostFileDialog of `hostService`. Nothing without one, or if no file was chosen.
std::optional<FilePath> ChooseSceneFile(IUnknown* hostService);

/// Whether ".klx", ".xml" or ".klz", in small letters or in capitals, occurs anywhere in the path.
bool HasSceneFileName(const FilePath& path);

/// Whether the file begins like an XML declaration. Bytes that cannot be part of "<?xml" are passed over.
bool IsXmlFile(const FilePath& path);

/// The file's text. A ".klz" file goes through the decompressor of `services`, and fails without one.
std::optional<std::string> ReadSceneFile(const FilePath& path, IHostServices* services);

}  // namespace dioramix
