/*
 * Lends each decoder a set of plain functions that reach its own MoviePlayback. The slot number is
 * compiled into the functions, which look up the playback in a static array when they are called.
 * A SlotDecoder fills its slot when it is made and empties it when it goes, so an empty optional
 * is what marks a slot as free.
 */
#include "outside/movie/movie_module.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <utility>

#include "media/movie_entry_points.h"
#include "outside/movie/movie_playback.h"

namespace dioramix {
namespace {

// An entry point takes no argument that says which movie is meant. So there is a set of them for each of a fixed number
// of slots, and every decoder has a slot to itself.
constexpr size_t kSlotCount = 32;

std::array<std::optional<MoviePlayback>, kSlotCount> playbacks;

// Slot and method are template arguments, so each pair is a function of its own with a plain
// address. Args follow from the type of the table field that takes the address. The slot must be
// filled, since the optional is not checked.
template <size_t kSlot, auto kMethod, class... Args>
auto Forward(Args... args) {
  return (*playbacks[kSlot].*kMethod)(args...);
}

// Init and Exit both end in a blank playback; the slot stays taken.
template <size_t kSlot>
constexpr MovieEntryPoints kEntryPointsOf{
    .on2_Init = Forward<kSlot, &MoviePlayback::Reset>,
    .on2_Exit = Forward<kSlot, &MoviePlayback::Reset>,
    .on2_CreateContext = Forward<kSlot, &MoviePlayback::CreateContext>,
    .on2_Open = Forward<kSlot, &MoviePlayback::Open>,
    .on2_InstallCallbacks = Forward<kSlot, &MoviePlayback::InstallCallbacks>,
    .on2_PlayToggle = Forward<kSlot, &MoviePlayback::PlayToggle>,
    .on2_PreBuffer = Forward<kSlot, &MoviePlayback::PreBuffer>,
    .on2_Stop = Forward<kSlot, &MoviePlayback::Stop>,
    .on2_Pause = Forward<kSlot, &MoviePlayback::Pause>,
    .on2_Play = Forward<kSlot, &MoviePlayback::Play>,
    .on2_FastForward = Forward<kSlot, &MoviePlayback::FastForward>,
    .on2_Rewind = Forward<kSlot, &MoviePlayback::Rewind>,
    .on2_FrameBack = Forward<kSlot, &MoviePlayback::FrameBack>,
    .on2_FrameForward = Forward<kSlot, &MoviePlayback::FrameForward>,
};

// Expands the slots 0 to 31 in order, so that kEntryPoints[3] holds the functions that act on
// playbacks[3].
template <size_t... kSlots>
constexpr std::array<MovieEntryPoints, kSlotCount> ListEntryPoints(std::index_sequence<kSlots...>) {
  return {kEntryPointsOf<kSlots>...};
}

constexpr std::array kEntryPoints = ListEntryPoints(std::make_index_sequence<kSlotCount>());

class SlotDecoder final : public MovieDecoder {
 public:
  explicit SlotDecoder(size_t slot) : slot_(slot) { playbacks[slot_].emplace(); }
  ~SlotDecoder() override { playbacks[slot_].reset(); }

  IHostModule::Entry FindEntry(std::string_view name) override {
    IHostModule::Entry found = nullptr;
    MovieEntryPoints(kEntryPoints[slot_]).ForEach([&](std::string_view exportedName, auto function) {
      // The functions differ in type and share one pointer type only for the lookup. The caller
      // must cast back to the real type before calling.
      if (exportedName == name) found = reinterpret_cast<IHostModule::Entry>(function);
    });
    // Still null if no entry point has that name.
    return found;
  }

  void Advance() override { playbacks[slot_]->Advance(); }
  void RefuseFiles() override { playbacks[slot_]->RefuseFiles(); }

 private:
  size_t slot_;
};

}  // namespace
}  // namespace dioramix

dioramix::MovieDecoder* DioramixCreateMovieDecoder() {
  using namespace dioramix;
  // The lowest free slot wins: with 0 and 2 taken, the new decoder gets 1. A slot is used again
  // after its decoder is deleted, and its functions then act on the new one.
  const auto free = std::find(playbacks.begin(), playbacks.end(), std::nullopt);
  return free == playbacks.end() ? nullptr : new SlotDecoder(static_cast<size_t>(free - playbacks.begin()));
}
