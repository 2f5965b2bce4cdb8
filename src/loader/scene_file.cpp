#include "loader/scene_file.h"

#include <algorithm>
#include <array>

#include "foundation/file.h"
#include "foundation/url.h"
#include "loader/decompressor.h"
#include "loader/file_dialog.h"

namespace dioramix {

std::optional<FilePath> ChooseSceneFile(IUnknown* hostService) {
  static constexpr IHostFileDialog::Filter kFilters[] = {
      {"KLR Scene Files (*.klx; *.xml; *.klz)", " *.klx; *.xml; *.klz;"},
      {"All Files (*.*)", " *.*"},
  };
  const ComPtr<IHostFileDialog> dialog = Query<IHostFileDialog>(hostService);
  if (!dialog || !dialog->ShowOpenDialog("Open Scene File (xml)", kFilters)) return std::nullopt;
  return dialog->GetChosenPath();
}

bool HasSceneFileName(const FilePath& path) {
  static constexpr std::array kExtensions = {".xml", ".XML", ".klx", ".KLX", ".klz", ".KLZ"};
  return std::any_of(kExtensions.begin(), kExtensions.end(),
                     [&](const char* extension) { return path.Str().find(extension) != std::string::npos; });
}

bool IsXmlFile(const FilePath& path) {
  constexpr std::string_view kSignature = "<?xml";
  constexpr std::string_view kSignatureCharacters = "<?xmlXML";

  File file(path);
  std::array<char, 256> head;
  size_t count = 0;
  if (Failed(file.Open(File::Mode::Read)) || Failed(file.Read(head, count))) return false;

  std::string key;
  for (size_t i = 0; i < count && head[i] != '\0' && key.size() < kSignature.size(); ++i) {
    if (kSignatureCharacters.find(head[i]) != std::string_view::npos) key += head[i];
  }
  return key == kSignature || key == "<?XML";
}

std::optional<std::string> ReadSceneFile(const FilePath& path, IHostServices* services) {
  std::string text;
  const std::string_view extension = FindExtension(path.Str());
  if (extension == ".klz" || extension == ".KLZ") {
    const auto decompressor = services ? services->Create<ISceneDecompressor>(ISceneDecompressor::kId) : nullptr;
    if (!decompressor || !decompressor->Decompress(path, text)) return std::nullopt;
  } else if (Failed(ReadWholeFile(path, text))) {
    return std::nullopt;
  }
  return text;
}

}  // namespace dioramix
