#pragma once

// The string commands of the scene component as a page sees them: the keywords in the order in which the component
// tests them, and which of each command's answers tell of a failure. docs/commands.md describes them.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

namespace dioramix {

/// The numbers with which commands answer a failure. Pages test for them.
enum class CommandCode : int32_t {
  Ok = 0,
  AnimationFailed = 1,
  CannotSetProperty = 2,
  CannotGetProperty = 3,
  CannotAddUrl = 4,
  TrackingFailed = 5,
  NoInstance = 7,
  CannotMakeScene = 9,
  MalformedArguments = 11,
  NoLoader = 12,
  NoSuchObject = 13,
  CannotPostEvent = 14,
  NoRootInstance = 15,
  NoErrorText = 17,
};

struct CommandCodeMeaning {
  CommandCode code;
  std::string_view meaning;
};

inline constexpr CommandCodeMeaning kCommandCodeMeanings[] = {
    {CommandCode::AnimationFailed, "the time-base operation failed"},
    {CommandCode::CannotSetProperty, "the object path or the property cannot be resolved or set"},
    {CommandCode::CannotGetProperty, "the property cannot be read"},
    {CommandCode::CannotAddUrl, "the URL cannot be added to the loading sequence"},
    {CommandCode::TrackingFailed,
     "the tracking text cannot be stored, or the data-tracking component reports a failure"},
    {CommandCode::NoInstance,
     "no instance at that path (and not the panorama), or the frame cannot be drawn afterwards"},
    {CommandCode::CannotMakeScene, "a new repository or scene cannot be made"},
    {CommandCode::MalformedArguments, "no closing parenthesis before the end of the line"},
    {CommandCode::NoLoader, "the scene loader cannot be created"},
    {CommandCode::NoSuchObject, "the object path does not resolve"},
    {CommandCode::CannotPostEvent, "the scene cannot queue the event"},
    {CommandCode::NoRootInstance, "the scene has no root instance"},
    {CommandCode::NoErrorText, "the host returned no text"},
};

constexpr std::string_view DescribeCommandCode(CommandCode code) {
  const auto* found = std::find_if(std::begin(kCommandCodeMeanings), std::end(kCommandCodeMeanings),
                                   [code](const CommandCodeMeaning& m) { return m.code == code; });
  return found == std::end(kCommandCodeMeanings) ? std::string_view() : found->meaning;
}

/// What a command answers besides "0" and its failure codes.
enum class CommandAnswers {
  Codes,   ///< Nothing else, or nothing at all.
  Values,  ///< A value that was asked for, which may read as one of the failure codes.
};

struct CommandKeyword {
  std::string_view keyword;
  /// A command that takes arguments also fails with CommandCode::MalformedArguments.
  bool takesArguments;
  CommandAnswers answers;
  /// Ok where there are fewer.
  std::array<CommandCode, 2> failures;

  constexpr bool FailsWith(CommandCode code) const {
    if (code == CommandCode::Ok) return false;
    return (takesArguments && code == CommandCode::MalformedArguments) ||
           std::find(failures.begin(), failures.end(), code) != failures.end();
  }
};

/// In the order in which they are tested. A description sent as a command answers its error lines, which never read as
/// a bare number.
inline constexpr CommandKeyword kCommandKeywords[] = {
    {"<KLR", false, CommandAnswers::Codes, {CommandCode::NoLoader}},
    {"GetVersion", true, CommandAnswers::Values, {}},
    {"Animation", true, CommandAnswers::Codes, {CommandCode::AnimationFailed, CommandCode::NoSuchObject}},
    {"Visible", true, CommandAnswers::Codes, {CommandCode::NoInstance}},
    {"Collapsed", true, CommandAnswers::Codes, {CommandCode::NoInstance}},
    {"TogglePano", true, CommandAnswers::Codes, {CommandCode::NoInstance}},
    {"ResetCamera", true, CommandAnswers::Codes, {}},
    {"SetProperty", true, CommandAnswers::Codes, {CommandCode::CannotSetProperty}},
    {"GetProperty", true, CommandAnswers::Values, {CommandCode::CannotGetProperty}},
    {"RemoveObject", true, CommandAnswers::Codes, {}},
    {"Render", false, CommandAnswers::Codes, {}},
    {"ClearScene", false, CommandAnswers::Codes, {CommandCode::CannotMakeScene}},
    {"LoadKLX", true, CommandAnswers::Codes, {CommandCode::CannotAddUrl}},
    {"TrackData", true, CommandAnswers::Codes, {CommandCode::TrackingFailed}},
    {"UpLoadDT", false, CommandAnswers::Codes, {}},
    {"SetSceneDirty", false, CommandAnswers::Codes, {CommandCode::NoRootInstance}},
    {"GetLastErrCode", false, CommandAnswers::Values, {}},
    {"GetLastPluginErr", true, CommandAnswers::Values, {CommandCode::NoErrorText}},
    {"SetPluginErr", true, CommandAnswers::Codes, {}},
    {"GetAllPluginErrFor", true, CommandAnswers::Values, {CommandCode::NoErrorText}},
    {"ClearAllPluginErrs", true, CommandAnswers::Codes, {}},
    {"PostEvent", true, CommandAnswers::Codes, {CommandCode::CannotPostEvent}},
    {"DTSetProps", true, CommandAnswers::Codes, {CommandCode::TrackingFailed}},
};

/// The command that the component runs for `text`: the first whose keyword occurs anywhere in it, case and all, even
/// among the arguments. Null for none, for which the component does nothing and writes no result.
constexpr const CommandKeyword* FindCommandKeyword(std::string_view text) {
  const auto* found = std::find_if(std::begin(kCommandKeywords), std::end(kCommandKeywords),
                                   [text](const CommandKeyword& c) { return text.find(c.keyword) != text.npos; });
  return found == std::end(kCommandKeywords) ? nullptr : found;
}

}  // namespace dioramix
