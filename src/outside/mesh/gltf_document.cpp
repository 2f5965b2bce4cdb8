/*
 * Reads a glTF file, as plain JSON or in its binary container, into a tinygltf model plus separate
 * lists of buffers and images. The constructor splits the container, checks the description, reads
 * the resources itself, and hands the other useful sections to tinygltf. Resources with a path are
 * only noted here, not loaded. GetViewBytes and GetImage later resolve indices into byte ranges,
 * with shared storage that keeps an image's bytes alive.
 */
#include "outside/mesh/gltf_document.h"

#include <algorithm>
#include <cstring>
#include <nlohmann/json.hpp>
#include <utility>

#include "foundation/numeric.h"
#include "foundation/url.h"
#include "media/mesh_reader_interfaces.h"

namespace dioramix {
namespace {

using Json = nlohmann::json;

constexpr int32_t kMaxNesting = 64;

// All that a scene can use of a document, apart from the buffers and images.
constexpr const char* kParsedSections[] = {"asset",     "scene",       "scenes",    "nodes",    "meshes",
                                           "accessors", "bufferViews", "materials", "textures", "skins"};

// A model that requires one of these keeps its vertices in a form that cannot be read here.
constexpr std::string_view kCompressions[] = {"KHR_draco_mesh_compression", "EXT_meshopt_compression"};

// ---- The binary container

struct Chunks {
  // Both views point into the file's text and own nothing.
  std::string_view json;
  std::string_view binary;
};

// Cuts `count` bytes off the front of `bytes` and returns them, so successive calls walk through
// the file.
std::string_view Take(std::string_view& bytes, size_t count) {
  if (count > bytes.size()) throw DamagedFile("the file is cut short");
  return std::exchange(bytes, bytes.substr(count)).substr(0, count);
}

uint32_t TakeWord(std::string_view& bytes) {
  uint32_t word;
  std::memcpy(&word, Take(bytes, sizeof word).data(), sizeof word);
  return word;
}

Chunks SplitContainer(std::string_view file) {
  using namespace std::string_view_literals;
  constexpr std::string_view kMagic = "glTF";
  // Without the magic word, the whole file is taken as JSON, with no binary part.
  if (!file.starts_with(kMagic)) return {file, {}};

  std::string_view header = file.substr(kMagic.size());
  if (TakeWord(header) != 2) throw DamagedFile("not a glTF 2.0 file");
  const uint32_t length = TakeWord(header);
  const size_t headerSize = file.size() - header.size();
  // The stated length counts from the start of the file, header included. Bytes beyond it are
  // dropped, then the header's 4 + 4 + 4 = 12 bytes are skipped.
  std::string_view rest = Take(file, length);
  Take(rest, headerSize);

  const auto takeChunk = [&rest](std::string_view type) {
    const uint32_t size = TakeWord(rest);
    const bool matches = Take(rest, type.size()) == type;
    const std::string_view contents = Take(rest, size);
    // A chunk of another type is consumed all the same but yields an empty view, which for the
    // JSON chunk fails later as not being an object.
    return matches ? contents : std::string_view();
  };
  const std::string_view json = takeChunk("JSON");
  // The binary chunk may be missing. The literal's suffix keeps the zero byte that belongs to the
  // four-byte type.
  return {json, rest.empty() ? rest : takeChunk("BIN\0"sv)};
}

// ---- URIs

std::string DecodeBase64(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size() / 4 * 3 + 2);
  uint32_t bits = 0;
  int32_t bitCount = 0;
  for (const char c : text.substr(0, text.find('='))) {
    const int32_t digit = c >= 'A' && c <= 'Z'   ? c - 'A'
                          : c >= 'a' && c <= 'z' ? c - 'a' + 26
                          : c >= '0' && c <= '9' ? c - '0' + 52
                          : c == '+'             ? 62
                          : c == '/'             ? 63
                                                 : throw DamagedFile("a data URI is not base64");
    bits = bits << 6 | digit;
    bitCount += 6;
    // A byte is emitted as soon as eight bits are waiting, and the cast discards older bits above
    // it. "TW" is 19 and 22: 19 * 64 + 22 = 1238, shifted right by 4 gives 77, "M", and four bits
    // wait for the next digit.
    if (bitCount >= 8) bytes += static_cast<char>(bits >> (bitCount -= 8));
  }
  return bytes;
}

// ---- The description

/// Parts of the JSON libraries recurse.
void CheckNesting(std::string_view json) {
  int64_t depth = 0;
  bool quoted = false;
  for (size_t i = 0; i < json.size(); ++i) {
    const char c = json[i];
    if (c == '"') quoted = !quoted;
    if (quoted) {
      // Skips the character after a backslash, so an escaped quote does not end the string.
      // Brackets inside strings do not count as nesting.
      i += c == '\\';
      continue;
    }
    depth += (c == '[' || c == '{') - (c == ']' || c == '}');
    if (depth > kMaxNesting) throw DamagedFile("the description is nested too deeply");
  }
}

Json ParseDescription(std::string_view text) {
  CheckNesting(text);
  // With exceptions off, a syntax error gives a discarded value, which the test for an object then
  // refuses.
  Json root = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!root.is_object()) throw DamagedFile("not a glTF file, or a damaged one");

  const Json& version = root["asset"]["version"];
  if (!version.is_string() || !version.get<std::string>().starts_with("2.")) throw DamagedFile("not a glTF 2.0 file");
  // Looking up a missing key adds a null, and looping over null does nothing, so the section is
  // optional.
  for (const Json& extension : root["extensionsRequired"]) {
    const auto name = extension.get<std::string>();
    if (std::count(std::begin(kCompressions), std::end(kCompressions), name)) throw DamagedFile("needs " + name);
  }
  for (const Json& section : root) {
    // This limits the number of entries in each section before any records are made from them.
    if (section.size() >= kMaxStreamRecords) throw DamagedFile("the model has too many parts");
  }
  return root;
}

std::vector<GltfResource> ReadResources(const Json& list) {
  std::vector<GltfResource> resources;
  for (const Json& entry : list) {
    GltfResource& resource = resources.emplace_back();
    resource.name = entry.value("name", "");
    // The default of -1 stands for no buffer view, which GetImage tests for.
    resource.bufferView = Truncate(entry.value("bufferView", -1.0));
    if (!entry.contains("uri")) continue;

    const std::string_view uri = entry["uri"].get_ref<const std::string&>();
    if (uri.starts_with("data:")) {
      // The data starts after the first comma. Without one, npos + 1 wraps to 0, and decoding the
      // whole URI fails at the colon of "data:".
      resource.SetContents(std::make_shared<std::string>(DecodeBase64(uri.substr(uri.find(',') + 1))));
    } else {
      resource.path = DecodePercents(uri);
    }
  }
  return resources;
}

// Buffers and images are left out of what tinygltf gets, so it does not load or decode them.
void ParseSections(Json& root, tinygltf::Model& model) {
  Json sections = Json::object();
  for (const char* name : kParsedSections) {
    if (root.contains(name)) sections[name] = std::move(root[name]);
  }
  root.clear();
  // The JSON trees are freed before parsing starts, so they do not take up memory beside the
  // model.
  const std::string text = std::exchange(sections, {}).dump();

  tinygltf::TinyGLTF parser;
  parser.SetFsCallbacks({});
  std::string error;
  std::string warning;
  if (!parser.LoadASCIIFromString(&model, &error, &warning, text.data(), static_cast<uint32_t>(text.size()), "")) {
    throw DamagedFile(error.substr(0, error.find('\n')));
  }
}

}  // namespace

GltfDocument::GltfDocument(std::string file) : inputSize(file.size()) {
  // The views in `chunks` refer to this string, so it must not move or be freed while they are in
  // use.
  const auto storage = std::make_shared<const std::string>(std::move(file));
  const Chunks chunks = SplitContainer(*storage);
  try {
    Json root = ParseDescription(chunks.json);
    buffers = ReadResources(root["buffers"]);
    images = ReadResources(root["images"]);
    // This must come last, since it empties `root`.
    ParseSections(root, model);
  } catch (const Json::exception&) {
    throw DamagedFile("a value in the description has the wrong type");
  }

  // A first buffer with neither a path nor contents of its own means the container's binary chunk.
  // It shares ownership of the whole file, which keeps its bytes valid after the constructor
  // returns.
  if (!buffers.empty() && buffers[0].path.empty() && !buffers[0].storage) {
    buffers[0].storage = storage;
    buffers[0].bytes = chunks.binary;
  }
}

std::string_view GltfDocument::GetViewBytes(int32_t bufferView) const {
  const tinygltf::BufferView& view = At(model.bufferViews, bufferView);
  const std::string_view buffer = At(buffers, view.buffer).bytes;
  // Comparing with what remains after the offset avoids a sum that could wrap: in a buffer of 100
  // bytes, offset 90 leaves 10, so a length of 20 is refused.
  if (view.byteOffset > buffer.size() || view.byteLength > buffer.size() - view.byteOffset) {
    throw DamagedFile("a buffer is cut short");
  }
  return buffer.substr(view.byteOffset, view.byteLength);
}

GltfResource GltfDocument::GetImage(int32_t image) const {
  const GltfResource& resource = At(images, image);
  if (resource.bufferView < 0) return {.bytes = resource.bytes, .storage = resource.storage};
  // The members are initialised in order, so GetViewBytes has already looked up both indices
  // through At before they are used directly for the storage.
  return {.bytes = GetViewBytes(resource.bufferView),
          .storage = buffers[model.bufferViews[resource.bufferView].buffer].storage};
}

}  // namespace dioramix
