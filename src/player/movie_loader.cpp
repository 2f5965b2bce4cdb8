#include "player/movie_loader.h"

#include <dlfcn.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "component/component_object.h"
#include "outside/movie/movie_module.h"
#include "platform/message_box.h"

namespace dioramix {
namespace {

constexpr char kFileName[] = "libdioramix-movie.so";

/// Relative to the player: beside it, in a build tree, and installed.
constexpr const char* kFolders[] = {"", "../lib/", "../" DIORAMIX_LIBRARY_FOLDER "/"};

using CreateDecoder = decltype(&DioramixCreateMovieDecoder);

std::vector<MovieDecoder*> liveDecoders;

/// The shared object stays loaded for good.
CreateDecoder LoadSharedObject() {
  std::string reason = "not installed with the player";
  for (const std::string folder : kFolders) {
    FilePath path;
    if (!path.SetBesideModule(folder + kFileName) || !path.Exists()) continue;
    void* library = dlopen(path.GetText(), RTLD_NOW | RTLD_LOCAL);
    void* create = library ? dlsym(library, "DioramixCreateMovieDecoder") : nullptr;
    if (create) return reinterpret_cast<CreateDecoder>(create);
    reason = SafeView(dlerror());
  }
  ShowMessageBox(kFileName, reason);
  return nullptr;
}

class MovieModule : public Implements<MovieModule, IHostModule> {
 public:
  explicit MovieModule(std::unique_ptr<MovieDecoder> decoder) : decoder_(std::move(decoder)) {
    liveDecoders.push_back(decoder_.get());
  }
  ~MovieModule() override { std::erase(liveDecoders, decoder_.get()); }

  Entry FindEntry(std::string_view name) override { return decoder_->FindEntry(name); }

 private:
  std::unique_ptr<MovieDecoder> decoder_;
};

}  // namespace

ComPtr<IHostModule> LoadMovieModule() {
  static const CreateDecoder create = LoadSharedObject();
  if (!create) return nullptr;
  if (std::unique_ptr<MovieDecoder> decoder{create()}) return MakeObject<MovieModule>(std::move(decoder));
  ShowMessageBox(kFileName, "too many movies at once");
  return nullptr;
}

void AdvanceMovies() {
  for (MovieDecoder* decoder : liveDecoders) decoder->Advance();
}

void RefuseMovieFiles() {
  for (MovieDecoder* decoder : liveDecoders) decoder->RefuseFiles();
}

}  // namespace dioramix
