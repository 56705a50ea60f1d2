// The probe on real workbooks: where it finds the keyword, how many yields
// that took (R * C + R + 1 per worksheet passed over), and what it makes of
// damaged files.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "fixture_bytes.h"
#include "memory_file_system.h"
#include "scripted_window.h"
#include "search/cell_matcher.h"
#include "search/file_system.h"
#include "search/match_summary.h"
#include "search/search_engine.h"
#include "search/workbook_probe.h"
#include "sorvanek/xls/workbook_reader.h"

namespace sorvanek::search {
namespace {

using testing::fixtureBytes;
using testing::fixturePath;
using testing::ScriptedWindow;

// Yields of the worksheets of xlwt-basic.xls passed over without a match:
// Text 9x2, Numbers 10x4, Dates 12x1, Flags 9x1, Hidden 1x1, VeryHidden 1x1,
// Offset D5:F7, Empty (no used range), 数据 1x2.
constexpr std::size_t kText = 9 * 2 + 9 + 1;
// Each row costs its cells and one yield more, and the sheet one at its end: 40 + 10 + 1 = 51.
constexpr std::size_t kNumbers = 10 * 4 + 10 + 1;
constexpr std::size_t kDates = 12 * 1 + 12 + 1;
constexpr std::size_t kFlags = 9 * 1 + 9 + 1;
constexpr std::size_t kOneCell = 1 * 1 + 1 + 1;
constexpr std::size_t kOffset = 3 * 3 + 3 + 1;
// No rows and no cells leave just the sheet's own yield: 0 + 0 + 1.
constexpr std::size_t kEmpty = 1;
constexpr std::size_t kData = 1 * 2 + 1 + 1;
// 28 + 51 + 25 + 19 = 123. StopAndCloseRequestsDoNotCutTheProbeShort has the same sum written out
// in its log, as 1 and 122, so the two must change together.
constexpr std::size_t kBeforeHidden = kText + kNumbers + kDates + kFlags;
constexpr std::size_t kBeforeOffset = kBeforeHidden + 2 * kOneCell;
// 129 + 13 + 1 + 4 = 147, the cost of a search that passes over every sheet of the file.
constexpr std::size_t kBasicWhole = kBeforeOffset + kOffset + kEmpty + kData;
// lo-biff8.xls: Formulas 7x2, Formats 6x2, Hidden 1x1.
constexpr std::size_t kFormulas = 7 * 2 + 7 + 1;
constexpr std::size_t kFormats = 6 * 2 + 6 + 1;
// xlwt-wide.xls: one worksheet A1:IV65536.
constexpr std::size_t kWideRow = 256 + 1;
// far-corner-cell.xls: A1 and the 16-bit grid's last cell, A1:CRXP65536.
constexpr std::size_t kFarRow = 65536 + 1;

// One search of one fixture. A match ends the scan before the matching cell's own yield, so
// `yields` counts just what came before it; without a match it counts the whole workbook, or 0
// where the file gave no cells.
struct ProbeCase {
    const char* name;
    const char* fixture;
    const char* keyword;
    bool found;
    std::size_t yields;
    const char* where = "";  // the first match, as its summary says it
};

class Probe : public ::testing::TestWithParam<ProbeCase> {
protected:
    // Members are built in the order they are declared, and the engine is built from the other
    // two, so files and window must stay above it.
    const std::unique_ptr<FileSystem> files = makePlatformFileSystem();
    ScriptedWindow window;
    SearchEngine engine{window, *files};
};

TEST_P(Probe, FindsTheKeywordAfterTheYieldsOfEveryCellBeforeIt) {
    const ProbeCase& c = GetParam();
    window.key = c.keyword;

    std::vector<CellMatch> matches;
    // The probe is called directly, with no run around it, and each case gets a new window, so
    // window.yields holds the turns of this one file.
    EXPECT_EQ(engine.FindXls(fixturePath(c.fixture), matches), c.found);
    EXPECT_EQ(window.yields, c.yields);
    // front() needs an element, so no match is turned into the empty text that `where` has by
    // default.
    EXPECT_EQ(matches.empty() ? std::string() : matchSummary(matches.front()), c.where);
    // The window does not ask for every match, so the probe has to stop at the first one even when
    // later cells hold the keyword too.
    EXPECT_LE(matches.size(), 1u);
    // BlnCanClose starts out set. The probe must have cleared it before its first yield and must
    // set it again before it returns, also when the file cannot be read; a flag left clear would
    // make the window refuse to close for good.
    EXPECT_EQ(window.yieldsWithCanCloseSet, 0u);
    EXPECT_TRUE(window.BlnCanClose);
}

// In a sheet of C columns, a match in row r and column c, both counted from 0 at the corner of the
// used range, comes after r * (C + 1) + c yields, plus those of the sheets before. Offset!F7 is
// row 2, column 2 of D5:F7, so 2 * 4 + 2 = 10 on top of kBeforeOffset, 139 in all. Formats!B3 is
// row 2, column 1 of two columns: 22 + 2 * 3 + 1 = 29. The function at the end makes each name
// part of a test's name, so names must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, Probe,
    ::testing::Values(
        ProbeCase{"FirstCellWithoutAYield", "xlwt-basic.xls", "Hello", true, 0, "Text!A1: Hello"},
        ProbeCase{"LetterCaseIgnored", "xlwt-basic.xls", "hELLO", true, 0, "Text!A1: Hello"},
        ProbeCase{"FullWidthIgnored", "xlwt-basic.xls", "ＨＥＬＬＯ", true, 0, "Text!A1: Hello"},
        ProbeCase{"EmptyKeywordMatchesTheFirstValue", "xlwt-basic.xls", "", true, 0, "Text!A1: Hello"},
        ProbeCase{"SpacesAreKeptInTheKeyword", "xlwt-basic.xls", "  ", true, 6 * 3, "Text!A7:   padded  "},
        ProbeCase{"DateComparedAsItsValueText", "xlwt-basic.xls", "2024/2/29", true, kText + kNumbers, "Dates!A1: 2024/2/29"},
        ProbeCase{"HiddenSheet", "xlwt-basic.xls", "secret in hidden", true, kBeforeHidden, "Hidden!A1: secret in hidden sheet"},
        ProbeCase{"VeryHiddenSheet", "xlwt-basic.xls", "very hidden", true, kBeforeHidden + kOneCell, "VeryHidden!A1: secret in very hidden sheet"},
        ProbeCase{"BlockFurtherDownStartsAtItsOwnCorner", "xlwt-basic.xls", "block start", true, kBeforeOffset, "Offset!D5: block start"},
        ProbeCase{"LastCellOfABlock", "xlwt-basic.xls", "corner", true, kBeforeOffset + 3 + 1 + 3 + 1 + 2, "Offset!F7: corner"},
        ProbeCase{"SheetNamedInChinese", "xlwt-basic.xls", "中文工作表", true,
                  kBeforeOffset + kOffset + kEmpty, "数据!A1: 中文工作表"},
        ProbeCase{"NoMatchYieldsForEveryCellRowAndSheet", "xlwt-basic.xls", "no such text", false, kBasicWhole},
        ProbeCase{"LastCellOfTheLastSheet", "lo-biff8.xls", "secret in hidden sheet", true, kFormulas + kFormats, "Hidden!A1: secret in hidden sheet"},
        ProbeCase{"PercentComparedAsItsValue", "lo-biff8.xls", "0.25", true, kFormulas + 3 + 3 + 1, "Formats!B3: 0.25"},
        ProbeCase{"PercentDisplayIsNotLookedAt", "lo-biff8.xls", "25%", false, kFormulas + kFormats + kOneCell},
        ProbeCase{"FormulaNumber", "lo-biff8.xls", "5.5", true, 6 * 3 + 1, "Formulas!B7: 5.5"},
        ProbeCase{"Logical", "lo-biff8.xls", "TRUE", true, 2 * 3 + 1, "Formulas!B3: True"},
        ProbeCase{"ErrorValue", "lo-biff8.xls", "#div/0!", true, 3 * 3 + 1, "Formulas!B4: #DIV/0!"},
        ProbeCase{"LegacyCodePage", "gnumeric-biff7-cp936.xls", "汉字编码", true, 1, "工作表!B1: 汉字编码"},
        ProbeCase{"RowsBeyondSixteenBits", "xlwt-wide.xls", "last row", true, 65535 * kWideRow, "Wide!A65536: last row"},
        ProbeCase{"LastCellOfTheGrid", "xlwt-wide.xls", "corner", true, 65535 * kWideRow + 255, "Wide!IV65536: corner"},
        ProbeCase{"FarCornerOfASixteenBitGrid", "far-corner-cell.xls", "last", true, 65535 * kFarRow + 65535,
                  "Corner!CRXP65536: last"},
        ProbeCase{"FarCornerWithoutAMatch", "far-corner-cell.xls", "no such text", false, 65536 * kFarRow + 1},
        ProbeCase{"CellStoredTwiceIsItsLastValue", "cell-stored-twice.xls", "second", true, 0, "Twice!A1: second"},
        ProbeCase{"CellStoredTwiceHasNotItsFirstValue", "cell-stored-twice.xls", "first", false, 1 * 2 + 1 + 1},
        ProbeCase{"UnreadableCellBeforeTheKeyword", "sst-index-out-of-range.xls", "Hello", true, 8 * 3, "Text!A9: Hello"},
        ProbeCase{"Truncated", "truncated.xls", "Hello", false, 0},
        ProbeCase{"CyclicSectorChain", "cyclic-fat.xls", "Hello", false, 0},
        ProbeCase{"SectorOutOfRange", "fat-sector-out-of-range.xls", "Hello", false, 0},
        ProbeCase{"NoWorkbookStream", "no-workbook-stream.xls", "Hello", false, 0},
        ProbeCase{"ZipArchive", "not-a-workbook-zip.xls", "", false, 0},
        // A used range of two columns: three yields for the first row, one
        // for the cell before the match.
        ProbeCase{"WebPage", "gnumeric-html.xls", "foobar", true, 2 * 3 + 1, "gnumeric-html!B3: foobar"},
        ProbeCase{"TextFile", "gnumeric-csv.xls", "foobar", true, 3 + 1, "gnumeric-csv!B2: foobar"},
        ProbeCase{"OfficeOpenXml", "lo-xlsx.xls", "secret in hidden sheet", true, kFormulas + kFormats,
                  "Hidden!A1: secret in hidden sheet"},
        ProbeCase{"EmptyFile", "empty.xls", "", false, 0},
        ProbeCase{"NoSuchFile", "no-such-file.xls", "", false, 0},
        ProbeCase{"Directory", ".", "", false, 0}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(ProbeDuringYields, KeywordEditedMidScanIsUsedFromTheNextCellOn) {
    const std::unique_ptr<FileSystem> files = makePlatformFileSystem();
    ScriptedWindow window;
    SearchEngine engine(window, *files);
    window.key = "no such text";
    // After Text!A1 "Hello" was compared with the old text; A9 holds the
    // same shared string and must be compared anew.
    window.at(1, [](ScriptedWindow& w) { w.key = "hello"; });

    EXPECT_TRUE(engine.FindXls(fixturePath("xlwt-basic.xls")));
    // A9 is the ninth row of a sheet two columns wide: eight rows of 3 yields make 24. A result
    // remembered for the shared string of A1 would miss it and let the scan run on.
    EXPECT_EQ(window.yields, 8u * 3);
}

TEST(ProbeDuringYields, KeywordRevisionMovesWithEveryChangeOfItsText) {
    ScriptedWindow window;
    // Revisions are compared for equality alone. The number has to stay while the text stays, or
    // remembered results would be dropped for nothing, and has to differ once the text does, or
    // stale ones would be used.
    const std::uint64_t empty = window.keywordRevision();
    EXPECT_EQ(window.keywordRevision(), empty);
    window.key = "hello";
    const std::uint64_t hello = window.keywordRevision();
    EXPECT_NE(hello, empty);
    EXPECT_EQ(window.keywordRevision(), hello);
    window.key = "";
    // Compared with the revision just before, not with the first one: whether going back to an
    // earlier text brings back its number is left open.
    EXPECT_NE(window.keywordRevision(), hello);
}

TEST(CellMatcher, FollowsTheWindowsKeywordFromCellToCell) {
    ScriptedWindow window;
    CellMatcher matcher;
    matcher.beginWorkbook();
    xls::Cell cell;
    cell.text = "Hello";
    // The cell keeps the same shared string index through the loop, so an answer remembered for it
    // under one keyword would show as a wrong result under the next.
    cell.sharedString = 0;
    for (const auto& [key, found] : {std::pair{"no such text", false}, {"HELLO", true}, {"hello!", false}, {"", true}}) {
        window.key = key;
        // The window's text may change between two cells, so the matcher has to be told to look
        // again before each comparison.
        matcher.followKeyword(window);
        EXPECT_EQ(matcher.matches(cell), found) << key;
    }
}

// Goes through a whole run with find() instead of calling the probe, so the matches pass through
// the window: appendResult() opens the entry in window.found and appendMatches() adds later
// batches to it.
TEST(ProbeEveryMatch, ReadsTheWorkbookOnceToItsEndAndKeepsEveryMatchInScanOrder) {
    testing::MemoryFileSystem files;
    files.addDirectory("/d");
    files.addFile("/d/basic.xls", fixtureBytes("xlwt-basic.xls"));
    ScriptedWindow window;
    SearchEngine engine(window, files);
    window.key = "e";
    window.scope = {"/d"};
    window.everyMatch = true;

    engine.find();

    // Must stop the test when it fails, as front() below needs the one result.
    ASSERT_EQ(window.found.size(), 1u);
    std::vector<std::string> summaries;
    for (const CellMatch& match : window.found.front().matches) summaries.push_back(matchSummary(match));
    // Sheets come in workbook order and cells row by row within them. Case is ignored, so "e" also
    // finds the E of 1E+20 and #VALUE!. The summary shows the line break of A2 as a space, which
    // is why the stored text is checked separately below.
    EXPECT_EQ(summaries, (std::vector<std::string>{
                             "Text!A1: Hello", "Text!A2: line one line two", "Text!A3: tab here",
                             "Text!A5: carriage return", "Text!A7:   padded  ", "Text!A9: Hello", "Numbers!A4: 1E+20",
                             "Numbers!A5: 1.5E-07", "Flags!A1: True", "Flags!A2: False", "Flags!A5: #VALUE!",
                             "Flags!A6: #REF!", "Flags!A7: #NAME?", "Hidden!A1: secret in hidden sheet",
                             "VeryHidden!A1: secret in very hidden sheet", "Offset!F7: corner"}));
    // The cells come as stored, line breaks and all.
    EXPECT_EQ(window.found.front().matches[1].text, "line one\nline two");
    // A second load would mean that the file was opened once to find it and again to collect its
    // matches.
    EXPECT_EQ(files.filesLoaded.size(), 1u);
}

// One search and the faults the window must be told of, in order. An empty list demands silence.
struct FaultCase {
    const char* name;
    const char* fixture;
    const char* keyword;
    bool found;
    std::vector<std::string> faults;  // "unreadable: " or "workbook: " and the start of the reason
};

class ProbeFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(ProbeFaults, WhatCouldNotBeSearchedIsToldToTheWindow) {
    const FaultCase& c = GetParam();
    const std::unique_ptr<FileSystem> files = makePlatformFileSystem();
    ScriptedWindow window;
    SearchEngine engine(window, *files);
    window.key = c.keyword;

    EXPECT_EQ(engine.FindXls(fixturePath(c.fixture)), c.found);
    // Must stop the test when the counts differ, since the loop uses one index for both lists.
    ASSERT_EQ(window.faults.size(), c.faults.size());
    for (std::size_t i = 0; i < c.faults.size(); ++i) {
        const SearchFault& fault = window.faults[i];
        EXPECT_EQ(fault.path, fixturePath(c.fixture));
        const std::string told = (fault.kind == SearchFault::Kind::Unreadable ? "unreadable: " : "workbook: ") + fault.reason;
        // Just the start is compared, so a case may leave out the details a reason goes on with,
        // as "workbook: damaged: " does.
        EXPECT_TRUE(told.starts_with(c.faults[i])) << told;
    }
}

// An empty keyword matches the first value of a readable workbook, so `false` with it shows that
// no cell got as far as the matcher. The file with the bad string index stands here twice: passed
// over to its end it gives one fault, while a search that finds "Hello" in it gives none.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, ProbeFaults,
    ::testing::Values(
        FaultCase{"ReadWhole", "xlwt-basic.xls", "no such text", false, {}},
        FaultCase{"NoSuchFile", "no-such-file.xls", "", false, {"unreadable: cannot be opened"}},
        FaultCase{"Damaged", "truncated.xls", "", false, {"workbook: damaged: "}},
        FaultCase{"Encrypted", "encrypted-other-password.xls", "", false, {"workbook: cannot be examined: encrypted"}},
        FaultCase{"NoWorkbook", "not-a-workbook-zip.xls", "", false, {"workbook: not a workbook: zip archive"}},
        FaultCase{"FaultyCellsAndNoMatch", "sst-index-out-of-range.xls", "no such text", false,
                  {"workbook: damaged: sheet 1, record 0x00FD at 0x988: string index 16777200 out of range"}},
        FaultCase{"MatchBeforeTheFaults", "sst-index-out-of-range.xls", "Hello", true, {}}),
    [](const auto& param) { return std::string(param.param.name); });

// A worker's window takes no turns: the probe then neither yields nor reads
// the keyword cell by cell, and the reader leaves out the values that cannot
// hold it; looking for the first match, it has a worksheet's cells as stored,
// in one pass. Every match and every fault stays as a live window sees them:
// the first match too where cells out of order, a cell stored twice or a
// dialog sheet's late flag show only after a cell that matched.
TEST(ProbeWithoutTurns, FindsEveryMatchAndFaultThatALiveWindowFinds) {
    // These mix binary workbooks with other formats under the same extension, and include files
    // whose order or late records could make a one-pass search settle on the wrong first match.
    const char* const fixtures[] = {"xlwt-basic.xls",     "xlwt-1904.xls",        "lo-biff8.xls",
                                    "gnumeric-biff7.xls", "sst-index-out-of-range.xls", "out-of-order-rows.xls",
                                    "cell-stored-twice.xls", "dialog-flag-after-cells.xls",
                                    "sheets-without-eof-descending.xls",
                                    "lo-xlsx.xls",        "lo-ods.xls",           "lo-xml2003.xls",
                                    "lo-html.xls",        "lo-text.xls",          "gnumeric-csv.xls",
                                    "mhtml-two-sheets.xls", "sheetjs-xlsx.xls",   "sheetjs-ods.xls"};
    // Text, numbers, dates, booleans, errors, and a keyword in nothing.
    const char* const keywords[] = {"e",    "1",    "3.5",   "2024/",  ":",      "true",        "#n/a",
                                    "#div", "first", "dialog", "sheet", "no such text"};
    // Two searches that both find nothing agree as well, so the matches are added up to show at
    // the end that the comparisons had something to compare.
    std::size_t matchesSeen = 0;
    for (const bool everyMatch : {true, false}) {
        for (const char* fixture : fixtures) {
            const std::string bytes = fixtureBytes(fixture);
            ASSERT_FALSE(bytes.empty()) << fixture;
            // The span borrows from `bytes`, which therefore has to outlive all searches of this
            // fixture.
            const std::span<const std::uint8_t> workbook(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                                         bytes.size());
            for (const char* keyword : keywords) {
                SCOPED_TRACE(std::string(fixture) + " / " + keyword + (everyMatch ? " / every match" : ""));
                // Windows and matchers are new for each keyword, so nothing remembered from one
                // search can help or spoil the next.
                ScriptedWindow live;
                ScriptedWindow turnless;
                turnless.turns = false;
                live.key = turnless.key = keyword;
                CellMatcher liveMatcher;
                CellMatcher turnlessMatcher;
                // The live search sets the expectation; the one below differs from it just in
                // `turns`, so a difference in the reports comes from the shorter way through the
                // workbook.
                const ProbeReport expected = probeWorkbook(workbook, live, live, liveMatcher, everyMatch);
                const ProbeReport got = probeWorkbook(workbook, turnless, turnless, turnlessMatcher, everyMatch);
                EXPECT_EQ(got.matches, expected.matches);
                EXPECT_EQ(got.faults, expected.faults);
                // For the first fault and the error it is compared whether there is one, not what
                // it says; the matches and the fault count must be equal.
                EXPECT_EQ(got.firstFault.has_value(), expected.firstFault.has_value());
                EXPECT_EQ(got.error.has_value(), expected.error.has_value());
                EXPECT_EQ(turnless.yields, 0u);
                matchesSeen += got.matches.size();
            }
        }
    }
    // Summed over 18 fixtures, 12 keywords and both modes, 432 pairs of searches. A fixture or
    // keyword taken out of the lists lowers the sum and may need a lower bound here.
    EXPECT_GT(matchesSeen, 150u);
}

// Four thousand million empty cells between the two that a sheet stores:
// the window is handed them in a few batches, each of which it may take
// as one turn, and the turns scripted inside a batch still come.
TEST(ProbeDuringYields, EmptyCellsComeAsBatches) {
    const std::unique_ptr<FileSystem> files = makePlatformFileSystem();
    ScriptedWindow window;
    SearchEngine engine(window, *files);
    window.key = "no such text";
    // Yield 2 falls inside a batch, so the action runs at that batch's end. The new keyword must
    // still be in force before the far cell is compared, or nothing would be found.
    window.at(2, [](ScriptedWindow& w) { w.key = "last"; });

    EXPECT_TRUE(engine.FindXls(fixturePath("far-corner-cell.xls")));
    // 65535 full rows of 65537 yields are 4294967295, and the 65535 cells left of the last one
    // bring it to 4295032830: batching must not change the count.
    EXPECT_EQ(window.yields, 65535 * kFarRow + 65535);
    EXPECT_LE(window.yieldCalls, 3u);
}

TEST(ProbeDuringYields, StopAndCloseRequestsDoNotCutTheProbeShort) {
    const std::unique_ptr<FileSystem> files = makePlatformFileSystem();
    ScriptedWindow window;
    SearchEngine engine(window, *files);
    window.key = "secret in hidden";
    // Both requests come at the first yield, in the middle of the first sheet, with 122 yields
    // still to go before the match.
    window.at(1, [&](ScriptedWindow& w) {
        engine.stop();
        w.requestClose();
    });

    EXPECT_TRUE(engine.FindXls(fixturePath("xlwt-basic.xls")));
    EXPECT_EQ(window.yields, kBeforeHidden);
    // The close is refused because the probe holds BlnCanClose clear, and its line splits the 123
    // yields into 1 and 122. The stop request leaves no line of its own; it sets a flag that the
    // probe is expected to leave to its caller.
    EXPECT_EQ(window.log(), (std::vector<std::string>{"yield 1", "close refused", "yield 122"}));
    EXPECT_TRUE(window.BlnCanClose);
}

// Every character of a number's, date's, logical's or error's text must be
// one the matcher expects in such a text, or it would skip a cell that holds
// the keyword: each text, each of its characters and its upper-case form
// must match.
void expectEveryPartMatches(const xls::Cell& cell) {
    // The text comes from the same function that gives a cell's value text elsewhere, so the
    // expectation follows its format. For 1E+20 the keywords are the whole text, then 1, E, e, +,
    // 2 and 0.
    const std::string text = xls::cellText(cell);
    CellMatcher matcher;
    matcher.beginWorkbook();
    std::vector<std::string> keywords = {text};
    for (const char c : text) {
        keywords.emplace_back(1, c);
        // Letters are tried in the other case too, because a check on expected characters that
        // knew "E" but not "e" would skip cells that an ignored case should match.
        if (c >= 'a' && c <= 'z') keywords.emplace_back(1, static_cast<char>(c - 'a' + 'A'));
        if (c >= 'A' && c <= 'Z') keywords.emplace_back(1, static_cast<char>(c - 'A' + 'a'));
    }
    for (const std::string& keyword : keywords) EXPECT_TRUE(matcher.matches(cell, keyword)) << text << " / " << keyword;
}

TEST(CellMatcher, ValueTextsOfEveryKindAreLookedInto) {
    std::vector<xls::Cell> cells;
    // Covers zero, negative, fractional, very large and very small values and those that are not
    // finite. Of the two numbers just below 100000 one has fifteen significant digits and the
    // other sixteen, so a text cut to fifteen digits would round the second up to 100000.
    for (const double number : {0.0, -7.0, 3.14159, 1e20, -1.5e-7, 1e308, std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(), std::nan(""), -7306.25, 1234567.0625,
                                0.000123, 99999.9999999999, 99999.99999999999, 12345678901234.5, 9.87654321e-5}) {
        xls::Cell cell;
        cell.kind = xls::CellKind::Number;
        cell.number = number;
        cells.push_back(cell);
        // push_back() has stored a copy, so the same cell can be changed and stored again as a
        // date.
        cell.kind = xls::CellKind::Date;  // also dates out of the calendar, written as numbers
        cells.push_back(cell);
    }
    // Serials within the calendar: a day with a time, a time alone, a whole day, and the last
    // moments of the last day.
    for (const double serial : {45351.5, 0.25, 60.0, 2958465.99999}) {
        xls::Cell cell;
        cell.kind = xls::CellKind::Date;
        cell.number = serial;
        cells.push_back(cell);
        // The 1904 system counts from a later day, so the same serial gives another date text, and
        // the last one falls past the end of the calendar.
        cell.date1904 = true;
        cells.push_back(cell);
    }
    for (const bool value : {true, false}) {
        xls::Cell cell;
        cell.kind = xls::CellKind::Boolean;
        cell.boolean = value;
        cells.push_back(cell);
    }
    for (const int code : {0x00, 0x07, 0x0F, 0x17, 0x1D, 0x24, 0x2A}) {
        xls::Cell cell;
        cell.kind = xls::CellKind::Error;
        cell.errorCode = static_cast<std::uint8_t>(code);
        cells.push_back(cell);
    }
    for (const xls::Cell& cell : cells) expectEveryPartMatches(cell);
}

// The same on every value cell of the fixtures, as the reader gives them.
class ValueCells final : public xls::CellSink {
public:
    xls::Flow cell(const xls::Cell& cell) override {
        // Text cells may hold any character, so the rule about expected characters does not apply
        // to them.
        if (cell.kind != xls::CellKind::Text) expectEveryPartMatches(cell);
        // Reading has to go on to the end, or the cells after the first would go untested.
        return xls::Flow::Continue;
    }
};

TEST(CellMatcher, ValueCellsOfTheFixturesAreLookedInto) {
    for (const char* fixture : {"xlwt-basic.xls", "xlwt-1904.xls", "lo-biff8.xls", "gnumeric-biff8.xls",
                                "gnumeric-biff7.xls"}) {
        const std::string bytes = fixtureBytes(fixture);
        ASSERT_FALSE(bytes.empty()) << fixture;
        ValueCells sink;
        // A false result means that the workbook was read without an error; otherwise the sink
        // might have seen a part of the cells and the test would pass on too few.
        EXPECT_FALSE(xls::readWorkbook({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, sink))
            << fixture;
    }
}

TEST(CellMatcher, KeywordThatNoValueTextHoldsMatchesTextCellsOnly) {
    CellMatcher matcher;
    matcher.beginWorkbook();
    xls::Cell number;
    number.kind = xls::CellKind::Number;
    number.number = 42;
    xls::Cell text;
    text.text = "42 apples";
    // The number's text is just "42". A keyword that contains it but goes on must not match: the
    // cell has to hold the keyword, not the other way round.
    EXPECT_FALSE(matcher.matches(number, "42 apples"));
    EXPECT_TRUE(matcher.matches(text, "42 apples"));
    EXPECT_TRUE(matcher.matches(number, "42"));
}

TEST(CellMatcher, NumberCellsWrittenAsIntegersMatchOnlyDigitsAndMinus) {
    struct NumberCase {
        double value;
        const char* keyword;
        bool found;
    };
    // 730625 has the digits of "7306.25" but no point, so it must not match, and negative zero is
    // written without its minus. 1e15 is written with an exponent, so "1e+1" is found as a part of
    // it, while 42 has no "e" to offer.
    const NumberCase cases[] = {
        {730625, "7306.25", false}, {-730625, "-7306", true}, {7306.25, "7306.25", true}, {0, "0", true},
        {-0.0, "-", false},         {1e15, "1e+15", true},    {1e15, "1e+1", true},       {42, "4e", false},
    };
    CellMatcher matcher;
    matcher.beginWorkbook();
    for (const NumberCase& c : cases) {
        xls::Cell cell;
        cell.kind = xls::CellKind::Number;
        cell.number = c.value;
        EXPECT_EQ(matcher.matches(cell, c.keyword), c.found) << c.value << " / " << c.keyword;
    }
}

TEST(CellMatcher, DateCellsMatchAsNumbersOnlyWhereTheSerialNamesNoDate) {
    struct DateCase {
        double serial;
        const char* keyword;
        bool found;
    };
    // 7306.25 is a date, 1920/1/1 at a quarter of a day, 6:00, so its digits are not found;
    // -7306.25 names no date and is searched as a number. 3e6 lies past the last serial of the
    // calendar, 2958465, and is written out as 3000000, not with an exponent. 2958465.75 is still
    // on that last day, at 18:00.
    const DateCase cases[] = {
        {7306.25, "7306.25", false}, {7306.25, "1920/1/1 6:00", true}, {-7306.25, "7306.25", true},
        {3e6, "3e+06", false},       {3e6, "3000000", true},           {2958465.75, "18:00", true},
        {1e300, "1e+300", true},     {45351.5, ".", false},            {-0.5, "-0.5", true},
    };
    CellMatcher matcher;
    matcher.beginWorkbook();
    for (const DateCase& c : cases) {
        xls::Cell cell;
        cell.kind = xls::CellKind::Date;
        cell.number = c.serial;
        EXPECT_EQ(matcher.matches(cell, c.keyword), c.found) << c.serial << " / " << c.keyword;
    }
}

}  // namespace
}  // namespace sorvanek::search
