/*
 * Runs the text commands that a page sends to its scene. StringCommands::Execute finds the
 * keyword, splits the text around it and calls the function from kCommands with the parts in a
 * Call. That function returns an Outcome: a code, a text, or Silence, which leaves the result
 * buffer untouched. Codes other than Ok are also stored in lastFailure_, which GetLastErrCode
 * reads in a later command.
 */
#include "host/string_commands.h"

#include <variant>

#include "component/class_registry.h"
#include "component/component_versions.h"
#include "component/property_caster.h"
#include "foundation/text_scan.h"
#include "host/command_catalog.h"
#include "host/command_text.h"
#include "host/data_tracking.h"
#include "host/frame_loop.h"
#include "host/inline_xml.h"
#include "host/loading_sequence.h"
#include "host/plugin_errors.h"
#include "scene/loader_interface.h"
#include "scene/object_resolver.h"
#include "scene/objects/instance3d.h"
#include "scene/scene.h"

namespace dioramix {
namespace {

// One character of the buffer is reserved for the terminating null.
constexpr size_t kLongestResult = ICommandTarget::kResultSize - 1;

using Code = CommandCode;

/// Leaves the result buffer as the host gave it.
struct Silence {};
using Outcome = std::variant<Silence, Code, std::string>;

Outcome OkOr(bool succeeded, Code failure) { return succeeded ? Code::Ok : failure; }
Outcome TextOr(const String& text, Code code) { return text.IsEmpty() ? Outcome(code) : text.Str(); }

// Lives for a single Execute. Its views point into the caller's text and its references into
// objects Execute holds, so a command must copy whatever is to last longer.
struct Call : CommandServices {
  KLRScene& target;
  const KLRIntegerValue& lastFailure;
  std::string_view text;       ///< The whole command.
  std::string_view prefix;     ///< What stands before the keyword, such as "Start"; see SplitCommand.
  std::string_view arguments;  ///< Empty for a command that takes none.
};

// ---- Loading

Outcome LoadSceneText(const Call& call) {
  const ComPtr<IKLRLoadKLX> loader = CreateLibraryObject<IKLRLoadKLX>(class_id::kLoadKLX);
  if (!loader) return Code::NoLoader;

  String errors;
  const bool loaded = loader->LoadText(&call.target, *WrapInlineXml(call.text), &errors);
  // Set even when the text was refused, so a failed load counts as done as well.
  call.scene.SetLoaded(true);
  // A text that is refused whole still says why.
  if (!loaded && errors.IsEmpty()) return Silence();
  // Errors can accompany a successful load; they are then the answer, and "0" is given only when
  // there are none.
  return TextOr(errors, Code::Ok);
}

// Ok means that the URL was accepted by the loading sequence, not that anything has been loaded
// yet.
Outcome LoadUrl(const Call& call) { return OkOr(call.loading.AddUrl(call.arguments), Code::CannotAddUrl); }
// call.target remains the old scene after this, kept alive only by the reference in Execute.
Outcome ClearScene(const Call& call) { return OkOr(call.replaceScene(), Code::CannotMakeScene); }

// ---- Animation and events

struct AnimationVerb {
  std::string_view word;
  bool (*apply)(IKLRTimeBase& time);
};

// Searched in this order within the prefix, so the first word found decides:
// "StartAnimation(Spin)" has the prefix "Start" and sets the object Spin running.
constexpr AnimationVerb kAnimationVerbs[] = {
    {"Stop", [](IKLRTimeBase& time) { return time.SetRunning(false); }},
    {"Start", [](IKLRTimeBase& time) { return time.SetRunning(true); }},
    {"Reset", [](IKLRTimeBase& time) { return time.SetProperty("rst_"_cc, {}); }},
    {"Reverse", [](IKLRTimeBase& time) { return time.SetReverse(!time.IsReverse(), /*recursive=*/false); }},
    {"Trigger", [](IKLRTimeBase& time) { return time.SetProperty("trgr"_cc, {}); }},
};

Outcome ControlAnimation(const Call& call) {
  // "Reverse" answers "0" before it looks at the object, so one without a time base leaves that. Pages rely on it.
  Outcome withoutTime = Contains(call.prefix, "Reverse") ? Outcome(Code::Ok) : Silence();
  const ComPtr<IKLRComponent> object = ResolveObjectPath(&call.target, call.arguments);
  if (!object) return Code::NoSuchObject;
  // A plain pointer, used only while object holds the element.
  IKLRTimeBase* time = AsTimeElement(object.Get());
  if (!time) return withoutTime;

  for (const AnimationVerb& verb : kAnimationVerbs) {
    if (Contains(call.prefix, verb.word)) return OkOr(verb.apply(*time), Code::AnimationFailed);
  }
  // A prefix without a known verb changes nothing and still counts as success.
  return Code::Ok;
}

/// Takes "id,value,id,value" as far as it makes sense.
void AddEventProperties(IKLREvent& event, std::optional<std::string_view> pairs) {
  while (pairs) {
    const auto [name, afterName] = SplitAtComma(*pairs);
    const FourCC id = TextToFourCC(name);
    // Ends the list at a name without a value or one that is not four characters long. Pairs
    // before it stay on the event, which is posted all the same.
    if (!afterName || name.size() != sizeof(FourCC) || id == 0) return;

    const auto [value, rest] = SplitAtComma(*afterName, 1);
    // A property the event already has keeps its type and just gets the new value; others are
    // added as text.
    if (!event.HasProperty(id) && !event.AddProperty(id, property_type::kText)) return;
    if (!SetPropertyAs(&event, id, String(value))) return;
    pairs = rest;
  }
}

Outcome PostEvent(const Call& call) {
  IHostServices* services = call.target.GetServices();
  const ComPtr<IKLREvent> event = services ? services->Create<IKLREvent>(class_id::kEvent) : nullptr;
  if (!event) return Code::CannotPostEvent;

  // "PostEvent(Open,2.5,abcd,7)" gives the name "Open", the delay 2.5 and the pairs "abcd,7".
  const auto [name, afterName] = SplitAtComma(call.arguments);
  const auto [delayText, pairs] = SplitAtComma(afterName.value_or(""));
  event->SetName(name);
  AddEventProperties(*event, pairs);

  float delay = 0;
  // A delay that is missing or unreadable becomes 0, whatever the parser may have left in the
  // variable.
  if (!String(delayText).ParseFloat(delay)) delay = 0;
  return OkOr(call.target.PostDelayedEvent(event.Get(), delay), Code::CannotPostEvent);
}

// ---- What is shown

/// Sets or toggles one switch of an instance, or else the panorama.
Outcome SwitchInstance(const Call& call, void (*apply)(KLRInstance3d& instance, std::optional<bool> state)) {
  const bool toggles = Contains(call.text, "Toggle");
  // When toggling, the whole argument is the path, commas included. Otherwise a value follows the
  // first comma, and leaving it out means false.
  const Fields fields = toggles ? Fields{call.arguments, std::nullopt} : SplitAtComma(call.arguments);
  // Only "t" makes a value true, so "1" is false. Pages rely on it.
  const bool value = fields.rest && (Contains(*fields.rest, "t") || Contains(*fields.rest, "T"));
  // No state means "invert the present one", which each apply function does through value_or:
  // "ToggleVisible(Box)" hides a visible Box, while "SetVisible(Box,true)" shows it in either
  // case.
  const std::optional<bool> state = toggles ? std::nullopt : std::optional(value);

  KLRScene& scene = call.target;
  const ComPtr<KLRInstance3d> instance = Query<KLRInstance3d>(ResolveObjectPath(&scene, fields.first));
  // The names of the panorama count only if no instance was found, so a real instance called
  // "Pano" takes precedence.
  const bool namesPanorama = !instance && (fields.first == "Pano" || fields.first == "KLRInstance.Pano");
  if (namesPanorama || Contains(call.prefix, "TogglePano")) {
    scene.SetPanoramaActive(state.value_or(!scene.HasPanorama()));
    scene.InvalidateRect();
  } else if (instance) {
    apply(*instance, state);
    // Done after the switch, so that the shadow is built from the instance's new state.
    scene.BuildGroundShadow(call.frames.GetDevice());
  } else {
    return Code::NoInstance;
  }
  return OkOr(call.frames.UpdateAndInvalidate(), Code::NoInstance);
}

Outcome SwitchVisible(const Call& call) {
  return SwitchInstance(call, [](KLRInstance3d& instance, std::optional<bool> state) {
    instance.SetVisible(state.value_or(!instance.IsVisible()));
  });
}

Outcome SwitchCollapsed(const Call& call) {
  return SwitchInstance(call, [](KLRInstance3d& instance, std::optional<bool> state) {
    instance.SetCollapsed(state.value_or(!instance.IsCollapsed()));
  });
}

Outcome ResetCamera(const Call& call) {
  // Only the exact argument "1" asks for a reset; "true" or " 1" does not.
  call.target.CameraHome(/*reset=*/call.arguments == "1", /*animate=*/false);
  call.frames.UpdateAndInvalidate();
  return Silence();
}

Outcome Render(const Call& call) {
  call.frames.UpdateAndInvalidate();
  return Code::Ok;
}

Outcome SetSceneDirty(const Call& call) {
  KLRInstance3d* root = call.target.GetRootInstance();
  if (!root) return Code::NoRootInstance;
  // Just marks the root as changed. Unlike Render, this does not update the frames itself.
  root->SetFlag(kChangeMarks, true);
  return Silence();
}

// ---- Properties

Outcome SetProperty(const Call& call) {
  // The form is path, name, value and an optional type. With fewer than three fields nothing is
  // set, and the buffer and the last failure stay as they were.
  const auto [path, afterPath] = SplitAtComma(call.arguments);
  const auto [name, afterName] = SplitAtComma(afterPath.value_or(""));
  if (!afterName) return Silence();

  const auto [value, typeHint] = SplitAfterValue(*afterName);
  if (!SetObjectPropertyFromText(&call.target, path, name, value, typeHint.value_or(std::string_view()))) {
    return Code::CannotSetProperty;
  }
  // Materials, textures and labels cannot tell the scene that they have changed.
  call.frames.MarkSceneChanged();
  return Code::Ok;
}

Outcome GetProperty(const Call& call) {
  const auto [path, afterPath] = SplitAtComma(call.arguments);
  if (!afterPath) return Silence();

  const std::optional<String> text = GetObjectPropertyAsText(&call.target, path, SplitAtComma(*afterPath).first);
  // A value too long for the buffer is reported as a failure and not cut, so a page never takes
  // part of a value for the whole.
  return text && text->View().size() <= kLongestResult ? Outcome(text->Str()) : Code::CannotGetProperty;
}

// ---- The host

Outcome GetVersion(const Call& call) {
  const uint32_t version = GetComponentVersion(call.link.GetServices(), call.arguments);
  // The version is written as a signed decimal: 0x03000400 gives "50332672", and one with the top
  // bit set comes out negative. Zero stands for no version and leaves the buffer alone.
  return version != 0 ? Outcome(std::to_string(static_cast<int32_t>(version))) : Silence();
}

Outcome TrackData(const Call& call) {
  return OkOr(call.target.AppendTrackingText(call.arguments), Code::TrackingFailed);
}

Outcome SendTrackingProperties(const Call& call) {
  return OkOr(call.tracking.SendProperties(call.arguments), Code::TrackingFailed);
}

// Returned as text, so reading the last failure neither clears nor replaces it.
Outcome GetLastFailure(const Call& call) { return call.lastFailure.Format(); }

Outcome GetLastError(const Call& call) {
  // Finding no text is itself a failure, and its code becomes the one that GetLastErrCode reports
  // next.
  return TextOr(GetLastPluginError(call.link, call.arguments), Code::NoErrorText);
}

Outcome GetAllErrors(const Call& call) {
  return TextOr(GetAllPluginErrors(call.link, call.arguments), Code::NoErrorText);
}

Outcome SetError(const Call& call) {
  const auto [name, text] = SplitAtComma(call.arguments, 1);
  if (!text) return Silence();
  SetPluginError(call.link, name, *text);
  return Code::Ok;
}

Outcome ClearErrors(const Call& call) {
  if (call.arguments.empty()) return Silence();
  ClearPluginErrors(call.link, call.arguments);
  return Code::Ok;
}

/// For commands that pages still send.
Outcome Ignore(const Call&) { return Silence(); }

// ---- The table

struct Command {
  std::string_view keyword;
  Outcome (*run)(const Call& call);
};

/// The first whose keyword occurs anywhere in the text is run, even where it stands among the arguments: so
/// "ToggleVisible(Animation1)" is a command for an animation. Pages rely on it. The order and the arguments are those
/// of kCommandKeywords, which tells hosts which answers are failures.
constexpr Command kCommands[] = {
    {"<KLR", LoadSceneText},
    {"GetVersion", GetVersion},
    {"Animation", ControlAnimation},
    {"Visible", SwitchVisible},
    {"Collapsed", SwitchCollapsed},
    {"TogglePano", SwitchCollapsed},
    {"ResetCamera", ResetCamera},
    {"SetProperty", SetProperty},
    {"GetProperty", GetProperty},
    {"RemoveObject", Ignore},
    {"Render", Render},
    {"ClearScene", ClearScene},
    {"LoadKLX", LoadUrl},
    {"TrackData", TrackData},
    {"UpLoadDT", Ignore},
    {"SetSceneDirty", SetSceneDirty},
    {"GetLastErrCode", GetLastFailure},
    {"GetLastPluginErr", GetLastError},
    {"SetPluginErr", SetError},
    {"GetAllPluginErrFor", GetAllErrors},
    {"ClearAllPluginErrs", ClearErrors},
    {"PostEvent", PostEvent},
    {"DTSetProps", SendTrackingProperties},
};

// FindCommand uses a position in kCommandKeywords as an index into kCommands. This check stops the
// build if the tables differ in length, order or spelling, which would run the wrong command.
constexpr bool FollowsTheCatalog() {
  if (std::size(kCommands) != std::size(kCommandKeywords)) return false;
  for (size_t i = 0; i < std::size(kCommands); ++i) {
    if (kCommands[i].keyword != kCommandKeywords[i].keyword) return false;
  }
  return true;
}
static_assert(FollowsTheCatalog());

const Command* FindCommand(std::string_view text) {
  const CommandKeyword* keyword = FindCommandKeyword(text);
  return keyword ? &kCommands[keyword - std::begin(kCommandKeywords)] : nullptr;
}

void WriteResult(std::string_view text, std::span<char> result) {
  // copy returns the number of characters written, at most kLongestResult, so the null always
  // lands inside the buffer. "0" puts it at index 1; a longer text is cut.
  result[text.copy(result.data(), kLongestResult)] = '\0';
}

}  // namespace

bool StringCommands::Execute(std::string_view text, std::span<char, ICommandTarget::kResultSize> result) {
  // Ends the text at its first null; without one, find returns npos and substr keeps everything.
  text = text.substr(0, text.find('\0'));
  // This reference keeps the scene alive to the end of the call, even if ClearScene replaces it
  // meanwhile.
  const ComPtr<KLRScene> scene = services_.scene.Get();
  const Command* command = FindCommand(text);
  if (!scene || !scene->GetRootTimeBase() || !command) return false;

  const bool takesArguments = kCommandKeywords[command - std::begin(kCommands)].takesArguments;
  const CommandParts parts =
      takesArguments ? SplitCommand(text, text.find(command->keyword)) : CommandParts{text, std::string_view()};
  const Outcome outcome = parts.arguments
                              ? command->run({services_, *scene, *lastFailure_, text, parts.prefix, *parts.arguments})
                              : Code::MalformedArguments;

  if (const Code* code = std::get_if<Code>(&outcome)) {
    // Success does not reset the stored failure, so GetLastErrCode can still report it after later
    // commands have succeeded.
    if (*code != Code::Ok) lastFailure_->SetValue(static_cast<int32_t>(*code));
    WriteResult(*code == Code::Ok ? "0" : lastFailure_->Format(), result);
  }
  const std::string* answer = std::get_if<std::string>(&outcome);
  if (answer) WriteResult(*answer, result);
  // True only for a GetVersion that found a version. False therefore does not mean failure; for
  // other commands the outcome is in the buffer.
  return answer && command->run == GetVersion;
}

}  // namespace dioramix
