/*
 * Tests the XML tree and the number parsing beneath it. Parsing appends a named tree to the
 * document's root, so one document can hold several results side by side. The tests cover text
 * pieces, errors, limits, attributes and the editing of nodes, and ChildNames checks the sibling
 * and parent links along the way. Messages are read from the captured standard error.
 */
#include "loader/xml/xml_document.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <tuple>
#include <vector>

#include "loader/xml/xml_number.h"

namespace dioramix {
namespace {

using Names = std::vector<std::string_view>;

/// Also checks that the links agree in both directions.
Names ChildNames(const KLRXmlNode& parent) {
  // The names are views and not copies, so the nodes must outlive the comparison.
  Names names;
  const KLRXmlNode* previous = nullptr;
  for (const KLRXmlNode* child = parent.GetFirstChild(); child; previous = child, child = child->GetNextSibling()) {
    EXPECT_EQ(child->GetPrevSibling(), previous);
    EXPECT_EQ(child->GetParent(), &parent);
    names.push_back(child->GetName());
  }
  EXPECT_EQ(parent.GetLastChild(), previous);
  return names;
}

class XmlDocumentTest : public testing::Test {
 protected:
  /// The last node at the top level of `text`.
  KLRXmlNode& Parse(std::string_view text, XmlWhitespace whitespace = XmlWhitespace::Keep) {
    EXPECT_TRUE(document.Parse(text, "Tree", {.whitespace = whitespace}));
    // The last child of the root is the tree just parsed, even when earlier trees are present; its
    // own last child is the last node of the text.
    return *document.GetRoot().GetLastChild()->GetLastChild();
  }

  /// The message box that parsing `text` ends in.
  std::string ErrorOf(std::string_view text, const XmlParseOptions& options = {}) {
    // Capturing starts before the parse, because the message is written during it, and the capture
    // must be fetched to end it.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(document.Parse(text, "Tree", options));
    return testing::internal::GetCapturedStderr();
  }

  KLRXmlDocument document;
};

TEST_F(XmlDocumentTest, TextStaysRawAndInPieces) {
  constexpr std::string_view kText = "<a>1 2\n  3<!--c-->&amp;<b/>\n</a>";
  const KLRXmlNode& a = Parse(kText);
  // A text is split at line ends, and the break is a node of its own. Comments keep their marks,
  // and &amp; is not decoded.
  EXPECT_EQ(ChildNames(a), (Names{"1 2", "\n", "  3", "<!--c-->", "&amp;", "b", "\n"}));
  EXPECT_EQ(a.GetLineNumber(), 1u);
  EXPECT_EQ(a.GetLastChild()->GetPrevSibling()->GetLineNumber(), 2u);

  // Dropping removes '  3' too, which is more than white space.
  EXPECT_EQ(ChildNames(Parse(kText, XmlWhitespace::Drop)), (Names{"1 2", "<!--c-->", "&amp;", "b"}));
  // The second parse added a tree and left the first in place.
  EXPECT_EQ(ChildNames(document.GetRoot()), (Names{"Tree", "Tree"}));
}

TEST_F(XmlDocumentTest, TheLinesOfALongTextStayWhole) {
  constexpr uint32_t kLineCount = 20'000;
  std::string text = "<a>";
  for (uint32_t i = 0; i < kLineCount; ++i) text += "1 2 3 4 5\r\n";
  const KLRXmlNode& a = Parse(text + "<b/></a>");
  // A line gives one node for its text and one for its break, and \r\n is a single break. A line
  // cut where the parser hands over its text in parts would raise the count above 40001.
  EXPECT_EQ(a.GetChildCount(), 2 * kLineCount + 1);
  EXPECT_EQ(a.GetLastChild()->GetLineNumber(), kLineCount + 1);
}

TEST_F(XmlDocumentTest, ExternalEntitiesAreNotRead) {
  // The reference stays in the tree as it was written, and the file that it names is not opened.
  EXPECT_EQ(ChildNames(Parse(R"(<!DOCTYPE a [<!ENTITY e SYSTEM "/etc/passwd">]><a>&e;</a>)")), Names{"&e;"});
}

TEST_F(XmlDocumentTest, SyntaxErrorIsShownAndKeepsWhatWasBuilt) {
  EXPECT_NE(ErrorOf("<a>\n<b></a>").find("Parse Error: mismatched tag at line 2"), std::string::npos);
  // The first tree is the one of the faulty text, and it holds the element that was open when the
  // error came.
  EXPECT_EQ(ChildNames(*document.GetRoot().GetFirstChild()), Names{"a"});
  EXPECT_NE(ErrorOf("").find("no element found"), std::string::npos);
}

TEST_F(XmlDocumentTest, ATextInPiecesIsAskedOnlyForWhatItNeeds) {
  const auto parseInPieces = [&](std::vector<std::optional<std::string_view>> pieces) {
    size_t asked = 0;
    testing::internal::CaptureStderr();
    // at() throws when more pieces are asked for than the list holds. An empty piece ends the
    // text, and a missing one stands for a failure to read.
    const bool parsed = document.Parse([&] { return pieces.at(asked++); }, "Pieces");
    return std::tuple(parsed, asked, testing::internal::GetCapturedStderr());
  };
  // A tag may span two pieces, and what follows a syntax error or a failure to read is never asked for.
  EXPECT_EQ(parseInPieces({"<a><b", "/></a>", ""}), std::tuple(true, 3u, ""));
  EXPECT_EQ(ChildNames(*document.GetRoot().GetLastChild()->GetFirstChild()), Names{"b"});
  const auto [parsed, asked, shown] = parseInPieces({"\n\xFF<a>", "</a>", ""});
  EXPECT_EQ(std::tuple(parsed, asked), std::tuple(false, 1u));
  EXPECT_NE(shown.find("not well-formed (invalid token) at line 2"), std::string::npos);
  // A failed read ends the parse without a message of its own.
  EXPECT_EQ(parseInPieces({"<a>", std::nullopt, "</a>", ""}), std::tuple(false, 2u, ""));
}

TEST_F(XmlDocumentTest, NestingAndSizeAreLimited) {
  std::string text = "<a/>";
  // The text starts with one level and the loop adds kMaxDepth - 1, which is exactly the permitted
  // depth. One more level is refused below.
  for (int depth = 1; depth < KLRXmlDocument::kMaxDepth; ++depth) text = "<a>" + text + "</a>";
  Parse(text);
  EXPECT_NE(ErrorOf("<a>" + text + "</a>").find("nested too deeply at line 1"), std::string::npos);
  EXPECT_NE(ErrorOf("<a>\n<b/>\n<c/>\n</a>", {.maxNodes = 4}).find("too large at line 3"), std::string::npos);
}

TEST_F(XmlDocumentTest, AttributesTellMissingFromEmpty) {
  const KLRXmlNode& a = Parse(R"(<a Size="12px" Empty="" Text="&lt;&#233;"/>)");
  // A number is read from the start of the value, and the unit behind it is ignored.
  EXPECT_EQ(a.GetIntAttribute("Size"), 12);
  // Entities are decoded in attributes, unlike in text.
  EXPECT_EQ(a.GetAttribute("Text"), "<é");
  EXPECT_EQ(a.GetAttributeText("size"), std::nullopt);
  EXPECT_EQ(a.GetAttributeText("Empty"), "");
  // An empty attribute exists but holds no number, so this result alone does not tell it from a
  // missing one.
  EXPECT_EQ(a.GetFloatAttribute("Empty"), std::nullopt);
  EXPECT_EQ(a.GetAttributeCount(), 3u);
  EXPECT_EQ(a.GetAttributeName(1), "Empty");
  // Index 3 is one past the last attribute; the access yields a fixed text, or 0 as a number.
  EXPECT_EQ(a.GetAttributeValue(3), "ErrorStr");
  EXPECT_EQ(a.GetIntAttributeAt(3), 0);
}

TEST_F(XmlDocumentTest, ChangingOneAttributeOrTheNameKeepsTheRest) {
  KLRXmlNode& a = Parse(R"(<a x="1" y="2"/>)");
  a.SetFloatAttribute("x", 0.123456f);
  a.SetFloatAttribute("z", 3);
  a.SetName("a-much-longer-name");
  // The new value comes from the node's own storage, so adding an attribute must not lose the
  // source before it is copied.
  a.SetAttribute("w", a.GetAttribute("x"));

  std::string all(a.GetName());
  // data() is read as a C string, so a name or value without a terminating zero would show up as
  // extra text.
  for (const auto [name, value] : a.GetAttributes()) all += std::string(" ") + name.data() + "=" + value.data();
  EXPECT_EQ(all, "a-much-longer-name x=0.12346 y=2 z=3 w=0.12346");
}

TEST(XmlNumberTest, ReadsTheLeadingDecimalNumber) {
  constexpr float kLargest = std::numeric_limits<float>::max();
  // The integer stops at the point or the exponent, so ' +2.5e1x' gives 2 as an integer and 25 as
  // a real. Values out of range are held at the limit: 1e999 at the largest float, -99999999999 at
  // INT32_MIN. Words such as nan and -inf are no numbers and give 0.
  const struct {
    std::string_view text;
    int32_t whole;
    float real;
  } kCases[] = {{" +2.5e1x", 2, 25},
                {"-.5", 0, -0.5f},
                {"1,5", 1, 1},
                {"--1", 0, 0},
                {"nan", 0, 0},
                {"-inf", 0, 0},
                {"0x10", 0, 0},
                {"3e", 3, 3},
                {"1e999", 1, kLargest},
                {"1e-999", 1, 0},
                {"-99999999999", INT32_MIN, -99999999999.0f}};
  for (const auto& c : kCases) {
    EXPECT_EQ(LeadingInt(c.text), c.whole) << c.text;
    EXPECT_EQ(LeadingFloat(c.text), c.real) << c.text;
  }
}

TEST(XmlNumberTest, ListsTakeOneNumberAfterAnother) {
  // A sign starts a new number without a separator, so 1.5-2 is two numbers. The final ' .x' has
  // no digit.
  std::string_view text = " 1.5-2\t5.e1 .x";
  std::vector<float> reals;
  while (const std::optional<float> real = TakeFloat(text)) reals.push_back(*real);
  EXPECT_EQ(reals, (std::vector<float>{1.5f, -2, 50}));
  // A failed attempt consumes nothing, not even the blank before the point.
  EXPECT_EQ(text, " .x");

  text = "+7 -0 8e1";
  std::vector<int32_t> whole;
  while (const std::optional<int32_t> number = TakeInt(text)) whole.push_back(*number);
  EXPECT_EQ(whole, (std::vector<int32_t>{7, 0, 8}));
  // Whole numbers know no exponent: 8 is taken from 8e1 and the rest stays.
  EXPECT_EQ(text, "e1");
}

TEST_F(XmlDocumentTest, SwapsAnyTwoSiblings) {
  // The sixteen pairs include a node with itself, the first and last child, and neighbours in both
  // orders. Neighbours link to each other, which makes them the delicate case.
  for (size_t i = 0; i < 4; ++i) {
    for (size_t j = 0; j < 4; ++j) {
      // A fresh tree for each pair keeps one swap from changing the start of the next.
      KLRXmlNode& parent = Parse("<p><a/><b/><c/><d/></p>");
      std::vector<KLRXmlNode*> nodes;
      for (KLRXmlNode* node = parent.GetFirstChild(); node; node = node->GetNextSibling()) nodes.push_back(node);
      Names expected{"a", "b", "c", "d"};
      std::swap(expected[i], expected[j]);
      EXPECT_TRUE(nodes[i]->SwapWithSibling(*nodes[j]));
      EXPECT_EQ(ChildNames(parent), expected);
    }
  }
}

TEST_F(XmlDocumentTest, InsertsMovesAndDetaches) {
  KLRXmlNode& parent = Parse("<p><a/><b><c/></b></p>");
  KLRXmlNode& b = *parent.GetLastChild();
  KLRXmlNode& x = KLRXmlNode::CreateNode(parent, "x", XmlNodeType::Element, 1);
  // An index beyond the end appends: after a, x and b the new node gets index 3 and not 7.
  EXPECT_EQ(KLRXmlNode::CreateNode(parent, "y", XmlNodeType::Element, 7).GetIndex(), 3u);
  EXPECT_EQ(ChildNames(parent), (Names{"a", "x", "b", "y"}));

  EXPECT_TRUE(b.MoveToFirst());
  // The node is first already, so nothing moves and the call returns false.
  EXPECT_FALSE(b.MoveToFirst());
  EXPECT_TRUE(x.MoveToLast());
  EXPECT_EQ(ChildNames(parent), (Names{"b", "a", "y", "x"}));

  // A node cannot go below its own child, as it would then be cut off from the tree in a circle.
  EXPECT_FALSE(b.MoveTo(*b.GetFirstChild()));
  EXPECT_TRUE(x.MoveTo(b));
  // Detaching passes ownership to the caller. The node lives on with its children after the former
  // parent is deleted two lines below, from where on that reference must not be used.
  const std::unique_ptr<KLRXmlNode> kept = b.Detach();
  EXPECT_EQ(ChildNames(parent), (Names{"a", "y"}));
  EXPECT_TRUE(parent.DetachAndDelete());
  // The clone lasts until the end of the comparison, which the views on its names need.
  EXPECT_EQ(ChildNames(*kept->Clone()), (Names{"c", "x"}));
  // Without a parent there is nothing to detach from, so the node is not deleted and the pointer
  // still owns it.
  EXPECT_FALSE(kept->DetachAndDelete());
}

TEST_F(XmlDocumentTest, WalksInDocumentOrderBothWays) {
  const KLRXmlNode& top = Parse("<p><a><b><c/></b></a><d/></p>");
  std::string walk;
  int32_t depth = 0;
  // The first argument bounds the walk to the subtree of top. The depth is kept by the calls,
  // rising by one into a child and falling from c at 3 to d at 1.
  for (const KLRXmlNode* node = &top; node; node = node->NextInDocument(&top, &depth)) {
    walk += std::string(node->GetName()) + std::to_string(depth);
  }
  EXPECT_EQ(walk, "p0a1b2c3d1");
  // Going back from d leads to the deepest last node below its previous sibling, not to that
  // sibling itself.
  EXPECT_EQ(top.GetLastChild()->PreviousInDocument()->GetName(), "c");
}

}  // namespace
}  // namespace dioramix
