/*
 * Holds a load's streams in the order added, with an index by path, until `StartIn` or `Discard`
 * empties both.
 */
#include "loader/pending_streams.h"

#include <utility>

#include "scene/image_stream_interface.h"
#include "scene/scene.h"

namespace dioramix {

void PendingStreams::Add(std::string_view path, ComPtr<IKLRTimeBase> stream) {
  // Taken before the move below, which empties `stream`; the index owns nothing and relies on the
  // list's reference.
  byPath_[std::string(path)] = stream.Get();
  streams_.push_back(std::move(stream));
}

IKLRTimeBase* PendingStreams::Find(std::string_view path) const {
  const auto found = byPath_.find(std::string(path));
  return found == byPath_.end() ? nullptr : found->second;
}

void PendingStreams::StartIn(KLRScene& scene) {
  byPath_.clear();
  // The member is emptied first, so the loop runs over its own list.
  for (const ComPtr<IKLRTimeBase>& stream : std::exchange(streams_, {})) {
    scene.AddTime(stream.Get(), scene.GetRepository());
    stream->SetRunning(true);
  }
}

void PendingStreams::Discard() {
  byPath_.clear();
  for (const ComPtr<IKLRTimeBase>& stream : std::exchange(streams_, {})) {
    if (auto* image = As<IKLRImageStream>(stream.Get())) image->Close();
    stream->Detach();
  }
}

}  // namespace dioramix
