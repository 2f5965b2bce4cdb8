#pragma once

// What the player sees of the movie module, a shared object that it loads only when a scene plays a movie.

#include <string_view>

#include "component/host_interfaces.h"

namespace dioramix {

/// Plays one movie at a time, through the functions of media/movie_entry_points.h.
class MovieDecoder {
 public:
  virtual ~MovieDecoder() = default;

  /// As IHostModule::FindEntry. The functions act on this decoder alone, and must not be called after it has gone.
  virtual IHostModule::Entry FindEntry(std::string_view name) = 0;

  /// Draws the frame that is due by the platform's clock. There is no thread to do it: call this before each painting.
  virtual void Advance() = 0;

  /// From now on on2_Open fails. The movie that is open plays on.
  virtual void RefuseFiles() = 0;
};

}  // namespace dioramix

/// The module's one export. The caller deletes the decoder; null when too many exist already.
extern "C" [[gnu::visibility("default")]] dioramix::MovieDecoder* DioramixCreateMovieDecoder();
