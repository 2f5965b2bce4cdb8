/*
 * Lets a decoder in a host module write movie frames straight into the pixels of a texture, and
 * forwards play, pause and rewind to it. Prepare first tries to load the module that is there; if
 * that fails it asks the host for it, and OnModuleReady carries on from the answer. LoadAndOpen
 * leaves either a module with a full table of entry points or neither, so the other methods test
 * just module_ before they call the decoder.
 */
#include "media/duck_animator.h"

#include <string>
#include <utility>

#include "scene/objects/texture.h"

namespace dioramix {
namespace {

constexpr int32_t kColorDepth = 32;

// Holds a reference to the animator, so that it is still there when the host answers.
class ModuleListener : public Implements<ModuleListener, IHostCallback> {
 public:
  explicit ModuleListener(KLRDuckAnimator& animator) : animator_(&animator) {}

  ResultCode Notify(int32_t status) override {
    // The member is emptied first, so a second answer does nothing and the reference goes with
    // this statement.
    if (const ComPtr<KLRDuckAnimator> animator = std::exchange(animator_, nullptr)) animator->OnModuleReady(status);
    return kOk;
  }

 private:
  ComPtr<KLRDuckAnimator> animator_;
};

/// Old URLs write the drive "C:" as "C|". Anywhere else a bar is part of a name.
String WithDriveColon(std::string path) {
  const size_t bar = path.starts_with('/') ? 2 : 1;
  if (path.find('|') == bar) path[bar] = ':';
  return path;
}

}  // namespace

IKLRComponent* KLRDuckAnimator::GetInterfaceById(FourCC code) {
  return code == "iduk"_cc ? this : Component::GetInterfaceById(code);
}

void KLRDuckAnimator::ReleaseLinks() {
  Unload();
  services_.Reset();
  Base::ReleaseLinks();
}

bool KLRDuckAnimator::SetFile(const String& name) {
  constexpr std::string_view kScheme = "file://";
  if (name.IsNull()) return false;
  SetFileName(name.View().substr(name.View().starts_with(kScheme) ? kScheme.size() : 0));
  if (module_) {
    decoder_.on2_Stop();
    if (decoder_.on2_Open(fileName_.CStr()) && IsRunning()) decoder_.on2_Play();
  }
  return true;
}

bool KLRDuckAnimator::Prepare() {
  if (!services_ || GetTargetCount() == 0) return false;
  if (!module_ && !LoadAndOpen()) {
    // A request that the host accepts is enough to go on: the movie then starts from
    // OnModuleReady.
    if (Failed(services_->RequestModule(kMovieModuleName, MakeObject<ModuleListener>(*this).Get()))) return false;
  }
  return Base::Prepare();
}

void KLRDuckAnimator::OnModuleReady(ResultCode result) {
  if (Succeeded(result) && LoadAndOpen() && IsRunning()) decoder_.on2_Play();
}

bool KLRDuckAnimator::LoadAndOpen() {
  Unload();
  if (!LoadModule() || !CreateContext()) {
    Unload();
    return false;
  }
  // The decoder says why a file cannot be played, and stays to play the next one.
  fileName_ = WithDriveColon(fileName_.Str());
  if (!fileName_.IsEmpty()) decoder_.on2_Open(fileName_.CStr());
  return true;
}

bool KLRDuckAnimator::LoadModule() {
  if (!services_ || Failed(services_->GetModule(kMovieModuleName, module_)) || !module_) return false;
  bool complete = true;
  decoder_.ForEach([&]<class Function>(std::string_view name, Function& entry) {
    entry = reinterpret_cast<Function>(module_->FindEntry(name));
    complete &= entry != nullptr;
  });
  return complete;
}

bool KLRDuckAnimator::CreateContext() {
  KLRTexture* texture = GetTargetAs<KLRTexture>(0);
  if (!texture) return false;
  if (!texture->GetSurfaceDesc()) {
    if (!texture->CreateImage(kFrameWidth, kFrameHeight, kColorDepth)) return false;
    texture->SetImageRect(Rect::FromSize(kFrameWidth, kFrameHeight));
  }

  // Holding the image keeps the pixels alive for the decoder, which is given a bare pointer to
  // them below.
  image_ = texture->GetImage();
  const SurfaceDesc* pixels = image_ ? image_->GetSurfaceDesc() : nullptr;
  // A larger image will do, as the decoder gets its row step: 512 x 256 passes, but 256 x 256 is
  // too narrow for 320.
  if (!pixels || pixels->width < kFrameWidth || pixels->height < kFrameHeight || pixels->bitsPerPixel != kColorDepth) {
    return false;
  }

  decoder_.on2_Init();
  decoder_.on2_CreateContext(WindowHandle::None, 0, 0, MovieBlitQuality::Default, MovieBitDepth::Argb32,
                             pixels->firstRow, static_cast<int32_t>(pixels->rowStep), kFrameWidth, kFrameHeight);
  return true;
}

void KLRDuckAnimator::Unload() {
  // The entry points are tested one by one because LoadModule may have filled only some. Both
  // calls come before the module that holds their code and the image they write to are released.
  if (decoder_.on2_Stop) decoder_.on2_Stop();
  if (decoder_.on2_Exit) decoder_.on2_Exit();
  decoder_ = {};
  module_.Reset();
  image_.Reset();
}

bool KLRDuckAnimator::SetRunning(bool running) {
  if (module_) running ? decoder_.on2_Play() : decoder_.on2_Pause();
  return Base::SetRunning(running);
}

bool KLRDuckAnimator::Reset(bool recursive) {
  if (module_) decoder_.on2_Rewind();
  return Base::Reset(recursive);
}

bool KLRDuckAnimator::Tick(IRasterDevice* device, float parentTime) {
  if (IsStopped() || !module_) return false;
  SetFlag(TimeFlag::Animated, true);
  if (KLRTexture* texture = GetTargetAs<KLRTexture>(0)) texture->SetDirty(true);
  Base::Tick(device, parentTime);
  return true;
}

}  // namespace dioramix
