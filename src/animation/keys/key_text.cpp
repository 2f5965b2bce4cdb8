/*
 * Turns the key notations of scene text into keys, which a KLRKeyFormat creates and adds to the
 * animator. KeyValueReader handles bracketed entries whose times come from outside; it takes one
 * character to decide what follows and keeps an entry's prefixes until its ']'. TrackTextReader
 * handles plain numbers, where time and value alternate and may be spread over several pieces, so
 * its state outlives a piece. Texture tracks pair a time with a name and have a loop of their own.
 * Keys go in one by one as they are read.
 */
#include "animation/keys/key_text.h"

#include <algorithm>
#include <string>

#include "animation/keys/key_format.h"
#include "animation/keys/texture_key.h"
#include "foundation/numeric.h"
#include "foundation/text_scan.h"

namespace dioramix {
namespace {

constexpr int32_t kLastVersionWithOldDegrees = 3;
constexpr int32_t kLastVersionWithRowOrder = 2;
constexpr size_t kCodeLength = 4;

/// Takes a real off `text`, which stays as it is if there is none.
bool TakeReal(std::string_view& text, float& real) {
  std::string_view rest;
  if (!ParseFloat(text, real, &rest)) return false;
  text = rest;
  return true;
}

/// False if nothing but blanks was left.
bool SkipKeySeparators(std::string_view& text) {
  text = SkipSpaces(text);
  return !text.empty();
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsWhitespace(text.back())) text.remove_suffix(1);
  return SkipSpaces(text);
}

uint32_t CodeOf(std::string_view characters) { return operator""_cc(characters.data(), characters.size()); }

class KeyValueReader {
 public:
  KeyValueReader(std::string_view text, KLRKeysAnimator& keys, const KeyTextContext& context)
      : text_(text),
        context_(context),
        kind_(FindKeyKind(keys.GetKeyKind())),
        format_(keys, keys.GetKeyKind(), FlagsFor(context)) {}

  /// What is left of the text.
  std::string_view GetRest() const { return text_; }

  // For 's[1 2 3]' the 's' sets CatmullRom, '[' reads the three numbers and adds the key at
  // times[index], and ']' resets key_ and advances index. The times are tested first, so once they
  // run out no further blank or character is taken from the text.
  bool Read(std::span<const float> times, size_t& index) {
    while (index < times.size() && SkipKeySeparators(text_)) {
      switch (TakeFront(text_, 1).front()) {
        case 's':
        case 'S': key_.interpolation = Interpolation::CatmullRom; break;
        case 't':
        case 'T': key_.interpolation = Interpolation::Tcb; break;
        case '+': key_.relative = true; break;
        case '[':
          key_.open = true;
          if (!ReadKey(times[index])) return false;
          break;
        case ']':
          if (!key_.open) return Fail("premature keyframe termination");
          key_ = {};
          ++index;
          break;
        case '*':
          if (!ReadCaptureKey(times[index])) return false;
          ++index;
          break;
        case '-':
          if (key_.open) return Fail("keyframe expected");
          ++index;
          break;
        default: return Fail("keyframe expected");
      }
    }
    return true;
  }

 private:
  /// What holds until the next ']'.
  struct KeyState {
    Interpolation interpolation = Interpolation::Linear;
    bool relative = false;
    bool open = false;
  };

  static Flags<InterpolatorFlag> FlagsFor(const KeyTextContext& context) {
    Flags<InterpolatorFlag> flags;
    flags.Set(InterpolatorFlag::OldDegrees, context.version <= kLastVersionWithOldDegrees);
    return flags;
  }

  bool Fail(std::string_view message) const {
    context_.reportError(message);
    return false;
  }

  bool ReadComponent(std::string_view name, float& real) {
    return TakeReal(text_, real) || Fail(std::string(name) + " component is not real");
  }

  bool ReadCaptureKey(float time) {
    // The code is taken off the text even when the kind is unknown; the entry then passes without
    // adding a key.
    const uint32_t code = ParseCaptureCode(text_);
    return !kind_ || format_.AddCaptureKey(time, code);
  }

  bool ReadKey(float time) {
    if (!kind_) return Fail("unsuported timeline type");
    if (kind_->kind == KeyKind::Texture) return ReadTextureKey(time);

    KeyValue value;
    if (!ReadValue(value)) return false;
    // The interpolator is shaped first, since inserting it may copy it for further targets.
    const ComPtr<KLRInterpolator> interpolator = format_.MakeInterpolator(format_.Adapt(key_.interpolation));
    const bool shaped = ReadTcb(*interpolator) && ReadEase(*interpolator);
    // AddKey comes first in the condition, so a key whose T C B or ease is malformed is still
    // added, although the read then fails.
    return format_.AddKey(time, value, 0, key_.relative, *interpolator) && shaped;
  }

  bool ReadTextureKey(float time) {
    // Stops short of the ']', which Read needs to close the entry and advance.
    IKLRComponent* object = context_.resolve(Trimmed(TakeFront(text_, text_.find(']'))));
    return object ? format_.AddTextureKey(time, TextureOf(object)) : Fail("texture not found");
  }

  bool ReadValue(KeyValue& value) {
    if (kind_->kind == KeyKind::Real) return TakeReal(text_, value[0]) || Fail("real number expected");
    if (kind_->kind == KeyKind::Integer) {
      int32_t integer = 0;
      if (!ParseInt(text_, integer, &text_)) return Fail("integer expected");
      value = KeyValue::FromInt(integer);
      return true;
    }
    for (size_t i = 0; i < kind_->componentNames.size(); ++i) {
      if (!ReadComponent(kind_->componentNames.substr(i, 1), value[i])) return false;
    }
    return true;
  }

  bool ReadTcb(KLRInterpolator& interpolator) {
    Tcb shape;
    // Once T is there, C and B must follow. In 't[1 2 3 0.2 0.3]' 0.2 is the tension and 0.3 the
    // continuity, so the missing bias fails the read; an ease can come only after all three.
    if (key_.interpolation != Interpolation::Tcb || !TakeReal(text_, shape.tension)) return true;
    if (!ReadComponent("c", shape.continuity) || !ReadComponent("b", shape.bias)) return false;
    interpolator.SetTCB(shape);
    return true;
  }

  bool ReadEase(KLRInterpolator& interpolator) {
    Ease ease;
    if (!TakeReal(text_, ease.to)) return true;
    if (!ReadComponent("Ease From", ease.from)) return false;
    interpolator.SetEase(ease);
    return true;
  }

  std::string_view text_;
  const KeyTextContext& context_;
  const KeyKindInfo* kind_;
  KLRKeyFormat format_;
  KeyState key_;
};

/// Its state carries over from one piece to the next.
class TrackTextReader {
 public:
  TrackTextReader(KLRKeysAnimator& keys, const KeyKindInfo& kind) : kind_(kind), format_(keys, kind.kind) {}

  bool IsBetweenKeys() const { return !hasTime_; }

  // For Point3, '0 1 2 3 1.5 *' gives time 0, fills value_ with 1 2 3 and adds a key at the third
  // number, then takes 1.5 as the next time and '*' as its capture key.
  bool ReadPiece(std::string_view text) {
    while (SkipKeySeparators(text)) {
      if (!hasTime_) {
        hasTime_ = TakeReal(text, time_);
        if (!hasTime_) break;
      } else if (TakeReal(text, value_[componentsRead_])) {
        if (++componentsRead_ == kind_.componentNames.size() && !AddValueKey()) return false;
      } else if (componentsRead_ > 0 || !(text.front() == '*' ? AddCaptureKey(text) : SkipLoneSign(text))) {
        // A value once begun must go on with numbers; '*' or a stray sign may come only before its
        // first component.
        return false;
      }
    }
    return true;
  }

 private:
  /// Passes over what began like a number and was none.
  static bool SkipLoneSign(std::string_view& text) {
    const size_t length = text.size();
    float ignored = 0;
    ParseFloat(text, ignored, &text);
    // Success means that something was taken off; otherwise ReadPiece would meet the same
    // character forever.
    return text.size() < length;
  }

  bool AddValueKey() {
    hasTime_ = false;
    componentsRead_ = 0;
    // Integers are read as reals too, so they are truncated before their bits are packed.
    const KeyValue value = kind_.kind == KeyKind::Integer ? KeyValue::FromInt(Truncate(value_[0])) : value_;
    return format_.AddKey(time_, value, 0, false, format_.Adapt(Interpolation::Linear));
  }

  bool AddCaptureKey(std::string_view& text) {
    hasTime_ = false;
    // The '*' is part of the code, as are any blanks after its second character. Stored scenes rely on it.
    const bool hasCode = text.size() > 1 && !IsWhitespace(text[1]);
    const std::string_view code = TakeFront(text, hasCode ? kCodeLength : 1);
    return format_.AddCaptureKey(time_, hasCode ? CodeOf(code) : 0);
  }

  const KeyKindInfo& kind_;
  KLRKeyFormat format_;
  bool hasTime_ = false;
  float time_ = 0;
  KeyValue value_;
  size_t componentsRead_ = 0;
};

bool AddNamedTextureKey(const KLRKeyFormat& format, float time, std::string_view name, const KeyTextContext& context) {
  if (name == "*") return format.AddCaptureKey(time);
  // A path is tried before a code, so a four-character name that resolves is a texture.
  if (IKLRComponent* object = context.resolve(name)) return format.AddTextureKey(time, TextureOf(object));
  return name.size() == kCodeLength && format.AddCaptureKey(time, CodeOf(name));
}

}  // namespace

uint32_t ParseCaptureCode(std::string_view& text) {
  // 'abcdef' gives up 'abcd' and keeps 'ef'; 'a b' loses its 'a' but yields 0. With no blank in
  // the text, find_first_of gives npos and the limit of four holds.
  const std::string_view code = TakeFront(text, std::min(text.find_first_of(" \t\r\n"), kCodeLength));
  return code.size() < 2 ? 0 : CodeOf(code);
}

bool ReadKeyValueText(std::string_view text, KLRKeysAnimator& keys, std::span<const float> times, size_t& index,
                      const KeyTextContext& context, std::string_view* rest) {
  KeyValueReader reader(text, keys, context);
  const bool read = reader.Read(times, index);
  if (rest) *rest = reader.GetRest();
  return read;
}

bool ReadTrackText(KLRKeysAnimator& keys, KeyKind format, TextPieces pieces) {
  const KeyKindInfo* kind = FindKeyKind(format);
  // Texture has no component letters, so the count in ReadPiece would never complete a value.
  if (!kind || format == KeyKind::Texture) return false;
  TrackTextReader reader(keys, *kind);
  for (const std::string_view piece : pieces) {
    if (!reader.ReadPiece(piece)) return false;
  }
  return reader.IsBetweenKeys();
}

bool ReadTextureTrackText(KLRKeysAnimator& keys, TextPieces pieces, const KeyTextContext& context) {
  if (context.version <= kLastVersionWithRowOrder) keys.SetFlag(KeysAnimatorFlag::HonorRowOrder, true);

  const KLRKeyFormat format(keys, KeyKind::Texture);
  bool hasTime = false;
  float time = 0;
  for (std::string_view piece : pieces) {
    // A time may end its piece and the path open the next one. While a time waits, nothing more is
    // parsed as a number, so a path that begins with a digit stays whole.
    hasTime = hasTime || TakeReal(piece, time);
    const std::string_view name = Trimmed(piece);
    if (!hasTime || name.empty()) continue;
    if (!AddNamedTextureKey(format, time, name, context)) return false;
    hasTime = false;
  }
  return !hasTime;
}

}  // namespace dioramix
