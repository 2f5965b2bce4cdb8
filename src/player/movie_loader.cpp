/*
 * Creates movie decoders through a function in a shared object and wraps each in a host module
 * that shares its ownership. The loader itself keeps weak references, so a decoder's life is not
 * prolonged by being listed here.
 */
#include "player/movie_loader.h"

#include <string>
#include <utility>

#include "component/component_object.h"
#include "outside/movie/movie_module.h"
#include "platform/message_box.h"
#include "player/module_loader.h"

namespace dioramix {
namespace {

constexpr char kFileName[] = "libdioramix-movie.so";

using CreateDecoder = decltype(&DioramixCreateMovieDecoder);

CreateDecoder LoadSharedObject() {
  std::string reason;
  const CreateDecoder create = LoadModuleEntry(kFileName, "DioramixCreateMovieDecoder", reason);
  if (!create) ShowMessageBox(kFileName, reason);
  return create;
}

class MovieModule : public Implements<MovieModule, IHostModule> {
 public:
  explicit MovieModule(std::shared_ptr<MovieDecoder> decoder) : decoder_(std::move(decoder)) {}

  Entry FindEntry(std::string_view name) override { return decoder_->FindEntry(name); }

 private:
  std::shared_ptr<MovieDecoder> decoder_;
};

}  // namespace

ComPtr<IHostModule> MovieLoader::Load() {
  // Initialised once per process, so a failed load is remembered too: its message box appears
  // once, and later calls return null without another.
  static const CreateDecoder create = LoadSharedObject();
  if (!create) return nullptr;
  std::shared_ptr<MovieDecoder> decoder(create());
  if (!decoder) {
    ShowMessageBox(kFileName, "too many movies at once");
    return nullptr;
  }
  // Expired entries are dropped here, which keeps the list from growing with each load; the loops
  // below merely skip them.
  std::erase_if(decoders_, [](const auto& known) { return known.expired(); });
  decoders_.push_back(decoder);
  return MakeObject<MovieModule>(std::move(decoder));
}

void MovieLoader::Advance() {
  for (const auto& known : decoders_) {
    if (const auto decoder = known.lock()) decoder->Advance();
  }
}

void MovieLoader::RefuseFiles() {
  for (const auto& known : decoders_) {
    if (const auto decoder = known.lock()) decoder->RefuseFiles();
  }
}

}  // namespace dioramix
