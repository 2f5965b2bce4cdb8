/*
 * Connects a stream animator to a reader of the host's and takes the connection apart again. The
 * callback reports that the reader is there, Connect gives it a data source opened on the path,
 * and Disconnect closes everything. Both ways out of the scene go through LeaveScene, which closes
 * the stream before it drops the services.
 */
#include "media/stream_animator.h"

#include <utility>

#include "media/stream_support.h"
#include "scene/objects/instance3d.h"
#include "scene/scene.h"

namespace dioramix {
namespace {

constexpr double kUpdateSeconds = 0.5;

class ReaderCallback : public Implements<ReaderCallback, IHostCallback> {
 public:
  explicit ReaderCallback(StreamAnimator* stream) : stream_(stream) {}

  ResultCode Notify(int32_t status) override {
    // Moving the pointer out makes a second notification do nothing, and the local reference keeps
    // the stream alive during the call.
    if (const ComPtr<StreamAnimator> stream = std::move(stream_)) stream->OnReaderAvailable(status);
    return kOk;
  }

 private:
  ComPtr<StreamAnimator> stream_;
};

}  // namespace

ResultCode StreamAnimator::SetServices(IHostServices* services) {
  services_ = services;
  return kOk;
}

void StreamAnimator::ClearChildren() {
  LeaveScene();
  Base::ClearChildren();
}

void StreamAnimator::ReleaseLinks() {
  LeaveScene();
  Base::ReleaseLinks();
}

void StreamAnimator::LeaveScene() {
  CloseStream();
  services_.Reset();
  scene_ = {};
}

ComPtr<IHostCallback> StreamAnimator::MakeReaderCallback() { return MakeObject<ReaderCallback>(this); }

// Needs `services_`. A failure halfway leaves the members set so far, which Disconnect then
// closes.
bool StreamAnimator::Connect(IUnknown& reader) {
  progress_ = Query<IImageFrames>(&reader);
  if (!progress_) return false;
  dataSource_ = services_->Create<IStreamDataSource>(IStreamDataSource::kId);
  return dataSource_ && Succeeded(progress_->SetDataSource(*dataSource_)) &&
         Succeeded(dataSource_->OpenUrl(path_.View()));
}

void StreamAnimator::Disconnect() {
  if (const auto source = std::move(dataSource_)) source->Close();
  if (const auto codec = std::move(codec_)) codec->Shutdown();
  if (const auto reader = std::move(progress_)) reader->Close();
  active_ = false;
}

bool StreamAnimator::TakeUpdate(float time, bool complete) {
  // The start value of -1 makes the first call due even at time 0. After an update at 2.0, 2.5 is
  // not yet due but 2.6 is.
  const bool due = complete || time - lastUpdate_ > kUpdateSeconds;
  if (due) lastUpdate_ = time;
  return due;
}

void StreamAnimator::PostEvent(std::string_view prefix, std::string_view defaultName) {
  PostStreamEvent(scene_.Get(), prefix, GetName().IsEmpty() ? defaultName : GetName().View());
}

void StreamAnimator::MarkSceneChanged() {
  const KLRScene* scene = scene_.Get();
  if (KLRInstance3d* root = scene ? scene->GetRootInstance() : nullptr) root->SetFlag(kChangeMarks, true);
}

}  // namespace dioramix
