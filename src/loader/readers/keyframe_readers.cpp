/*
 * Reads keyframe animation from XML into animators, in two shapes. ReadKeysAnimatorElement fills
 * one track whose text is read by ReadTrack. ReadKeyframeElement fills a group through a
 * KeyframeReader, which keeps one list of times that each value track and action track of the
 * group is read against. That reader must go over the children twice: ReadMembers collects the
 * times and adds the tracks, then ReadTargets binds objects to those tracks by name, so a "Target"
 * may stand before the "Timeline" it names. False from a step ends the read of the whole element,
 * while many lesser errors are only reported and passed over.
 */
#include "loader/readers/keyframe_readers.h"

#include <string>
#include <vector>

#include "animation/action_animator.h"
#include "animation/keys/key_text.h"
#include "animation/keys/typed_keys_animators.h"
#include "foundation/text_scan.h"
#include "loader/load_check.h"
#include "loader/readers/animation_readers.h"
#include "loader/readers/attributes.h"
#include "loader/readers/interaction_readers.h"
#include "loader/readers/property_readers.h"
#include "loader/readers/time_attributes.h"

namespace dioramix {
namespace {

using KeysRow = AttributeRow<KLRKeysAnimator>;
constexpr KeysRow kKeysAttributes[] = {
    KeysRow::Float<&KLRKeysAnimator::SetFrameRate>("FPSboundaries"),
    KeysRow::Int<&KLRKeysAnimator::SetClamp>("Clamp"),
};

using GroupRow = AttributeRow<KLRKeyGroup>;
// On a group "Clamp" goes to the loop count, whereas on a single track the same attribute goes to
// SetClamp.
constexpr GroupRow kGroupAttributes[] = {
    GroupRow::Int<&KLRKeyGroup::SetLoopCount>("Clamp"),
    GroupRow::Flag<TimeFlag::AutoStop>("AutoStop"),
};

bool IsComment(std::string_view piece) { return piece.starts_with("<!"); }

bool IsTextPiece(const KLRXmlNode& node) { return node.GetType() == XmlNodeType::Text && !IsComment(node.GetName()); }

// Looks at direct children only, in document order. Elements and comments are left out, so text on
// both sides of a comment arrives as separate pieces.
std::vector<std::string_view> TextPiecesOf(const KLRXmlNode& element) {
  std::vector<std::string_view> pieces;
  for (const KLRXmlNode* node = element.GetFirstChild(); node; node = node->GetNextSibling()) {
    if (IsTextPiece(*node)) pieces.push_back(node->GetName());
  }
  return pieces;
}

/// Errors are reported on the line of `node`.
KeyTextContext MakeKeyTextContext(LoadState& load, const KLRXmlNode& node) {
  // Both lambdas hold `load` and `node` by reference, so the context must not outlive either of
  // them.
  return {
      .version = load.GetVersion(),
      .resolve = [&load](std::string_view path) { return load.FindObject<IKLRComponent>(path).Get(); },
      .reportError = [&load, &node](std::string_view message) { load.ReportError(node, message); },
  };
}

// A given duration of 0 still counts as given, because the optional is tested and not its value.
// Call this once the keys are in, as both callers do.
void ApplyDuration(KLRKeysAnimator& keys, std::optional<float> seconds) {
  if (seconds) {
    keys.SetPlayDuration(*seconds);
  } else {
    keys.UpdateDuration();
  }
}

bool ReadTrack(LoadState& load, KLRKeysAnimator& keys, KeyKind format, const KLRXmlNode& timeline) {
  timeline.MarkRead();
  const std::vector<std::string_view> pieces = TextPiecesOf(timeline);
  // The kind of `keys` decides here, not `format`: a texture track has its own reader, which needs
  // a context to look up objects and report errors.
  return keys.GetKeyKind() == KeyKind::Texture ? ReadTextureTrackText(keys, pieces, MakeKeyTextContext(load, timeline))
                                               : ReadTrackText(keys, format, pieces);
}

/// Takes the blanks and the marks of times without an action off the front of `text`, and counts the marks.
size_t TakeSkippedTimes(std::string_view& text) {
  size_t count = 0;
  // For "- * Beep" the loop drops "-", then "*", and leaves "Beep" with a count of 2. Blanks are
  // skipped again after each mark, so the marks need not touch, and text that is all marks ends up
  // empty.
  for (text = SkipSpaces(text); text.starts_with('-') || text.starts_with('*'); text = SkipSpaces(text.substr(1))) {
    ++count;
  }
  return count;
}

/// The children of one "Keyframe" element.
class KeyframeReader {
 public:
  KeyframeReader(LoadState& load, KLRKeyGroup& group, std::optional<float> duration)
      : load_(load), group_(group), duration_(duration) {}

  bool ReadMembers(const KLRXmlNode& element);
  bool ReadTargets(const KLRXmlNode& element);

 private:
  bool ReadKeyTimes(const KLRXmlNode& time);
  bool ReadTimeline(const KLRXmlNode& timeline);
  ComPtr<KLRKeysAnimator> ReuseTrack(const KLRXmlNode& timeline);
  ComPtr<KLRKeysAnimator> AddTrack(const KLRXmlNode& timeline, const KeyKindInfo& kind);
  bool ReadKeyValues(KLRKeysAnimator& keys, const KLRXmlNode& timeline, std::string_view pattern);
  /// How many times have a key, and whether more keys follow than there are times.
  struct KeyCount {
    size_t keyed = 0;
    bool more = false;
  };
  KeyCount ReadTimelineContent(KLRKeysAnimator& keys, const KLRXmlNode& timeline);
  /// Tells a check of a timeline whose keys are fewer or more than the times.
  void CheckKeyCount(const KLRXmlNode& timeline, KeyCount count) const;
  bool ReadActionTrack(KLRXmlNode& element);
  void ReadActionKeys(ActionAnimator& actions, const KLRXmlNode& element);
  IKLRAnimator* FindTargetList(const KLRXmlNode& target);

  // Both references are borrowed, so the load state and the group must outlive the reader.
  LoadState& load_;
  KLRKeyGroup& group_;
  std::optional<float> duration_;
  // Empty until a "Time" has been read, and ReadMembers uses that as its sign that no times are
  // known yet. The values stay in the order in which they were written.
  std::vector<float> times_;
  uint32_t timesLine_ = 0;  ///< Of the "Time" that gave them.
};

// Only the first "Time" counts. Tracks in front of it are passed over without an error line, since
// they would have no times to use, and a second "Time" is ignored because the list is no longer
// empty.
bool KeyframeReader::ReadMembers(const KLRXmlNode& element) {
  for (KLRXmlNode& child : load_.Children(element)) {
    const std::string_view name = child.GetName();
    bool read = true;
    if (times_.empty()) {
      // A "Time" that gives no number at all fails the whole element; other children at this stage
      // count as read.
      read = name != "Time" || ReadKeyTimes(child);
    } else if (name == "Timeline") {
      read = ReadTimeline(child);
    } else if (name == "KLRTimeElem") {
      read = ReadActionTrack(child);
    }
    if (!read) return false;
  }
  return true;
}

bool KeyframeReader::ReadKeyTimes(const KLRXmlNode& time) {
  time.MarkRead();
  timesLine_ = time.GetLineNumber();
  const std::string_view attribute = time.GetAttribute("KeyTimes");
  // "KeyTimes" wins over the text inside the element. With text, each piece is parsed on its own,
  // so "0 1 x 2" gives 0 and 1, and a following piece "3" still adds 3.
  for (std::string_view text : attribute.empty() ? TextPiecesOf(time) : std::vector{attribute}) {
    // A number too large for a float ends the list like any other that is none.
    for (float seconds = 0; ParseFloat(text, seconds, &text);) times_.push_back(seconds);
  }
  return !times_.empty();
}

bool KeyframeReader::ReadTimeline(const KLRXmlNode& timeline) {
  const std::string_view type = timeline.GetAttribute("Type");
  const KeyKindInfo* kind = FindKeyKind(type);
  if (!kind) {
    load_.ReportError(timeline, std::string(type) + " - Unsupported Timeline type");
    // An unknown type costs only this track: true lets ReadMembers go on with the next child.
    return true;
  }
  // A track of this name that is already in the group is extended in place. "Type" must still be a
  // known one, but it shapes only a track that is newly made.
  ComPtr<KLRKeysAnimator> keys = ReuseTrack(timeline);
  if (!keys) keys = AddTrack(timeline, *kind);
  if (!keys) return false;

  const std::string_view pattern = timeline.GetAttribute("KeyValues");
  if (pattern.empty()) {
    // "KeyValues" takes precedence over the text content, and only the text content is checked for
    // its number of keys. A pattern repeats to fit, so it has no count to compare.
    CheckKeyCount(timeline, ReadTimelineContent(*keys, timeline));
  } else if (!ReadKeyValues(*keys, timeline, pattern)) {
    return false;
  }
  ApplyDuration(*keys, duration_);
  // Comes last, when both the keys and the duration are in place.
  keys->Prepare();
  return true;
}

// Null when the name leads to no keys animator, which tells the caller to add a track.
ComPtr<KLRKeysAnimator> KeyframeReader::ReuseTrack(const KLRXmlNode& timeline) {
  auto keys = Query<KLRKeysAnimator>(FindTimeElement(load_, timeline.GetAttribute("Name"), &group_));
  if (!keys) return nullptr;
  // Without "FlushKeys" the old keys stay and the new ones are added to them. Flushing has to
  // happen here, before the caller reads the new keys.
  if (timeline.GetIntAttribute("FlushKeys").value_or(0) != 0) keys->RemoveAllKeys();
  if (timeline.GetIntAttribute("FlushTargets").value_or(0) != 0) keys->ClearTargets();
  return keys;
}

// Null if the name or the group refuses the track. It joins the group before its keys are read, so
// a pattern that fails later leaves the track there with the keys it got so far.
ComPtr<KLRKeysAnimator> KeyframeReader::AddTrack(const KLRXmlNode& timeline, const KeyKindInfo& kind) {
  const ComPtr<KLRKeysAnimator> keys = MakeObject<TypedKeysAnimator>(kind);
  load_.TagObject(keys.Get());
  keys->ClearTime();
  if (!keys->SetName(timeline.GetAttribute("Name"))) return nullptr;
  if (const std::optional<int32_t> tween = timeline.GetIntAttribute("Tween")) keys->SetTween(*tween != 0);
  return group_.AddChild(keys.Get(), &load_.GetRepository()) ? keys : nullptr;
}

/// The pattern repeats until the times run out.
bool KeyframeReader::ReadKeyValues(KLRKeysAnimator& keys, const KLRXmlNode& timeline, std::string_view pattern) {
  const KeyTextContext context = MakeKeyTextContext(load_, timeline);
  // Each pass starts at the front of the pattern again while `index` moves on. With five times and
  // a pattern of two keys, the passes fill times 0 and 1, then 2 and 3, then 4. Unlike in
  // ReadTimelineContent, a failed read here fails the element.
  for (size_t index = 0; index < times_.size();) {
    const size_t before = index;
    if (!ReadKeyValueText(pattern, keys, times_, index, context)) return false;
    // A pass that used up no time would repeat forever, so it ends the loop.
    if (index == before) break;
  }
  return true;
}

/// An error costs only the rest of its line.
KeyframeReader::KeyCount KeyframeReader::ReadTimelineContent(KLRKeysAnimator& keys, const KLRXmlNode& timeline) {
  if (const std::optional<int32_t> on = timeline.GetIntAttribute("On")) keys.SetRunning(*on != 0);
  KeyCount count;
  for (const KLRXmlNode* node = timeline.GetFirstChild(); node; node = node->GetNextSibling()) {
    if (!IsTextPiece(*node)) continue;
    // Starts as the whole piece, so that a piece found after the last time counts as left over in
    // full. Otherwise the reader cuts it down to what it did not take.
    std::string_view rest = node->GetName();
    if (count.keyed < times_.size()) {
      ReadKeyValueText(rest, keys, times_, count.keyed, MakeKeyTextContext(load_, *node), &rest);
    }
    // Only a check needs to know what lies past the last time.
    count.more |= count.keyed == times_.size() && !SkipSpaces(rest).empty();
    // Without a check the loop ends as soon as each time is used up. With one it looks on through
    // the later pieces until it finds something left over or runs out of children.
    if (count.more || (count.keyed == times_.size() && !load_.GetCheck())) break;
  }
  return count;
}

void KeyframeReader::CheckKeyCount(const KLRXmlNode& timeline, KeyCount count) const {
  LoadCheck* check = load_.GetCheck();
  // Silent when no check is running or when keys and times match. For a track "path" with two keys
  // for three times, the report begins "path: 2 keys for 3 times".
  if (!check || (count.keyed == times_.size() && !count.more)) return;
  const std::string times =
      std::to_string(times_.size()) + " times, from the Time at line " + std::to_string(timesLine_);
  const std::string text = count.more ? "more keys than the " + times + "; the rest are passed over"
                                      : std::to_string(count.keyed) + (count.keyed == 1 ? " key" : " keys") + " for " +
                                            times + "; the last times have no key";
  check->Report(check->PlaceOf(timeline), std::string(timeline.GetAttribute("Name")) + ": " + text);
}

bool KeyframeReader::ReadActionTrack(KLRXmlNode& element) {
  const ComPtr<IKLRTimeBase> time = ReadAnimator(load_, element);
  if (!time) return false;
  auto* actions = As<ActionAnimator>(time.Get());
  // An animator of another kind is no failure, but it gets no keys and is not added to the group
  // here.
  if (!actions) return true;
  ReadActionKeys(*actions, element);
  // The keys are prepared before the group takes the animator, so one that fails to prepare is
  // never added.
  return actions->Prepare() && group_.AddChild(actions, &load_.GetRepository());
}

/// An action that cannot be read takes up no time.
void KeyframeReader::ReadActionKeys(ActionAnimator& actions, const KLRXmlNode& element) {
  // Runs on across all child nodes. For "- <Beep/> -" with the times 0 1 2, the first mark moves
  // it to 1, the action gets its key at time 1, and the last mark moves it from 2 to 3.
  size_t index = 0;
  for (const KLRXmlNode* node = element.GetFirstChild(); node; node = node->GetNextSibling()) {
    // For an element this is the tag name, which carries no marks, so one path serves both text
    // and actions.
    std::string_view text = node->GetName();
    index += TakeSkippedTimes(text);
    if (index >= times_.size()) return;
    if (text.empty() || IsComment(text)) continue;
    const std::optional<ResolvedAction> resolved = ResolveHandlerAction(load_, *node);
    // The index moves only when the key was accepted, so the next action takes the time that a
    // failed one left free.
    if (resolved && actions.AddKey({times_[index], resolved->action.Get(), resolved->parameters.Get()})) ++index;
  }
}

// A target that cannot be resolved, or that names no usable timeline, is skipped. Only a timeline
// that refuses its target fails the element.
bool KeyframeReader::ReadTargets(const KLRXmlNode& element) {
  for (const KLRXmlNode& child : load_.Children(element)) {
    if (child.GetName() != "Target") continue;
    const std::optional<LoadTarget> target = ResolveTarget(load_, child);
    // The timeline is looked up only for a target that was found, so one bad target does not give
    // a second error here.
    IKLRAnimator* list = target ? FindTargetList(child) : nullptr;
    if (list && !list->AddTarget(target->object.Get(), target->property)) return false;
  }
  return true;
}

/// Null after an error line.
IKLRAnimator* KeyframeReader::FindTargetList(const KLRXmlNode& target) {
  const std::string_view name = target.GetAttribute("Timeline");
  if (name.empty()) {
    load_.ReportError(target, "timeline not specified");
    return nullptr;
  }
  // The path is resolved from the group, which is why the tracks have to be added first. `member`
  // lets go of its reference on return, so the caller uses the plain pointer at once.
  const ComPtr<IKLRComponent> member = ResolveObjectPath(&load_.GetScene(), name, &group_);
  IKLRAnimator* list = AsAnimator(member.Get());
  if (!list) {
    load_.ReportError(target, member ? "timeline does not accept targets" : "timeline is not in this keyframer");
  }
  return list;
}

}  // namespace

// Several "Timeline" children all add to the same `keys`. Other children go to ReadChildElement,
// and the first one that fails ends the read.
bool ReadKeysAnimatorElement(LoadState& load, KLRKeysAnimator& keys, KeyKind format, KLRXmlNode& element) {
  ReadTimeAttributes(keys, element);
  ReadAttributes(element, keys, kKeysAttributes);
  for (KLRXmlNode& child : load.Children(element)) {
    const bool isTrack = child.GetName() == "Timeline";
    if (!(isTrack ? ReadTrack(load, keys, format, child) : ReadChildElement(load, keys, child))) return false;
  }
  // Applied after the children, because without a "Duration" the length is updated from a track
  // that must already be filled.
  ApplyDuration(keys, element.GetFloatAttribute("Duration"));
  return true;
}

bool ReadKeyframeElement(LoadState& load, KLRKeyGroup& group, KLRXmlNode& element) {
  ReadStateAttributes(group, element);
  ReadAttributes(element, group, kGroupAttributes);

  // One value serves twice: it is set on each track as that track is read, and on the group at the
  // end.
  const std::optional<float> duration = element.GetFloatAttribute("Duration");
  KeyframeReader reader(load, group, duration);
  if (!reader.ReadMembers(element) || !reader.ReadTargets(element)) return false;
  if (duration) {
    group.SetDuration(*duration);
  } else {
    // Has to follow ReadMembers, so that the tracks are in the group when its duration is
    // computed.
    group.ComputeDuration();
  }
  return true;
}

}  // namespace dioramix
