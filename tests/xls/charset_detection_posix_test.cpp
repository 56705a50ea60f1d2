// Web exports whose legacy encoding no declaration names: ICU's charset
// detection tells GBK from Big5.
#include <gtest/gtest.h>

#include <string>

#include "support/fixtures.h"
#include "xls/html/charset.h"

namespace sorvanek::xls::html {
namespace {

TEST(CharsetDetection, UndeclaredChineseExportsAreReadInTheirEncoding) {
    // The expected 54936 is GB18030, a superset of GBK. The samples are one phrase in simplified
    // and in traditional characters, so each can only be found if the page was decoded in its own
    // encoding.
    const struct {
        const char* fixture;
        std::uint16_t codePage;
        std::string sample;
    } cases[] = {
        {"export-gbk-undeclared.xls", 54936, "北京华联商厦有限公司"},
        {"export-big5-undeclared.xls", 950, "北京華聯商廈有限公司"},
    };
    for (const auto& c : cases) {
        const std::vector<std::uint8_t> page = testing::fixtureData(c.fixture);
        // Makes sure that the fixture really lacks a declaration; otherwise the detection below
        // would not be what is being tested.
        EXPECT_FALSE(declaredCodePage(page)) << c.fixture;
        const std::uint16_t codePage = undeclaredCodePage(page);
        EXPECT_EQ(codePage, c.codePage) << c.fixture;
        EXPECT_NE(decodeToUtf8(page, codePage).find(c.sample), std::string::npos) << c.fixture;
    }
}

TEST(CharsetDetection, DeclarationsAreFoundWhereDocumentsPutThem) {
    const auto declared = [](std::string_view head) {
        return declaredCodePage({reinterpret_cast<const std::uint8_t*>(head.data()), head.size()});
    };
    // The label gb2312 maps to 936, the code page of GBK, which contains GB2312.
    EXPECT_EQ(declared("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">"), 936);
    EXPECT_EQ(declared("<META charset='BIG5'>"), 950);
    EXPECT_EQ(declared("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><x/>"), 932);
    // A UTF-8 byte order mark counts as a declaration by itself.
    EXPECT_EQ(declared("\xEF\xBB\xBF<html>"), kUtf8CodePage);
    EXPECT_EQ(declared("<meta charset=utf-16>"), std::nullopt);  // an ASCII page cannot be UTF-16
    // The same words in running text, outside a meta tag, declare nothing.
    EXPECT_EQ(declared("<p>charset=gbk</p>"), std::nullopt);
}

}  // namespace
}  // namespace sorvanek::xls::html
