// How records reach stdout: the fields escaped, a terminal kept from acting
// on what a name or a cell holds, JSON that gives back every byte.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "find_records.h"

namespace sorvanek::app {
namespace {

using namespace std::string_literals;

#if defined(_WIN32)
// Only a path alone on a terminal differs by platform. There the backslash stays single here and
// is doubled elsewhere, while appendField doubles it on both.
const std::string kBackslashOnTerminal = "a\\b";  // the path separator
#else
const std::string kBackslashOnTerminal = "a\\\\b";
#endif

// Rows are filled by position, so the order of these members is the order of the columns in the
// table below.
struct EscapeCase {
    std::string text;
    std::string field;          // to a pipe
    std::string fieldTerminal;  // to a terminal
    std::string terminal;       // a path alone, to a terminal
    std::string json;
};

TEST(Records, EveryEscapeOfEveryKindOfCharacter) {
    // The row with a zero byte needs the s suffix, because a plain literal converted to
    // std::string would end at that byte.
    const std::vector<EscapeCase> cases = {
        {"plain 文字", "plain 文字", "plain 文字", "plain 文字", "\"plain 文字\""},
        {"a\tb\nc\rd", "a\\tb\\nc\\rd", "a\\tb\\nc\\rd", "a\\tb\\nc\\rd", "\"a\\tb\\nc\\rd\""},
        {"a\\b", "a\\\\b", "a\\\\b", kBackslashOnTerminal, "\"a\\\\b\""},
        {"\x1b[31mred", "\x1b[31mred", "\\033[31mred", "\\033[31mred", "\"\\u001b[31mred\""},
        {"nul\0bell\a"s, "nul\0bell\a"s, "nul\\000bell\\007", "nul\\000bell\\007", "\"nul\\u0000bell\\u0007\""},
        {"del\x7f", "del\x7f", "del\\177", "del\\177", "\"del\\u007f\""},
        {"csi\xc2\x9b", "csi\xc2\x9b", "csi\\302\\233", "csi\\302\\233", "\"csi\\u009b\""},
        {"gbk\xb1\xa8.xls", "gbk\xb1\xa8.xls", "gbk\\261\\250.xls", "gbk\\261\\250.xls", "\"gbk\\udcb1\\udca8.xls\""},
        {"cut\xe4\xb8", "cut\xe4\xb8", "cut\\344\\270", "cut\\344\\270", "\"cut\\udce4\\udcb8\""},
        {"quote\"", "quote\"", "quote\"", "quote\"", "\"quote\\\"\""},
    };
    for (const EscapeCase& c : cases) {
        std::string field, fieldTerminal, terminal, json;
        appendField(c.text, false, field);
        appendField(c.text, true, fieldTerminal);
        appendForTerminal(c.text, terminal);
        appendJsonString(c.text, json);
        EXPECT_EQ(field, c.field) << c.text;
        EXPECT_EQ(fieldTerminal, c.fieldTerminal) << c.text;
        EXPECT_EQ(terminal, c.terminal) << c.text;
        EXPECT_EQ(json, c.json) << c.text;
    }
}

TEST(Records, PathsAndCellsInEachStyle) {
    struct StyleCase {
        RecordStyle style;
        bool showPath;
        std::string path;
        std::string cell;
    };
    // A real tab and newline in the name are what would split a record of tab-separated fields.
    const std::string name = "/d/a\tb\n.xls";
    // A path record keeps them raw to a pipe, whereas a cell record escapes them. The style flags
    // stand for JSON, a closing NUL in place of the newline, and a terminal. JSON names the path
    // even where showPath is false.
    const std::vector<StyleCase> cases = {
        {{}, true, "/d/a\tb\n.xls\n", "/d/a\\tb\\n.xls\t表\tAB12\tx\\ty\n"},
        {{}, false, "/d/a\tb\n.xls\n", "表\tAB12\tx\\ty\n"},
        {{false, true, false}, true, "/d/a\tb\n.xls"s + '\0', "/d/a\\tb\\n.xls\t表\tAB12\tx\\ty"s + '\0'},
        {{false, false, true}, true, "/d/a\\tb\\n.xls\n", "/d/a\\tb\\n.xls\t表\tAB12\tx\\ty\n"},
        {{true, false, false}, false, "{\"path\":\"/d/a\\tb\\n.xls\"}\n",
         "{\"path\":\"/d/a\\tb\\n.xls\",\"sheet\":\"表\",\"cell\":\"AB12\",\"text\":\"x\\ty\"}\n"},
        {{true, true, true}, true, "{\"path\":\"/d/a\\tb\\n.xls\"}"s + '\0',
         "{\"path\":\"/d/a\\tb\\n.xls\",\"sheet\":\"表\",\"cell\":\"AB12\",\"text\":\"x\\ty\"}"s + '\0'},
    };
    for (const StyleCase& c : cases) {
        std::string path, cell;
        appendPathRecord(name, c.style, path);
        // Row and column count from zero: row 11 prints as 12, and column 27 is AB, since Z is 25
        // and AA is 26.
        appendCellRecord(name, c.showPath, "表", 11, 27, "x\ty", c.style, cell);
        EXPECT_EQ(path, c.path);
        EXPECT_EQ(cell, c.cell);
    }
}

}  // namespace
}  // namespace sorvanek::app
