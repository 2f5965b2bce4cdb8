#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "component/host_interfaces.h"
#include "foundation/file.h"
#include "foundation/file_path.h"

namespace dioramix {

/// Asks the user through the IHostFileDialog of `hostService`. Nothing without one, or if no file was chosen.
std::optional<FilePath> ChooseSceneFile(IUnknown* hostService);

/// Whether ".klx", ".xml" or ".klz", in small letters or in capitals, occurs anywhere in the path.
bool HasSceneFileName(const FilePath& path);

/// Whether the loader unpacks the file before it reads it: its name ends in ".klz", in small letters or in capitals.
bool IsNamedCompressed(const FilePath& path);

/// Whether the file begins like an XML declaration. Bytes that cannot be part of "<?xml" are passed over.
bool IsXmlFile(const FilePath& path);

/// What one load reads of a description, unpacked. Parsing a text of long names and values takes about four times
/// this at its height, and the scene's names and texts keep part of it.
inline constexpr size_t kMaxDescriptionSize = size_t{64} << 20;

/// The message of the error line for a description, a file or a text, that is longer than kMaxDescriptionSize, or a
/// ".klz" file that unpacks to more with `unpacked`.
std::string DescribeSizeLimit(bool unpacked = false);

/// Gives the parser a scene file's text. A plain file comes in two pieces, so that a file that is no XML is told by its
/// first bytes before the rest is read. A ".klz" file comes whole from the decompressor of `services`, and fails
/// without one.
class SceneFileReader {
 public:
  SceneFileReader(const FilePath& path, IHostServices* services);
  ~SceneFileReader();

  /// The next piece, an empty one after the last, or nothing when the file cannot be read, unpacked, or is too long.
  std::optional<std::string_view> Next();

  /// The message of an error line for the failure of Next, or empty when it has no reason to tell.
  const std::string& GetRefusal() const { return refusal_; }

 private:
  std::optional<std::string_view> Unpack();
  std::optional<std::string_view> ReadStart();
  std::optional<std::string_view> ReadRest();
  std::nullopt_t Refuse(std::string_view reason);

  const FilePath path_;
  const ComPtr<IHostServices> services_;
  std::unique_ptr<File> file_;
  std::string piece_;
  int32_t piecesRead_ = 0;
  std::string refusal_;
};

}  // namespace dioramix
