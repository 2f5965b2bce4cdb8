/*
 * Fetches a sound file by URL, plays it, and runs its child animators on the sound's own clock.
 * `SetPath` starts the fetch with a `Download` as the host's callback; its notice leads to
 * `OnSoundLoaded`, which opens the file and leaves `startPending_` for a visible tick to act on. A
 * new path, or clearing the children, cancels a fetch that is still under way.
 */
#include "media/sound_animator.h"

#include <algorithm>
#include <utility>

#include "component/host_services.h"
#include "foundation/text_scan.h"
#include "foundation/url.h"
#include "platform/sound.h"
#include "scene/interaction_interfaces.h"
#include "scene/scene.h"

namespace dioramix {
namespace {

constexpr float kSecondsPerMillisecond = 0.001f;

/// The size of an empty text is 0, without room for its zero.
Property SizedZeroWhenEmpty(Property row) {
  // The wrapped measure counts the closing zero: an empty text measures 1 and becomes 0, while
  // "wav" measures 4 and stays 4.
  row.measure = [withZero = std::move(row.measure)](KLRComponentImpl& self) {
    const int32_t size = withZero(self);
    return size > 1 ? size : 0;
  };
  return row;
}

}  // namespace

/// Listens for the host on behalf of an animator, which cancels it before it goes away.
class KLRSoundAnimator::Download : public Implements<Download, IHostCallback, IHostCallbackText> {
 public:
  explicit Download(KLRSoundAnimator& animator) : animator_(&animator) {}

  ResultCode SetFile(const FilePath& path) override {
    file_ = path;
    return kOk;
  }

  ResultCode Notify(int32_t status) override {
    // The file is taken out first, so that the `Cancel` made from `OnSoundLoaded` finds none.
    const FilePath file = std::exchange(file_, {});
    // The local reference keeps the animator alive during the call, and clearing the member means
    // that a second notice does not reach it.
    if (const ComPtr<KLRSoundAnimator> animator = std::exchange(animator_, nullptr)) {
      animator->OnSoundLoaded(status, file);
    }
    return kOk;
  }

  /// Answers the file that the host has named so far, if any.
  FilePath Cancel() {
    animator_ = nullptr;
    return std::exchange(file_, {});
  }

 private:
  // Not counted, as the animator itself holds the download and the two would keep each other
  // alive.
  KLRSoundAnimator* animator_;
  FilePath file_;
};

PropertyRows KLRSoundAnimator::Properties() {
  return {
      SizedZeroWhenEmpty(Row::Text("Path"_cc, &Self::GetPath, &Self::SetPath)),
      SizedZeroWhenEmpty(Row::Text("styp"_cc, &Self::soundType_, &Self::SetSoundType)),
  };
}

// Defined here because `Download` is a complete type only in this file.
KLRSoundAnimator::KLRSoundAnimator() = default;

KLRSoundAnimator::~KLRSoundAnimator() = default;

IKLRComponent* KLRSoundAnimator::GetInterfaceById(FourCC code) {
  return code == "isnd"_cc ? this : Component::GetInterfaceById(code);
}

void KLRSoundAnimator::ReleaseLinks() {
  Base::ReleaseLinks();
  sound_.reset();
  services_.Reset();
}

bool KLRSoundAnimator::SetSoundType(std::string_view type) {
  // Letters and digits only, so neither a dot nor a path separator gets in; an empty type passes
  // this test.
  return std::all_of(type.begin(), type.end(), IsLetterOrDigit) && soundType_.Assign(type);
}

bool KLRSoundAnimator::SetPath(std::string_view url) {
  if (path_.Equals(url)) return true;
  if (!services_) return false;

  CancelDownload();
  // Must precede the reset below, as `SetRunning` can stop the old sound only while `sound_` still
  // holds it.
  SetRunning(false);
  sound_.reset();
  startPending_ = false;
  path_ = url;
  if (path_.IsEmpty()) return true;

  download_ = MakeObject<Download>(*this);
  if (Succeeded(services_->RequestUrl(path_, download_.Get()))) return true;
  CancelDownload();
  return false;
}

// Detaches the callback in any case, but sends the host an abort only if it has named a file and
// not yet given its notice.
void KLRSoundAnimator::CancelDownload() {
  const ComPtr<Download> download = std::exchange(download_, nullptr);
  const FilePath file = download ? download->Cancel() : FilePath();
  if (file.IsEmpty()) return;
  if (const auto host = Query<IMessageHandler>(services_)) {
    host->HandleMessage(nullptr, MessageKind::AbortDownload, file.GetText(), nullptr);
  }
}

void KLRSoundAnimator::OnSoundLoaded(ResultCode result, const FilePath& localFile) {
  if (const ComPtr<Download> download = std::exchange(download_, nullptr)) download->Cancel();
  // Only `kOk` itself counts; any other code leaves the animator without a sound.
  if (result != kOk) return;
  // Whether or not it can be played, the file has arrived, and a scene may be waiting for it.
  PostLoadDone();

  std::string_view type = FindExtension(localFile.Str());
  if (!type.empty()) type.remove_prefix(1);
  // A known extension of the file wins over 'styp', which serves only as a fallback. With neither
  // there is no sound.
  if (!SoundFile::IsKnownType(type)) type = soundType_;
  if (type.empty()) return;

  sound_ = Sound::Open(localFile, type);
  // Playing is left to `Tick`, since the animator may be hidden now. `sound_` is tested there
  // again.
  startPending_ = true;
}

void KLRSoundAnimator::PostLoadDone() {
  const ComPtr<KLRScene> scene = services_ ? GetSceneService<KLRScene>(services_.Get()) : nullptr;
  const ComPtr<IKLREvent> event = scene ? services_->Create<IKLREvent>("Classes/Kalore/KLREvent") : nullptr;
  // An animator without a name posts "KLRLoadDone:Sound".
  if (event && event->SetName("KLRLoadDone:" + (GetName().IsEmpty() ? "Sound" : GetName().Str()))) {
    scene->PostDelayedEvent(event.Get(), 0);
  }
}

void KLRSoundAnimator::ClearChildren() {
  CancelDownload();
  Base::ClearChildren();
}

void KLRSoundAnimator::ClearTime() {
  SetFlag(TimeFlag::Clamp, true);
  // Without this, a sound that has loaded but not yet started would begin in a later tick.
  startPending_ = false;
  normalizedTime_ = false;
  SetRunning(false);
  Base::ClearTime();
}

bool KLRSoundAnimator::SetRunning(bool running) {
  if (sound_) running ? sound_->Play() : sound_->Stop();
  return Base::SetRunning(running);
}

bool KLRSoundAnimator::Tick(IRasterDevice* device, float /*parentTime*/) {
  if (IsStopped()) return false;
  // Visibility is tested first, so a hidden animator keeps its pending start until it is shown.
  if (IsVisible() && std::exchange(startPending_, false) && sound_) sound_->Play();
  return TickChildren(device, GetChildrenTime());
}

float KLRSoundAnimator::GetChildrenTime() const {
  // A length of 0 is caught here because the normalized case divides by it.
  if (!sound_ || sound_->GetLength() == 0) return 0;
  const auto position = static_cast<float>(sound_->GetPosition());
  // At 1500 ms of a 6000 ms sound the children get 0.25 if the time is normalized, and otherwise
  // 1.5 seconds.
  return normalizedTime_ ? position / static_cast<float>(sound_->GetLength()) : position * kSecondsPerMillisecond;
}

}  // namespace dioramix
