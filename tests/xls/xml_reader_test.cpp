#include "xls/xml/xml_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace sorvanek::xls::xml {
namespace {

// The nodes of a document, one word each: <name a=v>, </name>, "text";
// "error: ..." ends it.
std::string nodes(std::string_view document) {
    XmlReader r(document);
    std::string out;
    // The loop has no condition of its own: only End or Error leaves it, so a reader that returned
    // neither would hang the test.
    for (auto node = r.next();; node = r.next()) {
        switch (node) {
            case XmlReader::Node::StartElement:
                out += "<" + std::string(r.localName());
                if (r.hasAttribute("a")) out += " a=" + std::string(r.attribute("a"));
                out += ">";
                break;
            case XmlReader::Node::EndElement: out += "</" + std::string(r.localName()) + ">"; break;
            case XmlReader::Node::Text: out += "\"" + std::string(r.text()) + "\""; break;
            case XmlReader::Node::End: return out;
            // Nodes read before the failure stay in front of the message, which shows how far
            // reading got: <a b> fails before its start element is reported, so no <a> appears.
            case XmlReader::Node::Error: return out + "error: " + r.error();
        }
    }
}

TEST(XmlReader, ReadsWhatWorkbookPartsHold) {
    const struct {
        std::string_view document;
        std::string nodes;
    } cases[] = {
        {"\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<x:a a='1'><b/>t</x:a>\n", "<a a=1><b></b>\"t\"</a>"},
        {"<a a=\"&lt;&amp;&#65;&#x4E2D;&quot;\">&gt;&apos;</a>", "<a a=<&A中\">\">'\"</a>"},
        {"<a><![CDATA[<not> &amp; markup]]><!-- gone --></a>", "<a>\"<not> &amp; markup\"</a>"},
        // No DTD is read: its entities stay as written, and nothing is fetched.
        {"<!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/passwd\"> <!ENTITY f \">\">]><a>&e;&f;&unknown</a>",
         "<a>\"&e;&f;&unknown\"</a>"},
        // Line ends as XML reads them: CR LF and CR alone are LF, in CDATA
        // too; a reference to CR stays one; in an attribute every white
        // space character written as such is a space.
        {"<a a='x\r\ny\tz&#13;&#10;'>1\r\n2\r3&#13;\n<![CDATA[4\r\n5]]></a>",
         "<a a=x y z\r\n>\"1\n2\n3\r\n\"\"4\n5\"</a>"},
        // A '&' that no ';' follows soon is itself.
        {"<a>&&amp x&lt;&thirteenchars;</a>", "<a>\"&&amp x<&thirteenchars;\"</a>"},
        {"<a>&#0;&#xD800;&#99999999;</a>", "<a>\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"</a>"},
        {"<a><b></a>", "<a><b>error: end tag </a> does not close <b>"},
        {"<a>", "<a>error: the document ends inside element <a>"},
        {"<a b></a>", "error: attribute b without a value at 4"},
        {"<a><!DOCTYPE x></a>", "<a>error: a declaration inside an element at 3"},
    };
    for (const auto& c : cases) EXPECT_EQ(nodes(c.document), c.nodes) << c.document;
}

// UTF-16 by its byte order mark, in either order, or by the declaration.
TEST(XmlReader, ReadsUtf16Documents) {
    const std::u16string document = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><a a=\"\u4E2D\">t\U0001F600</a>";
    const std::string expected = "<a a=\u4E2D>\"t\U0001F600\"</a>";
    for (const std::string_view bom : {std::string_view("\xFF\xFE"), std::string_view("\xFE\xFF"), std::string_view()}) {
        for (const bool bigEndian : {false, true}) {
            if (bom.size() == 2 && (bom[0] == '\xFE') != bigEndian) continue;
            std::string bytes(bom);
            for (const char16_t unit : document) {
                const char high = static_cast<char>(unit >> 8);
                const char low = static_cast<char>(unit & 0xFF);
                bytes += bigEndian ? std::string{high, low} : std::string{low, high};
            }
            EXPECT_EQ(nodes(bytes), expected) << bom.size() << bigEndian;
        }
    }
}

TEST(XmlReader, BoundsDepthAndAttributes) {
    std::string deep;
    // The elements are left open, so the search must name the depth message; ending inside an
    // element is an error too.
    for (std::size_t i = 0; i < XmlReader::kMaxDepth + 1; ++i) deep += "<a>";
    EXPECT_NE(nodes(deep).find("error: elements nested deeper than 256"), std::string::npos);

    std::string many = "<a";
    // Using <= writes kMaxAttributes + 1 attributes, each with a distinct name.
    for (std::size_t i = 0; i <= XmlReader::kMaxAttributes; ++i) many += " n" + std::to_string(i) + "=''";
    EXPECT_NE(nodes(many + "/>").find("error: more than 256 attributes"), std::string::npos);

    const std::string longValue = "<a a='" + std::string(XmlReader::kMaxAttributeLength + 1, 'x') + "'/>";
    EXPECT_NE(nodes(longValue).find("error: an attribute value longer than"), std::string::npos);
}

}  // namespace
}  // namespace sorvanek::xls::xml
