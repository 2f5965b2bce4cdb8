/*
 * Parses short documents, writes them back through SaveToBuffer, SaveToFile or
 * XmlWriter::WriteSubtree, and compares the result as text, with its line ends and spacing. The
 * fixture's one document keeps the trees of a whole test, and the nodes that Parse returns point
 * into it. The cases go from the formats and escaping to added nodes, files and parameters.
 */
#include "loader/xml/xml_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "loader/xml/xml_document.h"

namespace dioramix {
namespace {

class XmlWriterTest : public testing::Test {
 protected:
  // A further call appends its tree to the document's root, so a node from an earlier call stays
  // usable. WhatIsWrittenReadsAgain relies on this when it saves the first tree twice.
  KLRXmlNode& Parse(std::string_view text) {
    EXPECT_TRUE(document.Parse(text, "Tree"));
    return *document.GetRoot().GetLastChild();
  }

  std::string Save(const KLRXmlNode& node, XmlFormat format) {
    std::string text;
    EXPECT_TRUE(document.SaveToBuffer(node, format, text));
    return text;
  }

  KLRXmlDocument document;
};

TEST_F(XmlWriterTest, WritesEveryFormat) {
  const KLRXmlNode& top = Parse("<a> <b x='1' y='2'/><c>t</c></a>");
  const std::string declaration = "<?xml version=\"1.0\"?>\r\n";
  const std::string plain = R"(<a> <b x="1"  y="2" /><c>t</c></a>)";
  // Attributes stand two spaces apart because one is written before and one after each. The space
  // between <a> and <b> is a text node of its own: Flat gives it a line, while FlatCompact and
  // Pretty drop it.
  const std::pair<XmlFormat, std::string> kCases[] = {
      {XmlFormat::Plain, declaration + plain},
      {XmlFormat{6}, declaration + plain},
      {XmlFormat::Fragment, plain},
      {XmlFormat::Flat, "Tree\r\na\r\n\t \r\n\tb x=\"1\"  y=\"2\" \r\n\tc\r\n\t\tt\r\n"},
      {XmlFormat::FlatCompact, "Tree\r\na\r\n\tb x=\"1\"  y=\"2\" \r\n\tc\r\n\t\tt\r\n"},
      {XmlFormat::Pretty, declaration + "<a>\r\n\t<b x=\"1\"  y=\"2\" />\r\n\r\n\t<c>\r\n\t\tt\r\n\t</c>\r\n</a>\r\n"},
      {XmlFormat::AttributesAsElements, "<a> <b><x>1</x><y>2</y></b><c>t</c></a>"},
  };
  for (const auto& [format, expected] : kCases) EXPECT_EQ(Save(top, format), expected);
}

TEST_F(XmlWriterTest, WhatIsWrittenReadsAgain) {
  // The &#10; has to be written as a reference again, because an XML parser reads a raw line break
  // in an attribute as a space.
  const KLRXmlNode& top = Parse("<?xml version='1.0'?><a x='&lt;&amp;\"&#10;'>&amp;<!--c--></a>");
  for (XmlFormat format : {XmlFormat::Plain, XmlFormat::Pretty}) {
    // The declaration is a child too and precedes the element, so it has to be stepped over.
    const KLRXmlNode* a = Parse(Save(top, format)).GetFirstChild();
    while (!a->IsElement()) a = a->GetNextSibling();
    EXPECT_EQ(a->GetAttribute("x"), "<&\"\n");
  }
  EXPECT_TRUE(Save(top, XmlFormat::AttributesAsElements).ends_with("<a><x>&lt;&amp;&quot;&#10;</x>&amp;<!--c--></a>"));
}

TEST_F(XmlWriterTest, BracketsARunOfAddedNodes) {
  const KLRXmlNode& top = Parse("<a><b/><c/></a>");
  KLRXmlNode::CreateNode(*top.GetFirstChild(), "x", XmlNodeType::Element, 1);
  // Positions count the children of <a>: x goes in at 1, between b and c, and y at 2, behind x.
  // Both share one pair of comments, and z, inside y, gets none of its own.
  KLRXmlNode& y = KLRXmlNode::CreateNode(*top.GetFirstChild(), "y", XmlNodeType::Element, 2);
  KLRXmlNode::CreateNode(y, "z", XmlNodeType::Element);
  EXPECT_EQ(Save(top, XmlFormat::Fragment),
            "<a><b/><!-- BEGIN This Section added by Dioramix -->\r\n"
            "\t<x/>\r\n\t<y>\r\n\t\t<z/>\r\n\t</y>\r\n"
            "<!-- END This Section added by Dioramix -->\r\n<c/></a>");
}

TEST_F(XmlWriterTest, FileFragmentsAreIndentedAndFailuresReported) {
  const KLRXmlNode& top = Parse("<a><b/></a>");
  const std::string path = testing::TempDir() + "xml_writer_test.xml";
  // Fragment is indented when it goes to a file, unlike the same format in a buffer.
  ASSERT_TRUE(document.SaveToFile(path, top, XmlFormat::Fragment));
  std::ifstream file(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "<a>\r\n\t<b/>\r\n\r\n</a>\r\n");
  std::remove(path.c_str());

  // This device can be opened but refuses the bytes, so the failure appears only on writing. The
  // path below fails on opening.
  EXPECT_FALSE(document.SaveToFile("/dev/full", top, XmlFormat::Plain));
  EXPECT_FALSE(document.SaveToFile(path + "/below-nothing", top, XmlFormat::Plain));
}

TEST_F(XmlWriterTest, SubtreeTakesParametersButNoMarkupFromThem) {
  const KLRXmlNode& top = Parse("<load>text<a v='Speed' n='3' o='Other'><b><c/></b></a><d>text</d></load>");
  // The callback would answer for "3" as well, yet n keeps its number. No value means that the
  // attribute stays as it is.
  const auto parameters = [](std::string_view name) -> std::optional<std::string> {
    if (name == "Other") return std::nullopt;
    return "\"/><evil>";
  };
  std::string text;
  ASSERT_TRUE(XmlWriter::WriteSubtree(*top.GetFirstChild(), text, parameters));
  EXPECT_EQ(text, R"(<a v="&quot;/&gt;&lt;evil&gt;"  n="3"  o="Other" ><b><c/></b></a><d></d>)");
  EXPECT_FALSE(XmlWriter::WriteSubtree(KLRXmlNode(), text));
}

}  // namespace
}  // namespace dioramix
