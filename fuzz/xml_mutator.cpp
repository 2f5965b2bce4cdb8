/*
 * Makes one random change to a scene description by editing its text, without building a tree.
 * FindElements scans the text into elements held as offsets, MutateXml picks among them, and one
 * case of its switch makes the edit. A grammar learned once from the seed scenes offers the
 * attributes and children seen under each element name. Offsets fit only the text that was
 * scanned, so each case edits it once, after all its picks are made.
 */
#include <algorithm>
#include <map>

#include "mutator.h"

namespace dioramix::fuzz {
namespace {

struct Element {
  std::string name;
  Span whole;
  Span attributes;  ///< Up to the ">" or "/>" of the start tag.

  // Only an element without an end tag stops right after its "/>": in <a b="1"/> the attributes
  // end at 8 and the whole at 10.
  bool IsEmpty() const { return whole.end == attributes.end + 2; }
};

/// Those that are closed, in the order of their ends: the root is the last.
std::vector<Element> FindElements(std::string_view text) {
  std::vector<Element> elements;
  std::vector<Element> open;
  for (const Span tag : FindBetween(text, "<", ">")) {
    if (text[tag.begin] == '?' || text[tag.begin] == '!') continue;
    if (text[tag.begin] != '/') {
      const Span name{tag.begin, text.find_first_of(" \n/>", tag.begin)};
      // An element that closes itself is complete at once. Any other waits in `open`, its `whole`
      // covering just the start tag until an end tag extends it.
      const bool empty = text[tag.end - 1] == '/';
      (empty ? elements : open).push_back({name.Of(text), {tag.begin - 1, tag.end + 1}, {name.end, tag.end - empty}});
    } else if (!open.empty()) {
      // The end tag closes the innermost open element whatever its name, so mismatched names still
      // give properly nested spans.
      open.back().whole.end = tag.end + 1;
      elements.push_back(open.back());
      open.pop_back();
    }
  }
  return elements;
}

struct Attribute {
  std::string name;
  std::string value;
  Span whole;
};

std::vector<Attribute> FindAttributes(std::string_view text, const Element& element) {
  std::vector<Attribute> attributes;
  for (size_t at = element.attributes.begin;;) {
    const Span name{text.find_first_not_of(" \n", at), text.find("=\"", at)};
    // The searches run on past this tag into later elements, or give npos, so an end outside the
    // attributes means that there are no more.
    if (name.end >= element.attributes.end) return attributes;
    const Span value{name.end + 2, text.find('"', name.end + 2)};
    if (value.end >= element.attributes.end) return attributes;
    // The span starts at the blank before the name, so removing an attribute takes its blank
    // along, and SetAttribute writes one back.
    attributes.push_back({name.Of(text), value.Of(text), {at, value.end + 1}});
    at = value.end + 1;
  }
}

/// What the seeds show of the language. All are by the name of an element.
struct Grammar {
  std::map<std::string, std::vector<std::string>> children;
  std::map<std::string, std::vector<Attribute>> attributes;

  void Learn(std::string_view text) {
    const std::vector<Element> elements = FindElements(text);
    // Elements come in the order of their ends, so the first later one that also begins earlier is
    // the innermost parent. In <a><b/><c/></a> the order is b, c, a: for b, c is passed over since
    // it begins later, and a is found.
    for (auto element = elements.begin(); element != elements.end(); ++element) {
      for (const Attribute& attribute : FindAttributes(text, *element)) attributes[element->name].push_back(attribute);
      const auto parent =
          std::find_if(element, elements.end(), [&](const Element& e) { return e.whole.begin < element->whole.begin; });
      if (parent != elements.end()) children[parent->name].push_back(element->whole.Of(text));
    }
  }
};

Grammar LearnFromSeeds() {
  Grammar grammar;
  for (const std::string& seed : ReadSeeds("scene")) grammar.Learn(seed);
  return grammar;
}

void SetAttribute(std::string& text, const Element& element, const std::string& name, const std::string& value) {
  // An empty span at the end of the attributes, so a name that is not there yet is appended rather
  // than replaced.
  Span place{element.attributes.end, element.attributes.end};
  for (const Attribute& attribute : FindAttributes(text, element)) {
    if (attribute.name == name) place = attribute.whole;
  }
  if (!name.empty()) place.Replace(text, " " + name + "=\"" + value + "\"");
}

void AddChild(Mutator& mutator, std::string& text, const Element& parent, const std::string& child) {
  if (parent.IsEmpty()) {
    // Opens up the "/>": <a/> given <b/> becomes <a><b/></a>.
    Span{parent.attributes.end, parent.whole.end}.Replace(text, ">" + child + "</" + parent.name + ">");
  } else {
    // Either just past the ">" of the start tag, as the first child, or before the "<" of the end
    // tag, as the last.
    text.insert(mutator.OneIn(4) ? parent.attributes.end + 1 : text.rfind('<', parent.whole.end - 1), child);
  }
}

/// Gives the attributes of `element` that refer to objects one of the objects of `scene`.
std::string Adapted(Mutator& mutator, std::string element, std::string_view scene) {
  for (const std::string_view opening : {" Target=\"", "<Target Name=\""}) {
    const Span path = mutator.Pick(FindBetween(element, opening, ":\""));
    // A span that was found lies behind its opening text, so an end of 0 can only mean that there
    // was none.
    if (path.end != 0 && mutator.OneIn(2)) path.Replace(element, mutator.ObjectPath(scene));
  }
  return element;
}

}  // namespace

void MutateXml(Mutator& mutator, std::string& text) {
  // Not const, because looking up a name that the seeds lack adds an empty entry.
  static Grammar grammar = LearnFromSeeds();
  const std::vector<Element> elements = FindElements(text);
  if (elements.empty()) {
    text = "<KLRScene Version=\"308\"/>";
    return;
  }

  const Element element = mutator.Pick(elements);
  const Element other = mutator.Pick(elements);
  const Element& root = elements.back();
  const Attribute own = mutator.Pick(FindAttributes(text, element));
  const Attribute usual = mutator.Pick(grammar.attributes[element.name]);
  const auto usualChild = [&](const std::string& parent) {
    return Adapted(mutator, mutator.Pick(grammar.children[parent]), text);
  };

  switch (mutator.Below(20)) {
    case 0:
    // The root stays, since removing it would take the whole scene with it.
    case 1: return element.whole.begin == root.whole.begin ? void() : element.whole.Replace(text, "");
    // The child is copied out before the edit, so an element can even be put inside itself.
    case 2: return AddChild(mutator, text, other, element.whole.Of(text));
    case 3: return AddChild(mutator, text, root, element.whole.Of(text));
    case 4: return AddChild(mutator, text, element, usualChild(element.name));
    case 5: return AddChild(mutator, text, root, usualChild("KLRScene"));
    case 6: return AddChild(mutator, text, element, usualChild("KLRScene"));
    case 7:
      return AddChild(mutator, text, element,
                      "<KLRProperty Name=\"" + mutator.PropertyId() + "\" Data=\"" + mutator.Value(text) + "\"/>");
    case 8: return own.whole.Replace(text, "");
    case 9: return SetAttribute(text, element, own.name, mutator.Value(text));
    case 10: return SetAttribute(text, element, own.name, mutator.Pick(FindAttributes(text, other)).value);
    case 11:
    case 12: return SetAttribute(text, element, usual.name, usual.value);
    case 13: return SetAttribute(text, element, usual.name, mutator.Value(text));
    case 14: return SetAttribute(text, element, mutator.Word(), mutator.Value(text));
    case 15: {
      const Span id = mutator.Pick(FindBetween(text, mutator.OneIn(2) ? "::" : " Property=\"", "\",)"));
      return id.end == 0 ? void() : id.Replace(text, mutator.PropertyId());
    }
    default: return mutator.ChangeNumber(text);
  }
}

}  // namespace dioramix::fuzz
