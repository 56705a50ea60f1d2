#include "xls/code_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sorvanek::xls {
namespace {

struct CodePageCase {
    std::uint16_t codepage;
    std::vector<std::uint8_t> bytes;
    const char* text;
};

TEST(CodePageTest, EightBitTextInTheWorkbooksCodePage) {
    const CodePageCase cases[] = {
        {0, {'a', 0x80, 0xE9}, "a€é"},           // no CODEPAGE record: windows-1252
        {1252, {0x93, 'q', 0x94}, "“q”"},
        {1252, {0x81}, "\xC2\x81"},            // unassigned: U+0081, as Windows maps it
        {367, {'A', 0xE9}, "Aé"},                // "ASCII" with windows-1252 bytes
        {32769, {0xFC}, "ü"},                    // Excel 2-3 "ANSI Latin I"
        {32768, {0x80, 0xA5}, "Ä•"},             // Excel 2-3 for the Macintosh: Apple Roman
        {10000, {0x8E}, "é"},                    // Mac Roman
        {1250, {0x8A, 0xE8}, "Šč"},
        {1251, {0xCF, 0xF0, 0xE8}, "При"},
        {1253, {0xC1, 0xE2}, "Αβ"},
        {1258, {0xD0}, "Đ"},
        {874, {0xA1}, "ก"},
        {936, {0xD6, 0xD0, 0xCE, 0xC4}, "中文"},  // GBK
        {950, {0xA4, 0xA4, 0xA4, 0xE5}, "中文"},  // Big5
        {932, {0x93, 0xFA, 0x96, 0x7B, '1'}, "日本1"},
        {949, {0xC7, 0xD1, 0xB1, 0xB9}, "한국"},
        {10029, {0x80}, "Ä"},                    // Mac Central European
        {437, {0x82}, "é"},                      // an OEM code page, by its IBM name
        {12345, {'x', 0xE9}, "xé"},              // unknown: windows-1252
        {936, {'p', 'l', 'a', 'i', 'n'}, "plain"},
    };
    for (const auto& c : cases) {
        CodePage page(c.codepage);
        std::string text = ">";
        page.appendUtf8(c.bytes.data(), c.bytes.size(), text);
        EXPECT_EQ(text, std::string(">") + c.text) << c.codepage << " (" << page.name() << ")";
    }
}

TEST(CodePageTest, BrokenMultiByteTextIsNotDropped) {
    CodePage gbk(936);
    std::string text;
    const std::uint8_t leadAlone[] = {'a', 0xD6};
    gbk.appendUtf8(leadAlone, sizeof leadAlone, text);
    EXPECT_EQ(text, "a\xEF\xBF\xBD");
}

}  // namespace
}  // namespace sorvanek::xls
