/*
 * Supplies the random words, numbers, paths and values that the mutators of the single formats put
 * into a text, and the loop that runs such a mutator on a fuzzer input. All choices draw on the
 * one generator that MutateInput seeds, so its own changes can be repeated from the same seed and
 * input. The word lists are read from disk at first use and then kept.
 */
#include "mutator.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "sandbox.h"

namespace dioramix::fuzz {
namespace {

// 0 and 1 stand here twice, so each is picked twice as often as the others.
constexpr std::string_view kOrdinaryNumbers[] = {"0", "1", "2",   "3",    "4",    "5",    "7",  "9",  "17",
                                                 "0", "1", "0.5", "0.01", "0.99", "-0.5", "-1", "-2", "90"};
constexpr std::string_view kHostileNumbers[] = {
    "255",        "256",         "300",        "-1000",       "8192",       "32768", "65535", "65536", "1000000",
    "2147483647", "-2147483648", "2147483648", "-2147483647", "4294967295", "1e10",  "-1e10", "1e19",  "3e38",
    "-3e38",      "1e39",        "-1e39",      "1e-7",        "1e-20",      "1e-45", "-0",    "nan",   "inf"};
constexpr std::string_view kTypeHints[] = {"(klr_real) ", "(klr_int) ",  "(klr_3dpt) ", "(klr_unkn) ",
                                           "(klr_mx34) ", "(klr_pixb) ", "(klr_str) ",  "(klr_bool) "};
constexpr std::string_view kRoots[] = {"KLRScene", "KLRCamera",   "KLRRootObject", "KLREvent",        "KLRThat",
                                       "KLRThis",  "KLRPanorama", "BackBuffer",    "KLRBaseComponent"};
constexpr std::string_view kKinds[] = {"KLRInstance", "KLRGeometry",   "KLRMaterial", "KLRTexture",
                                       "KLRTimeElem", "KLRInteractor", "LayerData",   "KLRDiffTexture"};
constexpr std::string_view kFiles[] = {"model.gltf", "picture.jpg", "beep.wav", "part.klx", "part.klz", "scene.klx"};

/// Of a given length, or of any for 0.
std::vector<std::string> ReadWords(size_t length) {
  std::vector<std::string> words;
  std::ifstream dictionary(DIORAMIX_FUZZ_FOLDER "/words.dict");
  // Reading stops at white space, so an entry must be one quoted token without blanks. The 2
  // stands for the quotes: length 4 takes tokens of 6 characters. Without the file the list is
  // empty, and Pick then gives an empty string.
  for (std::string quoted; dictionary >> quoted;) {
    if (length == 0 || quoted.size() == length + 2) words.push_back(quoted.substr(1, quoted.size() - 2));
  }
  return words;
}

std::vector<Span> FindNumbers(std::string_view text) {
  constexpr std::string_view kSeparators = " \n\"[,:>";
  std::vector<Span> numbers;
  // Starts at 1 because the character before a number decides whether it counts; one at the very
  // start is passed over. In size="0.5 -1" name="ball2" this finds 0.5 and -1, but not the 2,
  // which follows a letter.
  for (size_t at = 1; (at = text.find_first_of("-0123456789", at)) != text.npos;) {
    const size_t end = std::min(text.find_first_not_of("-0123456789.e", at), text.size());
    if (kSeparators.find(text[at - 1]) != text.npos) numbers.push_back({at, end});
    at = end;
  }
  return numbers;
}

}  // namespace

std::vector<Span> FindBetween(std::string_view text, std::string_view opening, std::string_view closing) {
  std::vector<Span> spans;
  for (size_t at = 0; (at = text.find(opening, at)) != text.npos;) {
    // The search goes on from here, not from the closing character, and an opening that is never
    // closed gives no span.
    at += opening.size();
    if (const size_t end = text.find_first_of(closing, at); end != text.npos) spans.push_back({at, end});
  }
  return spans;
}

std::string ReadFile(const std::string& path) {
  std::ostringstream contents;
  // A file that cannot be opened gives an empty string, just as an empty file does.
  contents << std::ifstream(path, std::ios::binary).rdbuf();
  return contents.str();
}

std::vector<std::string> ReadSeeds(std::string_view target) {
  std::vector<std::string> seeds;
  std::ifstream list(DIORAMIX_FUZZ_FOLDER "/" + std::string(target) + ".seeds");
  // Only commas part the paths, so a space or line break in the list becomes part of a path.
  for (std::string path; std::getline(list, path, ',');) seeds.push_back(ReadFile(path));
  return seeds;
}

std::string Mutator::Word() {
  static const std::vector<std::string> words = ReadWords(0);
  return Pick(words);
}

std::string Mutator::PropertyId() {
  static const std::vector<std::string> ids = ReadWords(4);
  return Pick(ids);
}

std::string Mutator::Number() { return std::string(OneIn(2) ? Pick(kOrdinaryNumbers) : Pick(kHostileNumbers)); }

std::string Mutator::ObjectPath(std::string_view scene) {
  const std::string name = Pick(FindBetween(scene, " Name=\"", "\"")).Of(scene);
  const std::string kind(Pick(kKinds));
  // Half of the results are a bare name, which is empty if the scene names nothing. Cases 3 and 4
  // extend another path, so paths can nest, as in ball.KLRGeometry.KLRMaterial; only 2 in 10 go
  // deeper, so it soon ends.
  switch (Below(10)) {
    case 0: return std::string(Pick(kRoots));
    case 1: return kind + "." + name;
    case 2: return kind + "[" + Number() + "]";
    case 3: return ObjectPath(scene) + "." + kind;
    case 4: return ObjectPath(scene) + (OneIn(2) ? "." : "*") + name;
    default: return name;
  }
}

std::string Mutator::Value(std::string_view scene) {
  switch (Below(12)) {
    case 0: return Word();
    case 1: return std::string(Pick(kFiles));
    case 2: return std::string(Pick(kTypeHints)) + Value(scene);
    case 3: return ObjectPath(scene) + "::" + PropertyId();
    // From 0 to 3 * 199 = 597 characters, and empty at least one time in four.
    case 4: return std::string(Below(4) * Below(200), 'W');
    case 5:
    case 6: return ObjectPath(scene);
    case 7:
    case 8: return Number() + " " + Number() + " " + Number() + " " + Number();
    default: return Number();
  }
}

void Mutator::ChangeNumber(std::string& text) {
  if (const std::vector<Span> numbers = FindNumbers(text); !numbers.empty()) Pick(numbers).Replace(text, Number());
}

size_t MutateInput(uint8_t* data, size_t size, size_t maxSize, uint32_t seed, void (*mutate)(Mutator&, std::string&)) {
  Mutator mutator(seed);
  if (mutator.OneIn(16)) return LLVMFuzzerMutate(data, size, maxSize);

  // Runs are slow beside changes, so each run tries several.
  std::string text(AsText(data, size));
  for (size_t count = 1 + mutator.Below(6); count > 0; --count) {
    std::string changed = text;
    mutate(mutator, changed);
    // A change that grows too long is dropped, and the next one starts from the last text that
    // fitted. This keeps the copy below within the maxSize bytes of the buffer, given that the
    // input fitted.
    if (changed.size() <= maxSize) text = std::move(changed);
  }
  std::copy(text.begin(), text.end(), data);
  return text.size();
}

}  // namespace dioramix::fuzz
