/*
 * Loads a mesh file through the host's reader, in steps driven by ticks. `Open` only finds out
 * whether the reader class is there, or asks the host for it; a later tick creates and connects
 * the reader, and further ticks poll it and hand its records to the builder. Completion and
 * failure both end in `Finish`, which closes the reader and has ticks do nothing until the next
 * `Open`.
 */
#include "media/mesh_stream.h"

#include <utility>
#include <vector>

#include "scene/scene.h"

namespace dioramix {
namespace {

constexpr std::string_view kDefaultName = "KLRStream";

/// Gives each record that the reader announces what it needs for decoding.
class KLRStreamRecordSink : public Implements<KLRStreamRecordSink, KLRFrameAllocator, IKlr3ReaderSink> {
 public:
  explicit KLRStreamRecordSink(ComPtr<IStreamCodec> codec) : codec_(std::move(codec)) {}

  // The sink is itself the frame allocator, so all images of a stream share this one object. A
  // codec is passed on only if the host supplied one.
  void OnRecord(RecordKind kind, IUnknown& record) override {
    if (kind == RecordKind::Image) {
      if (const auto image = Query<IMediaSource>(&record)) image->SetFrameAllocator(*this);
      if (const auto user = Query<IImageFrames2>(&record); user && codec_) user->SetCodec(*codec_);
    } else if (kind == RecordKind::Mesh) {
      if (const auto mesh = Query<IStreamRecordSink>(&record)) mesh->SetContext(0);
    }
  }

 private:
  const ComPtr<IStreamCodec> codec_;
};

}  // namespace

PropertyRows KLRStream::Properties() { return {Row::Value<bool>("?str"_cc, &Self::IsActive, nullptr)}; }

IKLRComponent* KLRStream::GetInterfaceById(FourCC code) {
  return code == "itsf"_cc ? this : Component::GetInterfaceById(code);
}

void KLRStream::SetScene(KLRScene* scene) { scene_ = scene; }

void KLRStream::ClearTime() {
  Close();
  lastUpdate_ = kNeverUpdated;
}

// ---- Opening and closing

bool KLRStream::Open(std::string_view path) {
  if (!services_ || !path_.Assign(path)) return false;
  requestDone_ = false;
  createPending_ = active_ = true;

  // Only a probe: this reader is dropped at once, and `CreateReader` makes the one that is used.
  // While `playing_` is false, ticks return without doing anything.
  playing_ = services_->Create<IKlr3Reader>(IKlr3Reader::kClassPath) != nullptr;
  if (!playing_ && !RequestReader()) return false;
  lastUpdate_ = kNeverUpdated;
  return true;
}

bool KLRStream::RequestReader() {
  Close();
  playing_ = false;
  if (Failed(services_->RequestClass(IKlr3Reader::kClassPath, MakeReaderCallback().Get()))) return false;
  createPending_ = true;
  return true;
}

// Sets the mark whatever the result, and also when called through `Stop`, so that no outdated
// reader is replaced a second time before the next `Open`.
bool KLRStream::OnReaderAvailable(int32_t result) {
  requestDone_ = true;
  return Base::OnReaderAvailable(result);
}

// On false, the tick that called this finishes the stream.
bool KLRStream::CreateReader() {
  Close();
  reader_ = services_ ? services_->Create<IKlr3Reader>(IKlr3Reader::kClassPath) : nullptr;
  if (!reader_) return false;
  createPending_ = false;
  active_ = true;
  envFlip_.reset();

  if (const auto codecClass = services_->Create<IStreamCodecClass>(IStreamCodecClass::kId)) {
    codec_ = codecClass->GetCodec();
  }
  // Both subscriptions come before `Connect`, so the sink is in place when the first record is
  // announced.
  const auto sink = MakeObject<KLRStreamRecordSink>(codec_);
  return Succeeded(reader_->Subscribe(RecordKind::Image, *sink)) &&
         Succeeded(reader_->Subscribe(RecordKind::Mesh, *sink)) && Connect(*reader_);
}

// True lets the tick go on, even if the reader has just been given up for a newer one. In that
// case `reader_` is null and `playing_` false, so this tick builds nothing and later ones wait for
// the host.
bool KLRStream::ReplaceOutdatedReader() {
  const ComPtr<IStreamRecord> header = Query<IStreamRecord>(reader_);
  if (!header || header->GetState() != IStreamRecord::kNeedsReplacing) return true;
  return !requestDone_ && Succeeded(std::exchange(dataSource_, nullptr)->Close()) && RequestReader();
}

// Replacing the builder keeps anything it held for this reader's records from reaching the next
// reader's.
void KLRStream::CloseStream() {
  Disconnect();
  reader_.Reset();
  directory_.Reset();
  builder_ = {};
}

void KLRStream::Finish() {
  Close();
  SetRunning(false);
  Stop();
}

// ---- Playing

bool KLRStream::Tick(IRasterDevice* device, float parentTime) {
  if (IsStopped() || !playing_) return false;

  const bool ready = (!createPending_ || CreateReader()) && ReplaceOutdatedReader();
  // Asked before `HasFailed` and before collecting, because the reader does its work in this call.
  // A stream that completes here still has its last records collected below.
  const bool complete = ready && reader_ && progress_->IsComplete();
  // Nothing ends the stream, false is a tick without news, and true means that objects were built.
  std::optional<bool> built;
  if (ready && !(reader_ && progress_->HasFailed())) {
    built = reader_ && TakeUpdate(parentTime, complete) ? CollectRecords() : false;
  }
  if (!built) {
    Finish();
    return false;
  }

  if (complete) {
    PostEvent(kAnimationDone, kDefaultName);
    PostEvent(kLoadDone, kDefaultName);
    Finish();
  }
  // `TickChildren` stands first, since the children would miss their tick if a true `*built` cut
  // the test short.
  if (TickChildren(device, parentTime) || *built) SetFlag(TimeFlag::Animated, true);
  return false;
}

void KLRStream::LearnEnvironmentFlip() {
  const ComPtr<IStreamRecord> header = Query<IStreamRecord>(reader_);
  // Without the interface the flags count as 0, which gives a flip of true; 0x1 gives false. If
  // the header answers nothing, `envFlip_` stays empty and the next pass asks again, using true
  // meanwhile.
  const std::optional<uint32_t> flags = header ? header->GetFlags() : 0u;
  if (flags) envFlip_ = (*flags & IStreamRecord::kUprightEnvironment) == 0;
}

std::optional<bool> KLRStream::CollectRecords() {
  if (!envFlip_) LearnEnvironmentFlip();
  if (!directory_) directory_ = reader_->OpenDirectory();
  builder_.BeginPass({.stream = this,
                      .scene = scene_.Get(),
                      .directory = directory_.Get(),
                      .baseName = baseName_.View(),
                      .envFlip = envFlip_.value_or(true)});

  bool built = false;
  bool failed = false;
  for (const RecordKind kind : {RecordKind::Material, RecordKind::Image, RecordKind::Mesh}) {
    std::vector<IndexedRecord> records;
    failed = Failed(reader_->GetRecords(kind, records));
    // A failure skips the remaining kinds, but the pass is still ended and what was built before
    // it is still reported to the scene.
    if (failed) break;
    for (const IndexedRecord& record : records) built |= builder_.Build(kind, record);
  }
  builder_.EndPass();

  if (built) MarkSceneChanged();
  return failed ? std::nullopt : std::optional(built);
}

}  // namespace dioramix
