/*
 * Makes at most one random edit to a JSON text without building a tree. A single scan notes where
 * keys and values lie as offsets into the text, and a random choice then deletes, repeats, copies
 * or overwrites one of them. Any edit makes those offsets stale, so each call scans again.
 */
#include <algorithm>

#include "mutator.h"

namespace dioramix::fuzz {
namespace {

/// In base64: runs of ones and of zeros, infinity, the largest floats, and single digits.
constexpr std::string_view kEncodedBytes[] = {"//////", "AAAAAA", "AACAfw", "//9/fw", "//9//w",
                                              "AQAAAA", "/",      "B",      "g"};
constexpr std::string_view kNumbers[] = {"0",          "1",
                                         "2",          "3",
                                         "4",          "5",
                                         "6",          "-1",
                                         "5120",       "5121",
                                         "5122",       "5123",
                                         "5125",       "5126",
                                         "65536",      "1e38",
                                         "0.5",        "1e-40",
                                         "-1e300",     "2147483647",
                                         "4294967296", "18446744073709551615"};

/// The values of an object with their keys, and those of an array.
struct Member {
  Span key;  ///< With its colon; empty in an array.
  Span value;
};

// Inner values come before the member that holds them: {"a":1,"b":[2,3]} gives a, 2, 3 and then b
// with the value [2,3]. An empty object or array gives one member with an empty key and value.
std::vector<Member> FindMembers(std::string_view text) {
  std::vector<Member> members;
  std::vector<Member> open;
  bool quoted = false;
  for (size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    quoted ^= c == '"';
    const Member next{{at + 1, at + 1}, {at + 1, at + 1}};
    // Punctuation in a string parts nothing, so "a,b" stays one value.
    if (quoted) continue;
    if (c == '{' || c == '[') open.push_back(next);
    if (open.empty()) continue;
    if (c == ':') open.back().key.end = open.back().value.begin = at + 1;
    if (c == ',' || c == '}' || c == ']') {
      open.back().value.end = at;
      members.push_back(open.back());
      open.pop_back();
      if (c == ',') open.push_back(next);
    }
  }
  return members;
}

void ChangeEncodedBytes(Mutator& mutator, std::string& text) {
  const Span data = mutator.Pick(FindBetween(text, ";base64,", "=\""));
  const std::string_view bytes = mutator.Pick(kEncodedBytes);
  // This also ends the call when there is no base64 data, as Pick then gives an empty span. Equal
  // lengths must stop too, since Below(0) would divide by zero. With 10 characters and 6 to write,
  // the start is 0 to 3.
  if (data.end - data.begin <= bytes.size()) return;
  text.replace(data.begin + mutator.Below(data.end - data.begin - bytes.size()), bytes.size(), bytes);
}

}  // namespace

void MutateJson(Mutator& mutator, std::string& text) {
  const std::vector<Member> members = FindMembers(text);
  if (members.empty()) return;
  const Member member = mutator.Pick(members);
  const Span whole{member.key.begin, member.value.end};

  switch (mutator.Below(12)) {
    // The last member of an object or array stays, since the comma before it would be left
    // dangling.
    case 0: return text[whole.end] == ',' ? Span{whole.begin, whole.end + 1}.Replace(text, "") : void();
    case 1: return whole.Replace(text, whole.Of(text) + "," + whole.Of(text));
    case 2: return member.value.Replace(text, mutator.Pick(members).value.Of(text));
    case 3: {
      const Member other = mutator.Pick(members);
      // A member with a key fits only in an object, one without only in an array.
      if ((member.key.begin == member.key.end) != (other.key.begin == other.key.end)) return;
      return whole.Replace(text, whole.Of(text) + "," + Span{other.key.begin, other.value.end}.Of(text));
    }
    case 4:
    case 5:
    case 6: return ChangeEncodedBytes(mutator, text);
    default: {
      // By this test true, false and null count as numbers too.
      const bool isNumber = member.value.Of(text).find_first_of("\"[{") == std::string::npos;
      return isNumber ? member.value.Replace(text, mutator.Pick(kNumbers)) : void();
    }
  }
}

}  // namespace dioramix::fuzz
