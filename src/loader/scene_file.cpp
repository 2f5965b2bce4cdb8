/*
 * Finds, recognises and reads scene files. SceneFileReader hands out the text through repeated
 * calls of Next, which counts them to know which step is due: a compressed file is unpacked whole
 * by the first, a plain one is read in a start and a rest. Each piece is a view of the one buffer
 * piece_, so it holds only until the following call. A failure answers nothing, and Refuse adds a
 * message where there is one to show.
 */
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

// Gathers signature characters from the first 256 bytes until it has five or meets a zero byte. A
// UTF-8 byte order mark is passed over. UTF-16 text stops at the zero byte beside its "<" and so
// does not pass.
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
  // The letters must be all small or all capital: "<?Xml" fails.
  return key == kSignature || key == "<?XML";
}

namespace {

/// Enough for the declaration, the root and the first elements; a file that is no XML fails within it.
constexpr size_t kStartSize = size_t{1} << 16;

}  // namespace

bool IsNamedCompressed(const FilePath& path) {
  const std::string_view extension = FindExtension(path.Str());
  return extension == ".klz" || extension == ".KLZ";
}

std::string DescribeSizeLimit(bool unpacked) {
  // The shift turns bytes into MiB: 67,108,864 >> 20 is 64.
  return "scene description larger than " + std::to_string(kMaxDescriptionSize >> 20) + " MiB" +
         (unpacked ? " when unpacked" : "");
}

SceneFileReader::SceneFileReader(const FilePath& path, IHostServices* services) : path_(path), services_(services) {}
SceneFileReader::~SceneFileReader() = default;

std::optional<std::string_view> SceneFileReader::Next() {
  // The count goes up even when a step fails, so a failed step is not tried again.
  const int32_t piece = piecesRead_++;
  if (IsNamedCompressed(path_)) return piece == 0 ? Unpack() : std::string_view();
  // A file of 100,000 bytes comes as 65,536, then 34,464, then an empty piece. One that fits into
  // the start has an empty rest, which already marks the end.
  switch (piece) {
    case 0: return ReadStart();
    case 1: return ReadRest();
    default: piece_.clear(); return std::string_view();
  }
}

std::optional<std::string_view> SceneFileReader::Unpack() {
  const auto decompressor = services_ ? services_->Create<ISceneDecompressor>(ISceneDecompressor::kId) : nullptr;
  if (!decompressor) return std::nullopt;
  switch (decompressor->Decompress(path_, kMaxDescriptionSize, piece_)) {
    case ISceneDecompressor::Outcome::Unpacked: return piece_;
    case ISceneDecompressor::Outcome::TooLarge: return Refuse(DescribeSizeLimit(/*unpacked=*/true));
    default: return std::nullopt;
  }
}

std::optional<std::string_view> SceneFileReader::ReadStart() {
  file_ = std::make_unique<File>(path_);
  if (Failed(file_->Open(File::Mode::Read))) return std::nullopt;
  piece_.resize(kStartSize);
  size_t count = 0;
  if (Failed(file_->Read(piece_, count))) return std::nullopt;
  piece_.resize(count);
  return piece_;
}

std::optional<std::string_view> SceneFileReader::ReadRest() {
  const uint64_t size = file_->GetSize();
  // Measured only now, so a long file that is no XML fails on its start and not on its size.
  if (size > kMaxDescriptionSize) return Refuse(DescribeSizeLimit());

  // As when the whole is read at once, what the file has grown by since it was measured is left out.
  piece_.resize(size - std::min<uint64_t>(size, piece_.size()));
  size_t count = 0;
  // Goes on from where ReadStart stopped, so the same open File has to be kept between the two
  // calls.
  if (Failed(file_->Read(piece_, count))) return std::nullopt;
  file_.reset();
  piece_.resize(count);
  return piece_;
}

std::nullopt_t SceneFileReader::Refuse(std::string_view reason) {
  // The reason is copied, since it may be a view of a temporary string of DescribeSizeLimit.
  refusal_ = reason;
  piece_ = {};
  return std::nullopt;
}

}  // namespace dioramix
