#pragma once

// The three forms in which a scene description writes keys. Keys that were added before an error stay.

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "animation/keys/keys_animator.h"

namespace dioramix {

/// What reading key text needs of the scene description around it.
struct KeyTextContext {
  /// The description's "Version".
  int32_t version = 0;

  /// The object at an object path; null if there is none. Only texture tracks call it.
  std::function<IKLRComponent*(std::string_view path)> resolve;

  /// Only ReadKeyValueText calls it, just before it fails.
  std::function<void(std::string_view message)> reportError;
};

/// The text pieces of an element. A piece never ends within a number.
using TextPieces = std::span<const std::string_view>;

/// Reads one entry for each of `times` from `index` on, which it advances, until the text or the times run out:
///
///   [1 2 3]              a key of the animator's kind; for a texture, [path]
///   s[1 2 3]             a Catmull-Rom spline follows it
///   t[1 2 3 T C B]       a TCB spline follows it; T, C and B are optional
///   +[0 1 0]             relative to the key before; combines with s and t
///   [1 2 3 TO FROM]      with an Ease, which comes after any T, C and B
///   *  *code             a capture key
///   -                    no key
///
/// It fails without a message if the animator refuses a key. `rest`, if given, gets what the times left unread.
bool ReadKeyValueText(std::string_view text, KLRKeysAnimator& keys, std::span<const float> times, size_t& index,
                      const KeyTextContext& context, std::string_view* rest = nullptr);

/// Reads a time, then the numbers of a value or a capture key's `*` or `*abc`, and so on. `format` is Real, Point2,
/// Point3, Integer or Rect. Where a time is due, anything else ends the piece. False if a key is incomplete or refused.
bool ReadTrackText(KLRKeysAnimator& keys, KeyKind format, TextPieces pieces);

/// Reads a time and then, up to the end of the piece, a texture's path, `*`, or a capture code of four characters.
bool ReadTextureTrackText(KLRKeysAnimator& keys, TextPieces pieces, const KeyTextContext& context);

/// Takes up to four characters before the next blank off `text`, as a right-aligned code. Fewer than two give 0.
uint32_t ParseCaptureCode(std::string_view& text);

}  // namespace dioramix
