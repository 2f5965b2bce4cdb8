#pragma once

// What a movie decoder module offers. One module object plays one movie at a time.

#include <cstdint>
#include <string_view>

#include "platform/window_message.h"

namespace dioramix {

inline constexpr std::string_view kMovieModuleName = "superduck.dll";

enum class MovieBlitQuality : int32_t { Default = 0 };
enum class MovieBitDepth : int32_t { Argb32 = 12 };

struct MovieEntryPoints {
  bool (*on2_Init)() = nullptr;
  bool (*on2_Exit)() = nullptr;

  /// Has frames drawn, at `width` by `height`, to (x, y) of the pixels, which must stay until on2_Exit. `rowStep` is in
  /// bytes, and negative for pixels that are stored bottom-up.
  int32_t (*on2_CreateContext)(WindowHandle window, int32_t x, int32_t y, MovieBlitQuality quality, MovieBitDepth depth,
                               uint8_t* firstRow, int32_t rowStep, int32_t width, int32_t height) = nullptr;

  /// The movie is paused at its start afterwards.
  bool (*on2_Open)(const char* fileName) = nullptr;

  /// `onMessage`, which may be null, hears why a movie cannot be played.
  int32_t (*on2_InstallCallbacks)(int32_t (*onMessage)(const char* text), int32_t options) = nullptr;

  void (*on2_PlayToggle)() = nullptr;
  void (*on2_PreBuffer)() = nullptr;
  void (*on2_Stop)() = nullptr;  ///< Closes the file.
  void (*on2_Pause)() = nullptr;
  void (*on2_Play)() = nullptr;
  void (*on2_FastForward)() = nullptr;
  void (*on2_Rewind)() = nullptr;  ///< To the start, playing or paused as before.
  void (*on2_FrameBack)() = nullptr;
  void (*on2_FrameForward)() = nullptr;

  /// Calls `visit(exportedName, pointer)` for each of the above.
  template <class Visit>
  void ForEach(Visit visit) {
    visit("?on2_Init@@YA_NXZ", on2_Init);
    visit("?on2_Exit@@YA_NXZ", on2_Exit);
    visit("?on2_CreateContext@@YAHPAUHWND__@@HHW4BLITQUALITY@@W4BITDEPTH@@PAEHHH@Z", on2_CreateContext);
    visit("?on2_Open@@YA_NPAD@Z", on2_Open);
    visit("?on2_InstallCallbacks@@YAHP6AHPBD@ZH@Z", on2_InstallCallbacks);
    visit("?on2_PlayToggle@@YAXXZ", on2_PlayToggle);
    visit("?on2_PreBuffer@@YAXXZ", on2_PreBuffer);
    visit("?on2_Stop@@YAXXZ", on2_Stop);
    visit("?on2_Pause@@YAXXZ", on2_Pause);
    visit("?on2_Play@@YAXXZ", on2_Play);
    visit("?on2_FastForward@@YAXXZ", on2_FastForward);
    visit("?on2_Rewind@@YAXXZ", on2_Rewind);
    visit("?on2_FrameBack@@YAXXZ", on2_FrameBack);
    visit("?on2_FrameForward@@YAXXZ", on2_FrameForward);
  }
};

}  // namespace dioramix
