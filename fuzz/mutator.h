#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace dioramix::fuzz {

/// A part of a text: from `begin` up to but not including `end`.
struct Span {
  size_t begin = 0;
  size_t end = 0;

  std::string Of(std::string_view text) const { return std::string(text.substr(begin, end - begin)); }
  void Replace(std::string& text, std::string_view with) const { text.replace(begin, end - begin, with); }
};

/// What stands between each `opening` and the next of the `closing` characters.
std::vector<Span> FindBetween(std::string_view text, std::string_view opening, std::string_view closing);

std::string ReadFile(const std::string& path);

/// The contents of the seeds of a target.
std::vector<std::string> ReadSeeds(std::string_view target);

/// Random choices, and the changes that all formats have in common.
class Mutator {
 public:
  explicit Mutator(uint32_t seed) : random_(seed) {}

  size_t Below(size_t count) { return random_() % count; }
  bool OneIn(size_t count) { return Below(count) == 0; }

  /// An empty value if there is nothing to pick.
  template <class Range>
  auto Pick(const Range& range) -> std::decay_t<decltype(range[0])> {
    if (std::empty(range)) return {};
    return range[Below(std::size(range))];
  }

  /// From the dictionary.
  std::string Word();
  std::string PropertyId();

  /// Ordinary, on the edge of a range, or far beyond it.
  std::string Number();

  /// A text for an attribute or a property. It may refer to what the XML of `scene` names.
  std::string Value(std::string_view scene);
  std::string ObjectPath(std::string_view scene);

  void ChangeNumber(std::string& text);

 private:
  std::minstd_rand random_;
};

// Each makes one change that keeps the text well formed.
void MutateXml(Mutator& mutator, std::string& text);
void MutateJson(Mutator& mutator, std::string& text);
void MutateScript(Mutator& mutator, std::string& text);

/// The body of LLVMFuzzerCustomMutator: a few changes by `mutate`, or now and then libFuzzer's own to the bytes.
size_t MutateInput(uint8_t* data, size_t size, size_t maxSize, uint32_t seed, void (*mutate)(Mutator&, std::string&));

}  // namespace dioramix::fuzz

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);
