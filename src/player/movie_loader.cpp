#include "player/movie_loader.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "component/component_object.h"
#include "outside/movie/movie_module.h"
#include "platform/message_box.h"
#include "player/module_loader.h"

namespace dioramix {
namespace {

constexpr char kFileName[] = "libdioramix-movie.so";

using CreateDecoder = decltype(&DioramixCreateMovieDecoder);

std::vector<MovieDecoder*> liveDecoders;

CreateDecoder LoadSharedObject() {
  std::string reason;
  const CreateDecoder create = LoadModuleEntry(kFileName, "DioramixCreateMovieDecoder", reason);
  if (!create) ShowMessageBox(kFileName, reason);
  return create;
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
