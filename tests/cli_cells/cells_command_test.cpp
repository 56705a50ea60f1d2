/*
 * Runs the built program with --cells as a child process and compares its stdout, stderr and exit
 * status with what the fixture workbooks should give. A cell comes out as sheet, reference and
 * escaped text with tabs between them, and the path goes in front when several files are named or
 * the option asks for it. The wording of most expected failures is taken from the library itself,
 * called in this process, so the tests hold the program to the library's reasons. Other
 * expectations come from a second, simpler run of the program, such as one file at a time against
 * several at once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <iterator>

#include "find_options.h"
#include "find_recoll_document.h"
#include "run_program.h"
#include "search/file_system.h"
#include "sorvanek/xls/workbook_file.h"
#include "sorvanek/xls/workbook_reader.h"

namespace {

using sorvanek::testing::ProgramRun;
using sorvanek::testing::runProgram;

std::string fixture(const std::string& name) { return std::string(SORVANEK_FIXTURES) + "/" + name; }

// The list may hold options as well as paths. --cells goes in front of them all, so a "--" in the
// list cannot turn it into an operand.
ProgramRun cells(std::vector<std::string> files) {
    files.insert(files.begin(), "--cells");
    return runProgram(SORVANEK_FIND, files);
}

// A last line counts the same with or without its newline, and empty text gives no lines. Tests
// that care about the final newline compare the whole output instead.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The tab is part of the prefix, so "Text" does not also pick up a sheet whose name merely begins
// with it. This works on output without a path in front.
std::vector<std::string> linesOfSheet(const std::vector<std::string>& lines, const std::string& sheet) {
    std::vector<std::string> found;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(found),
                 [&](const std::string& line) { return line.starts_with(sheet + "\t"); });
    return found;
}

// The reason the library gives for a file that cannot be examined.
std::string reasonFor(const std::string& path) {
    // Going on after each cell lets the reader reach the end of the workbook, so an error late in
    // the file is still returned.
    struct Ignore final : sorvanek::xls::CellSink {
        sorvanek::xls::Flow cell(const sorvanek::xls::Cell&) override { return sorvanek::xls::Flow::Continue; }
    } ignore;
    // A file can fail at two stages, while it is loaded or while its cells are read. An empty
    // result means it passed both.
    const auto file = sorvanek::xls::loadWorkbookFile(path);
    if (!file) return file.error().message();
    const auto error = sorvanek::xls::readWorkbook(file.value().bytes(), ignore);
    return error ? error->message() : std::string();
}

TEST(CellsCommand, PrintsSheetReferenceAndEscapedTextOfEveryCell) {
    const ProgramRun run = cells({fixture("xlwt-basic.xls")});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::vector<std::string> lines = linesOf(run.out);

    struct SheetCase {
        std::string sheet;
        std::vector<std::string> lines;
    };
    const std::vector<SheetCase> sheets = {
        {"Text",
         {"Text\tA1\tHello", "Text\tB1\t你好，世界", "Text\tA2\tline one\\nline two", "Text\tA3\ttab\\there",
          "Text\tA4\tback\\\\slash", "Text\tA5\tcarriage\\rreturn", "Text\tA6\tÜnïcödé café", "Text\tA7\t  padded  ",
          "Text\tA8\trich bold", "Text\tA9\tHello"}},
        {"Flags",
         {"Flags\tA1\tTrue", "Flags\tA2\tFalse", "Flags\tA3\t#NULL!", "Flags\tA4\t#DIV/0!", "Flags\tA5\t#VALUE!",
          "Flags\tA6\t#REF!", "Flags\tA7\t#NAME?", "Flags\tA8\t#NUM!", "Flags\tA9\t#N/A"}},
        {"Hidden", {"Hidden\tA1\tsecret in hidden sheet"}},
        {"VeryHidden", {"VeryHidden\tA1\tsecret in very hidden sheet"}},
        {"Offset",
         {"Offset\tD5\tblock start", "Offset\tE5\t1", "Offset\tF5\t2", "Offset\tD6\trow two", "Offset\tE6\t3",
          "Offset\tF7\tcorner"}},
        {"Empty", {}},
        {"数据", {"数据\tA1\t中文工作表", "数据\tB1\t2024"}},
    };
    for (const SheetCase& expected : sheets) {
        EXPECT_EQ(linesOfSheet(lines, expected.sheet), expected.lines) << "sheet " << expected.sheet;
    }

    // A name is added whenever it differs from the line before, so the ten lines of "Text" give
    // one entry, while a sheet printed in two separate runs would appear twice and fail. "Empty"
    // is absent because it prints nothing.
    std::vector<std::string> sheetOrder;
    for (const std::string& line : lines) {
        const std::string sheet = line.substr(0, line.find('\t'));
        if (sheetOrder.empty() || sheetOrder.back() != sheet) sheetOrder.push_back(sheet);
    }
    EXPECT_EQ(sheetOrder, (std::vector<std::string>{"Text", "Numbers", "Dates", "Flags", "Hidden", "VeryHidden",
                                                     "Offset", "数据"}));
}

TEST(CellsCommand, ReferencesReachTheEdgesOfTheGrid) {
    const ProgramRun run = cells({fixture("xlwt-wide.xls")});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    // Column letters count without a zero: Z is 26, AA 27, AZ 52, BA 53, and IV is 9 * 26 + 22 =
    // 256, the last column of an .xls sheet. Row 65536 is its last row.
    EXPECT_EQ(run.out,
              "Wide\tZ1\tZ\nWide\tAA1\tAA\nWide\tAZ1\tAZ\nWide\tBA1\tBA\nWide\tIV1\tIV\n"
              "Wide\tA65536\tlast row\nWide\tIV65536\tcorner\n");
}

TEST(CellsCommand, WithManyFilesEveryLineStartsWithItsPath) {
    // The first file is named again at the end: a repeated argument is printed again, not dropped.
    const std::vector<std::string> files = {fixture("xlwt-wide.xls"), fixture("xlwt-1904.xls"),
                                            fixture("xlwt-wide.xls")};
    std::string expected;
    for (const std::string& file : files) {
        const ProgramRun single = cells({file});
        ASSERT_EQ(single.exitStatus, 0) << file << ": " << single.err;
        ASSERT_FALSE(single.out.empty()) << file;
        for (const std::string& line : linesOf(single.out)) expected += file + "\t" + line + "\n";
    }
    const ProgramRun run = cells(files);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.out, expected);
}

TEST(CellsCommand, FilesThatCannotBeExaminedAreReportedAndTheOthersStillPrinted) {
    const std::string wide = fixture("xlwt-wide.xls");
    const std::vector<std::string> unreadable = {fixture("empty.xls"), fixture("no such file.xls"),
                                                 fixture("not-a-workbook-zip.xls"), fixture("cyclic-fat.xls"),
                                                 std::string(SORVANEK_FIXTURES)};
    std::vector<std::string> files = unreadable;
    // The good workbook lands third, after two failures and before three, so the run must carry on
    // past a failure and also report those that follow a success. The last bad argument is the
    // fixtures' directory itself.
    files.insert(files.begin() + 2, wide);

    const ProgramRun run = cells(files);
    // A file that cannot be opened at all fails the run, as in the search;
    // the others read in part would make it 1.
    EXPECT_EQ(run.exitStatus, 2);
    std::vector<std::string> expectedErrors;
    for (const std::string& file : unreadable) {
        const std::string reason = reasonFor(file);
        // An empty reason would mean that the library reads the file, and the expected message
        // would then be wrong.
        ASSERT_FALSE(reason.empty()) << file << " should not be readable";
        expectedErrors.push_back("sorvanek-find: " + file + ": " + reason);
    }
    EXPECT_EQ(linesOf(run.err), expectedErrors);
    for (const std::string& line : linesOf(run.out)) EXPECT_TRUE(line.starts_with(wide + "\t")) << line;
    // Seven is the number of cells in the wide workbook, so none was lost among the failures.
    EXPECT_EQ(linesOf(run.out).size(), 7u);
}

TEST(CellsCommand, OneUnreadableFileAloneHasNoPathPrefixAndExitsOne) {
    const ProgramRun run = cells({fixture("not-a-workbook-zip.xls")});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "sorvanek-find: " + fixture("not-a-workbook-zip.xls") + ": " +
                           reasonFor(fixture("not-a-workbook-zip.xls")) + "\n");
}

TEST(CellsCommand, AFaultyCellIsSkippedAndNamedAndTheWorkbookNotReadWhole) {
    const std::string path = fixture("sst-index-out-of-range.xls");
    const ProgramRun run = cells({path});
    EXPECT_EQ(run.exitStatus, 1);
    const std::vector<std::string> text = linesOfSheet(linesOf(run.out), "Text");
    // A1 and A9 are checked apart because they share the text "Hello": the faulty cell must go
    // without taking the sound one along.
    EXPECT_EQ(std::count(text.begin(), text.end(), "Text\tA1\tHello"), 0);
    EXPECT_EQ(std::count(text.begin(), text.end(), "Text\tA9\tHello"), 1);
    EXPECT_EQ(run.err, "sorvanek-find: " + path +
                           ": damaged: sheet 1, record 0x00FD at 0x988: string index 16777200 out of range (the "
                           "table holds 15)\n");
    EXPECT_EQ(runProgram(SORVANEK_FIND, {"--cells", "-s", path}).err, "");
}

TEST(CellsCommand, PathsAreEscapedFieldsAndShownForOneFileOnRequest) {
    const std::string odd = ::testing::TempDir() + "sorvanek cells\ttab\nline.xls";
    {
        std::ifstream from(fixture("xlwt-wide.xls"), std::ios::binary);
        // The temporary stream closes at the end of this statement, so the copy is complete on
        // disk before the program opens it.
        std::ofstream(odd, std::ios::binary) << from.rdbuf();
    }
    const ProgramRun plain = cells({odd});
    ASSERT_EQ(plain.exitStatus, 0) << plain.err;
    std::string escaped = odd;
    // Each tab or newline becomes two characters, and the search resumes after them:
    // "cells<tab>tab" turns into "cells\ttab" with a visible backslash.
    for (std::size_t at = 0; (at = escaped.find_first_of("\t\n", at)) != std::string::npos; at += 2)
        escaped.replace(at, 1, escaped[at] == '\t' ? "\\t" : "\\n");
    std::string expected;
    for (const std::string& line : linesOf(plain.out)) expected += escaped + "\t" + line + "\n";

    // The option is accepted before the file as well as after it.
    for (const std::vector<std::string>& form : {std::vector<std::string>{"-H", odd}, {odd, "--with-filename"}}) {
        const ProgramRun run = cells(form);
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_EQ(run.out, expected);
    }
    const ProgramRun two = cells({odd, odd});
    EXPECT_EQ(two.out, expected + expected);
    std::remove(odd.c_str());
}

// A workbook whose path is longer than the system resolves (PATH_MAX): read
// through handles on its directories, by --cells and for recoll alike.
TEST(CellsCommand, AWorkbookPastThePathLengthLimitIsReadWhole) {
    const std::string top = ::testing::TempDir() + "sorvanek-long-path";
    // 250 characters stay below the usual limit of 255 for one name, so the path is too long only
    // as a whole.
    const std::string name(250, 'd');
    ASSERT_EQ(::mkdir(top.c_str(), 0700), 0);
    std::vector<int> levels{::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    std::string path = top;
    // Each level adds 251 characters and is made relative to its parent's handle, because the full
    // path soon becomes too long for mkdir and open. A failed open stores -1, which ends the loop
    // and is caught by the check after it.
    while (path.size() < 8100 && levels.back() >= 0) {
        ASSERT_EQ(::mkdirat(levels.back(), name.c_str(), 0700), 0);
        levels.push_back(::openat(levels.back(), name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        path += "/" + name;
    }
    ASSERT_GE(levels.back(), 0);
    path += "/book.xls";
    ASSERT_GT(path.size(), std::size_t{PATH_MAX});
    {
        std::ifstream from(fixture("xlwt-basic.xls"), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(from)), std::istreambuf_iterator<char>());
        const int file = ::openat(levels.back(), "book.xls", O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(file, 0);
        ASSERT_EQ(::write(file, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(file);
    }

    const ProgramRun run = cells({path});
    // The path alone exceeds 8000 characters, so a failure shows the last 200 of stderr. The
    // minimum keeps the subtraction from wrapping when there are fewer.
    EXPECT_EQ(run.exitStatus, 0) << run.err.substr(run.err.size() - std::min<std::size_t>(run.err.size(), 200));
    EXPECT_EQ(run.out, cells({fixture("xlwt-basic.xls")}).out);
    const std::unique_ptr<sorvanek::search::FileSystem> files = sorvanek::search::makePlatformFileSystem();
    const sorvanek::app::RecollDocument recoll = sorvanek::app::makeRecollDocument(*files, path);
    EXPECT_FALSE(recoll.error) << recoll.error->message();
    const std::string& document = recoll.html;
    // The two documents must be equal although the paths differ.
    EXPECT_EQ(document, sorvanek::app::makeRecollDocument(*files, fixture("xlwt-basic.xls")).html);
    // Two documents equally lacking the cells' text would pass the comparison above, so a known
    // word is looked for too.
    EXPECT_NE(document.find("\n Hello\n"), std::string::npos) << "indexed without words";

    ::unlinkat(levels.back(), "book.xls", 0);
    // Deepest first, since a directory must be empty to be removed. The index runs from the last
    // level down to 1, each removed through its parent's handle; level 0 is the top directory,
    // removed by its path afterwards.
    for (std::size_t at = levels.size(); at-- > 1;) {
        ::close(levels[at]);
        ::unlinkat(levels[at - 1], name.c_str(), AT_REMOVEDIR);
    }
    ::close(levels.front());
    ::rmdir(top.c_str());
}

TEST(CellsCommand, ACellStoredTwiceIsPrintedOnceWithItsLastValue) {
    // The earlier value leaves no trace, and the repetition is not reported as damage: the status
    // stays 0.
    const ProgramRun run = cells({fixture("cell-stored-twice.xls")});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.out, "Twice\tA1\tsecond\nTwice\tB1\tother\n");
}

TEST(CellsCommand, DoubleDashEndsTheOptions) {
    const ProgramRun plain = cells({fixture("xlwt-wide.xls")});
    const ProgramRun dashed = cells({"--", fixture("xlwt-wide.xls")});
    EXPECT_EQ(dashed.exitStatus, 0) << dashed.err;
    EXPECT_EQ(dashed.out, plain.out);
}

TEST(CellsCommand, UsageErrorsExitTwoWithTheUsageLine) {
    // No arguments, a "--" with no file after it, and an unknown option before a good file, which
    // must not be printed.
    const std::vector<std::vector<std::string>> cases = {{}, {"--"}, {"-x", fixture("xlwt-wide.xls")}};
    for (const std::vector<std::string>& args : cases) {
        const ProgramRun run = cells(args);
        EXPECT_EQ(run.exitStatus, 2) << args.size() << " arguments";
        EXPECT_EQ(run.out, "");
        // The usage text is searched for rather than compared, as a message may stand before it.
        EXPECT_NE(run.err.find(sorvanek::app::usageText()), std::string::npos) << run.err;
    }
}

}  // namespace
