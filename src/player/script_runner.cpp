/*
 * Plays a script line by line against the player and writes results and problems to the
 * transcript. RunLine skips blank lines and those that begin with "#", looks up a directive for
 * one that begins with "@", and gives any other to the player as a command. A directive reads its
 * words through Arguments, which remembers a fault instead of stopping, and asks AreValid before
 * it acts. A failed command lets the script go on, while a usage error ends it, with its text
 * passed from RunLine to Run in problem_.
 */
#include "player/script_runner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <istream>
#include <utility>

#include "foundation/string.h"
#include "foundation/text_scan.h"
#include "imaging/pixel_math.h"
#include "player/command_check.h"
#include "player/png_writer.h"

namespace dioramix {

bool IsSceneText(std::string_view command) { return command.find("<KLR") != command.npos; }

bool NamesPngFile(std::string_view path) {
  constexpr std::string_view kExtension = ".png";
  // The length is compared first: for a shorter name such as "a.p" the unsigned subtraction would
  // wrap around, and substr would throw.
  return path.size() >= kExtension.size() && EqualsIgnoreCase(path.substr(path.size() - kExtension.size()), kExtension);
}

/// The words of a directive. Reading one that is missing or malformed makes AreValid false.
class ScriptRunner::Arguments {
 public:
  explicit Arguments(std::string_view text) : rest_(SkipSpaces(text)) {}

  std::string_view Word() {
    const std::string_view word = rest_.substr(0, rest_.find_first_of(" \t"));
    rest_ = SkipSpaces(rest_.substr(word.size()));
    valid_ &= !word.empty();
    return word;
  }

  /// All that is left, with quotes read as a shell reads them: what stands between two double or two single quotes is
  /// taken as it is, without them. Blanks between words belong to the name too, so that it needs no quotes for them;
  /// those at either end do not.
  std::string Name() {
    std::string_view rest = std::exchange(rest_, {});
    rest = rest.substr(0, rest.find_last_not_of(" \t") + 1);
    std::string name;
    while (!rest.empty()) {
      const size_t open = rest.find_first_of("\"'");
      // The name shots/"a b".png takes two rounds: the first appends shots/ and then a b, the
      // second finds no quote in .png, appends it and ends the loop.
      name.append(rest.substr(0, open));
      if (open == rest.npos) break;
      // Only the same kind of quote closes, so an apostrophe between double quotes is part of the
      // name.
      const size_t close = rest.find(rest[open], open + 1);
      if (close == rest.npos) {
        Expect("a closing quote");
        return {};
      }
      name.append(rest.substr(open + 1, close - open - 1));
      rest.remove_prefix(close + 1);
    }
    valid_ &= !name.empty();
    return name;
  }

  /// An integer may be written in hexadecimal, after "0x".
  template <class T>
  T Number() {
    const std::string_view word = Word();
    const char* end = word.data() + word.size();
    T value{};
    std::from_chars_result read;
    if constexpr (std::integral<T>) {
      // from_chars does not take the prefix, so it is skipped: 0xFF gives 255, and 0x alone has no
      // digits and fails.
      read = word.starts_with("0x") ? std::from_chars(word.data() + 2, end, value, 16)
                                    : std::from_chars(word.data(), end, value);
    } else {
      read = std::from_chars(word.data(), end, value);
    }
    // The whole word must be used up, so 12px is a fault. So is a number that does not fit T,
    // which read.ec tells.
    valid_ &= read.ec == std::errc() && read.ptr == end;
    return value;
  }

  // Initializers in braces are evaluated from left to right, so X is read before Y; the arguments
  // of an ordinary call have no such order.
  Point Position() { return {Number<int32_t>(), Number<int32_t>()}; }

  /// True for the first word and false for the second.
  bool Either(std::string_view word, std::string_view first, std::string_view second) {
    valid_ &= word == first || word == second;
    return word == first;
  }

  /// Makes AreValid false, and says what was expected in place of the directive's usage; the first such text holds.
  void Expect(std::string_view what) {
    if (valid_) expected_ = what;
    valid_ = false;
  }
  std::string_view GetExpected() const { return expected_; }

  /// Whether all were well formed and none is left over.
  bool AreValid() const { return valid_ && rest_.empty(); }

 private:
  std::string_view rest_;
  std::string_view expected_;
  bool valid_ = true;
};

struct ScriptRunner::Directive {
  std::string_view name;
  ExitStatus (ScriptRunner::*run)(Arguments&);
  std::string_view usage;
};

const ScriptRunner::Directive* ScriptRunner::FindDirective(std::string_view line) {
  static constexpr Directive kDirectives[] = {
      {"@wait", &ScriptRunner::Wait, "@wait SECONDS"},
      {"@settle", &ScriptRunner::Settle, "@settle"},
      {"@mouse", &ScriptRunner::Mouse, "@mouse move X Y, or @mouse down|up X Y left|right"},
      {"@wheel", &ScriptRunner::Wheel, "@wheel X Y DELTA"},
      {"@key", &ScriptRunner::Key, "@key down|up CODE, with a code from 0 to 255"},
      {"@pixel", &ScriptRunner::Pixel, "@pixel X Y, inside the view"},
      {"@snapshot", &ScriptRunner::Snapshot, "@snapshot FILE.png"},
  };
  // This is a view into line, not into the temporary Arguments, so it stays valid. The whole word
  // has to match: @waits is unknown.
  const std::string_view name = Arguments(line).Word();
  const auto found =
      std::find_if(std::begin(kDirectives), std::end(kDirectives), [name](const auto& d) { return d.name == name; });
  return found == std::end(kDirectives) ? nullptr : found;
}

ExitStatus ScriptRunner::Run(std::istream& script, std::string_view name) {
  ExitStatus status = ExitStatus::Success;
  std::string line;
  // Blank lines and comments are counted too, so that place_ gives the line's number in the
  // script. A line that closes the player is the last to run.
  for (int64_t number = 1; transcript_.IsIntact() && std::getline(script, line) && !player_.IsClosed(); ++number) {
    if (line.ends_with('\r')) line.pop_back();
    place_ = std::string(name) + ":" + std::to_string(number);
    // The worst status stays, so a later Success does not hide a Failure. This needs the values of
    // ExitStatus to rise with severity, with Usage above Failure.
    status = std::max(status, RunLine(line));
    if (status != ExitStatus::Usage) continue;

    transcript_.Problem(place_, problem_);
    break;
  }
  return status;
}

ExitStatus ScriptRunner::RunLine(std::string_view line) {
  // Only the first column counts: a "#" or "@" after blanks goes to the player as part of a
  // command.
  if (SkipSpaces(line).empty() || line.starts_with('#')) return ExitStatus::Success;
  if (!line.starts_with('@')) return RunCommand(line);

  const Directive* directive = FindDirective(line);
  if (!directive) {
    problem_ = "unknown directive: " + std::string(line);
    return ExitStatus::Usage;
  }
  Arguments arguments(line.substr(directive->name.size()));
  const ExitStatus status = (this->*directive->run)(arguments);
  // Run prints problem_ after any Usage, so it must be set on each way there. This covers all
  // directives, and RunCommand never returns Usage.
  if (status == ExitStatus::Usage) {
    const std::string_view expected = arguments.GetExpected();
    problem_ =
        "expected " + std::string(expected.empty() ? directive->usage : expected) + ", not: " + std::string(line);
  }
  return status;
}

/// Scene text answers its error lines, "0" without any, and nothing when it does not parse, which the parser has told.
ExitStatus ScriptRunner::RunCommand(std::string_view command) {
  const CheckedCommand checked = RunCheckedCommand(player_, command);
  transcript_.Result(checked.result);
  if (!checked.command) {
    transcript_.Problem(place_, "no such command: " + std::string(command) + "; did you mean " +
                                    std::string(NearestCommand(command)) + "?");
    return ExitStatus::Failure;
  }
  if (checked.failure) {
    transcript_.Problem(place_, std::string(command) + ": " + checked.result + ": " +
                                    std::string(DescribeCommandCode(*checked.failure)));
    return ExitStatus::Failure;
  }
  // Scene text can run as a command and still answer error lines. Those are passed on as they are
  // and make a Failure.
  if (!IsSceneText(command) || checked.result.empty() || checked.result == "0") return ExitStatus::Success;
  transcript_.Problem(kSceneTextName, checked.result);
  return ExitStatus::Failure;
}

ExitStatus ScriptRunner::Wait(Arguments& arguments) {
  const auto seconds = arguments.Number<double>();
  // from_chars reads "inf" and "nan" as numbers too, and a NaN is not below 0, so the sign alone
  // would let it through.
  if (!arguments.AreValid() || !std::isfinite(seconds) || seconds < 0) return ExitStatus::Usage;
  player_.Play(seconds);
  return ExitStatus::Success;
}

ExitStatus ScriptRunner::Settle(Arguments& arguments) {
  if (!arguments.AreValid()) return ExitStatus::Usage;
  player_.Settle();
  return ExitStatus::Success;
}

ExitStatus ScriptRunner::Mouse(Arguments& arguments) {
  const std::string_view action = arguments.Word();
  // Both forms have the position in the same place, so it is read before the action is checked.
  // After "move" nothing more is read, and a further word is left over, which makes AreValid
  // false.
  WindowMessage message{.id = MessageId::MouseMove, .position = arguments.Position()};
  if (action != "move") {
    const bool down = arguments.Either(action, "down", "up");
    if (arguments.Either(arguments.Word(), "left", "right")) {
      message.id = down ? MessageId::LeftButtonDown : MessageId::LeftButtonUp;
    } else {
      message.id = down ? MessageId::RightButtonDown : MessageId::RightButtonUp;
    }
  }
  if (!arguments.AreValid()) return ExitStatus::Usage;
  player_.SendInput(message);
  return ExitStatus::Success;
}

ExitStatus ScriptRunner::Wheel(Arguments& arguments) {
  const WindowMessage message{
      .id = MessageId::MouseWheel, .position = arguments.Position(), .wheelDelta = arguments.Number<int32_t>()};
  if (!arguments.AreValid()) return ExitStatus::Usage;
  player_.SendInput(message);
  return ExitStatus::Success;
}

ExitStatus ScriptRunner::Key(Arguments& arguments) {
  const bool down = arguments.Either(arguments.Word(), "down", "up");
  // The type does the range check: 256 does not fit, and from_chars takes no minus sign for an
  // unsigned type.
  const auto code = arguments.Number<uint8_t>();
  if (!arguments.AreValid()) return ExitStatus::Usage;
  player_.SendInput({.id = down ? MessageId::KeyDown : MessageId::KeyUp, .key = code});
  return ExitStatus::Success;
}

ExitStatus ScriptRunner::Pixel(Arguments& arguments) {
  const Point at = arguments.Position();
  if (!arguments.AreValid()) return ExitStatus::Usage;
  const auto frame = player_.GetFrame();
  if (!frame || !Rect::FromSize(frame->width, frame->height).Contains(at)) return ExitStatus::Usage;
  // Rows follow one another without gaps: in a frame 640 wide, "@pixel 3 2" reads entry 2 * 640 +
  // 3 = 1283. The check above keeps the index inside the frame.
  transcript_.Result(FormatText("%06X", frame->data[at.y * frame->width + at.x] & kRgbMask));
  return ExitStatus::Success;
}

ExitStatus ScriptRunner::Snapshot(Arguments& arguments) {
  const std::string path = arguments.Name();
  if (arguments.AreValid() && !NamesPngFile(path)) arguments.Expect("a name that ends in .png");
  return arguments.AreValid() ? WriteSnapshot(path) : ExitStatus::Usage;
}

ExitStatus ScriptRunner::WriteSnapshot(const std::string& path) {
  const auto frame = player_.GetFrame();
  // An empty text stands for success, so a missing frame needs a text of its own.
  const std::string error = frame ? WritePng(path, *frame, player_.GetDrawingThreads()) : "out of memory";
  if (error.empty()) return ExitStatus::Success;
  transcript_.Problem(path, "cannot write: " + error);
  return ExitStatus::Failure;
}

}  // namespace dioramix
