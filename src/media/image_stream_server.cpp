/*
 * Loads many pictures through a small pool of streams, with a queue for those that must wait. The
 * state of a stream is read from two facts: without targets it is free, and with targets but not
 * running it has finished or failed. Tick advances the pool within a time budget; ProcessFinished
 * then frees the streams that are done, queues failed pictures again and starts the next requests.
 * URLs are the keys throughout, so a picture that is already playing or queued is not taken on
 * twice.
 */
#include "media/image_stream_server.h"

#include <algorithm>
#include <utility>

#include "platform/clock.h"
#include "scene/load_errors.h"

namespace dioramix {
namespace {

constexpr float kStepSeconds = 0.125f;
constexpr uint32_t kStepBudgetMilliseconds = 50;
constexpr FourCC kRetryCount = "fail"_cc;
// Two retries after the first attempt make three attempts in all.
constexpr int32_t kMaxRetries = 2;

}  // namespace

void KLRImageStreamServer::ReleaseLinks() {
  // This puts the pictures of the dropped streams back into the queue, so ClearQueue has to come
  // later.
  SetPoolSize(0);
  services_.Reset();
  scene_.Reset();
  ClearQueue();
  Base::ReleaseLinks();
}

bool KLRImageStreamServer::DoCommand(Word context, FourCC command, Word param, Word data) {
  if (command != "remv"_cc) return Base::DoCommand(context, command, param, data);
  Withdraw(SafeView(param.Pointer<const char>()));
  return true;
}

bool KLRImageStreamServer::Tick(IRasterDevice*, float parentTime) {
  if (parentTime - lastStep_ < kStepSeconds) return false;
  lastStep_ = parentTime;

  bool changed = false;
  const uint32_t start = GetMilliseconds();
  for (const ComPtr<KLRImageStream>& stream : pool_) {
    changed |= stream->Tick(nullptr, parentTime);
    // Tested after a stream's turn, so at least one advances in each step. The unsigned difference
    // stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 is 32.
    if (GetMilliseconds() - start > kStepBudgetMilliseconds) break;
  }
  if (autoProcess_) changed |= ProcessFinished();
  return changed;
}

// ---- The pool

void KLRImageStreamServer::SetPoolSize(int32_t size) {
  poolSize_ = size;
  while (services_ && std::ssize(pool_) < size) {
    ComPtr<KLRImageStream> stream = services_->Create<KLRImageStream>(KLRImageStream::kClassPath);
    if (!stream) break;
    pool_.push_back(std::move(stream));
  }
  // Streams go from the back, and their pictures return to the queue. The test for an empty pool
  // also covers a negative size.
  for (; !pool_.empty() && std::ssize(pool_) > size; pool_.pop_back()) {
    draining_ |= pool_.back()->IsRunning();
    Requeue(*pool_.back());
  }
}

KLRImageStream* KLRImageStreamServer::GetFreeStream() {
  // After running streams were dropped, one is given out only while no other runs, so the queue is
  // worked off one picture at a time. The flag falls when a call gets past this line with the
  // queue empty.
  if (draining_ && IsAnyStreamRunning()) return nullptr;
  if (queue_.empty()) draining_ = false;
  const auto free = std::find_if(pool_.begin(), pool_.end(), [](const auto& s) { return s->GetTargetCount() == 0; });
  return free == pool_.end() ? nullptr : free->Get();
}

KLRImageStream* KLRImageStreamServer::FindStream(std::string_view url) const {
  // An idle stream still knows the path that it played last.
  const auto found = std::find_if(pool_.begin(), pool_.end(), [url](const auto& stream) {
    return stream->GetTargetCount() > 0 && stream->GetPath().View() == url;
  });
  return found == pool_.end() ? nullptr : found->Get();
}

bool KLRImageStreamServer::IsAnyStreamRunning() const {
  return std::any_of(pool_.begin(), pool_.end(), [](const auto& stream) { return stream->IsRunning(); });
}

bool KLRImageStreamServer::ProcessFinished() {
  bool arrived = false;
  // Goes through a copy, because the rotation below reorders the pool.
  for (const ComPtr<KLRImageStream>& stream : std::vector(pool_)) {
    if (stream->IsRunning() || stream->GetTargetCount() == 0) continue;

    const ComPtr<KLRTexture> texture = GetStreamTexture(*stream);
    if (texture && texture->HasImage()) {
      // The count of retries is dropped, so a later load of this texture starts from zero.
      arrived = true;
      texture->RemoveProperty(kRetryCount, /*dropEmptyStore=*/true);
    } else if (texture && !Retry(*stream, *texture)) {
      return false;
    }
    stream->ClearTargets();
    const auto place = std::find(pool_.begin(), pool_.end(), stream);
    // With A done, the order A, B, C becomes B, C, A. Streams still loading move to the front,
    // where the time budget reaches them first.
    std::rotate(place, place + 1, pool_.end());
  }
  ProcessQueue();
  return arrived;
}

bool KLRImageStreamServer::Retry(KLRImageStream& stream, KLRTexture& texture) {
  const int32_t retries = texture.GetValue<int32_t>(kRetryCount).value_or(0);
  // True here means giving up: the caller frees the stream and the texture stays without a
  // picture.
  if (retries >= kMaxRetries) return true;
  texture.AddProperty(kRetryCount, property_type::kInt);
  texture.SetValue(kRetryCount, retries + 1);
  // Must come before the reset, which clears the target and the alpha setting that the new request
  // is made from. The count is kept on the texture because that is what passes from one attempt to
  // the next.
  const bool queued = Requeue(stream);
  stream.ResetStream();
  return queued;
}

bool KLRImageStreamServer::Requeue(KLRImageStream& stream) {
  KLRTexture* texture = GetStreamTexture(stream);
  return texture && !stream.GetPath().IsEmpty() &&
         QueueRequest(stream.GetPath().View(), texture, stream.IsUseAsAlpha()) != nullptr;
}

// ---- Requests

auto KLRImageStreamServer::FindRequest(std::string_view url) const -> std::deque<KLRImageRequest>::const_iterator {
  return std::find_if(queue_.begin(), queue_.end(), [url](const KLRImageRequest& r) { return r.url == url; });
}

ComPtr<KLRTexture> KLRImageStreamServer::OrNewTexture(KLRTexture* texture) {
  return texture || !services_ ? ComPtr(texture) : services_->Create<KLRTexture>("Classes/Kalore/KLRTexture");
}

ComPtr<KLRTexture> KLRImageStreamServer::StartStream(std::string_view url, KLRTexture* texture, bool useAsAlpha) {
  if (url.empty()) return nullptr;
  // The texture of the running load is returned and the caller's own is left unused.
  if (const KLRImageStream* playing = FindStream(url)) return GetStreamTexture(*playing);

  KLRImageStream* stream = GetFreeStream();
  // No texture is created unless there is a stream to fill it.
  ComPtr<KLRTexture> target = stream ? OrNewTexture(texture) : nullptr;
  if (!target) return nullptr;

  target->SetRuno(true);
  target->SetName(url);
  // From here on the stream counts as taken.
  stream->AddTargetTexture(*target);
  stream->SetFlag(TimeFlag::ResetPending, true);
  stream->SetUseAsAlpha(useAsAlpha);
  // Started after a failed Open, the stream would run without ever playing: it would keep its place in the pool for
  // good, and its texture would never be tried again. Left stopped, it is retried like a picture that failed.
  const bool opened = stream->Open(url);
  stream->SetRunning(opened);
  if (!opened && stream->IsReaderRefused()) TellOfRefusedReader(url);
  return target;
}

void KLRImageStreamServer::TellOfRefusedReader(std::string_view url) {
  // Told once per server, however many pictures are refused.
  if (std::exchange(toldOfRefusedReader_, true)) return;
  const std::string reason = "the host gives no reader of pictures, \"" + std::string(kJpegReaderPath) + '"';
  PostLoadErrors(services_.Get(), DescribeRefusedLoad(url, reason));
}

ComPtr<KLRTexture> KLRImageStreamServer::QueueRequest(std::string_view url, KLRTexture* texture, bool useAsAlpha) {
  // The first request for a URL wins; the texture and the alpha setting of a later one are
  // ignored.
  if (const auto queued = FindRequest(url); queued != queue_.end()) return queued->texture;
  queue_.push_back({std::string(url), OrNewTexture(texture), useAsAlpha});
  return queue_.back().texture;
}

KLRTexture* KLRImageStreamServer::GetTexture(std::string_view url) const {
  if (const KLRImageStream* playing = FindStream(url)) return GetStreamTexture(*playing);
  const auto queued = FindRequest(url);
  return queued == queue_.end() ? nullptr : queued->texture.Get();
}

bool KLRImageStreamServer::HasQueue() const { return !queue_.empty() || IsAnyStreamRunning(); }

void KLRImageStreamServer::ProcessQueue() {
  // GetFreeStream is asked first, even with an empty queue, since that call is what ends the
  // draining. The request is popped only after StartStream, which reads from it, and whatever that
  // answers.
  for (; GetFreeStream() && !queue_.empty(); queue_.pop_front()) {
    const KLRImageRequest& next = queue_.front();
    StartStream(next.url, next.texture.Get(), next.useAsAlpha);
  }
}

void KLRImageStreamServer::Withdraw(std::string_view url) {
  if (const auto queued = FindRequest(url); queued != queue_.end()) {
    queue_.erase(queued);
  } else if (KLRImageStream* playing = FindStream(url)) {
    playing->SetRunning(false);
    // Without targets the stream is free again, and ProcessFinished will not take it for a failure
    // to retry.
    playing->ResetStream();
  }
}

}  // namespace dioramix
