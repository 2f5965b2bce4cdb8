/*
 * Makes one random change to a player script: it drops a line, adds one taken from the seeds, or
 * rewrites one. MutateScript picks the place as offsets into the text, while MutateLine works on a
 * copy of the line, so the offsets hold until the single Replace.
 */
#include <algorithm>

#include "mutator.h"

namespace dioramix::fuzz {
namespace {

/// Empty lines and a last one without an end are left out.
std::vector<Span> FindLines(std::string_view text) {
  std::vector<Span> lines;
  for (size_t at = 0, end; (end = text.find('\n', at)) != text.npos; at = end + 1) {
    if (end > at) lines.push_back({at, end});
  }
  return lines;
}

/// Replaces what follows a "(" or a ",".
void ChangeArgument(Mutator& mutator, std::string& line, std::string_view opening, const std::string& argument) {
  const std::vector<Span> arguments = FindBetween(line, opening, ",)");
  if (!arguments.empty()) arguments[mutator.OneIn(4) ? 0 : arguments.size() - 1].Replace(line, argument);
}

void MutateLine(Mutator& mutator, std::string& line) {
  static const std::string stage = ReadFile(DIORAMIX_SOURCE_FOLDER "/fuzz/assets/stage.klx");
  if (line.starts_with("<")) {
    MutateXml(mutator, line);
    // A script runs line by line, so line breaks that come with the new markup would split the
    // command.
    return std::replace(line.begin(), line.end(), '\n', ' ');
  }
  switch (line.starts_with('@') ? 0 : mutator.Below(6)) {
    case 0:
    case 1:
    case 2: return mutator.ChangeNumber(line);
    case 3: return ChangeArgument(mutator, line, "(", mutator.ObjectPath(stage));
    case 4: return ChangeArgument(mutator, line, ",", mutator.Value(stage));
    default:
      line = "SetProperty(" + mutator.ObjectPath(stage) + "," + mutator.PropertyId() + "," + mutator.Value(stage) + ")";
  }
}

}  // namespace

void MutateScript(Mutator& mutator, std::string& text) {
  static const std::vector<std::string> seeds = ReadSeeds("commands");
  const Span place = mutator.Pick(FindLines(text));
  // The line break stays behind as an empty line, which FindLines skips.
  if (mutator.OneIn(5)) return place.Replace(text, "");

  const bool adds = mutator.OneIn(2);
  const std::string seed = mutator.Pick(seeds);
  std::string line = adds ? mutator.Pick(FindLines(seed)).Of(seed) : place.Of(text);
  if (!adds || !mutator.OneIn(3)) MutateLine(mutator, line);
  // An added line goes before the picked one: "x" added at "b" turns "a\nb\n" into "a\nx\nb\n".
  place.Replace(text, adds ? line + "\n" + place.Of(text) : line);
}

}  // namespace dioramix::fuzz
