// The search run on the in-memory file system: refusals, the order of work,
// and what edits, stops and close requests made at a yield do to the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "fixture_bytes.h"
#include "memory_file_system.h"
#include "platform_path.h"
#include "scripted_window.h"
#include "search/search_engine.h"

namespace sorvanek::search {
namespace {

using testing::matchAfterThreeYields;
using testing::matchAtFirstCell;
using testing::MemoryFileSystem;
using testing::noWorkbook;
using testing::platformPaths;
using testing::ScriptedWindow;
using Lines = std::vector<std::string>;

// A status text is logged as "status " and the text itself, so clearing the status at the end of a
// run leaves the bare line "status ".
const std::string kExamining = "status 正在查阅文件：";

// Holds for a run that got past the refusals, whether it ran out, was stopped or was closed.
// BlnStop is true after an undisturbed run too, so it does not tell how the run ended.
void expectEndOfRun(const ScriptedWindow& window) {
    EXPECT_EQ(window.status, "");
    EXPECT_TRUE(window.BlnStop);
    EXPECT_TRUE(window.findEnabled);
    EXPECT_TRUE(window.BlnCanClose);
}

struct RefusalCase {
    const char* name;
    std::string key;
    std::string filter;
    Lines scope;
    Lines log;
};

class Refusal : public ::testing::TestWithParam<RefusalCase> {};

// /d holds a file that would match, so an empty list of started listings comes from the refusal
// and not from an empty directory. The log is compared whole, which also rules out "find
// disabled", status and yield lines.
TEST_P(Refusal, EmptiesTheResultsShowsTheNoticeAndScansNothing) {
    const RefusalCase& c = GetParam();
    MemoryFileSystem files;
    files.addDirectory("/d");
    files.addFile("/d/a.xls", matchAtFirstCell());
    ScriptedWindow window;
    window.key = c.key;
    window.filter = c.filter;
    window.scope = c.scope;
    window.results = {"left from before"};
    window.BlnStop = true;  // untouched by a refused run
    SearchEngine engine(window, files);

    engine.find();

    EXPECT_EQ(window.log(), c.log);
    EXPECT_TRUE(window.results.empty());
    EXPECT_TRUE(window.BlnStop);
    EXPECT_TRUE(files.listingsStarted.empty());
}

// Criteria are checked before the scope: with keyword, filter and scope all empty this notice
// comes, not the one about the scope.
const Lines kNoCriteria = {"clear results", "notice 请输入搜索条件？", "focus keyword"};
const Lines kNoScope = {"clear results", "notice 请选择搜索范围？"};

// One usable text, keyword or filter, is enough to get past the first check. Blankness is judged
// on the folded text: an invisible keyword beside the filter "a" goes on to the scope check and
// gets kNoScope, while invisible characters in both get kNoCriteria.
INSTANTIATE_TEST_SUITE_P(
    Inputs, Refusal,
    ::testing::Values(RefusalCase{"BothEmpty", "", "", {"/d"}, kNoCriteria},
                      RefusalCase{"BothSpaces", "   ", " ", {"/d"}, kNoCriteria},
                      RefusalCase{"BothEmptyAndNoScope", "", "", {}, kNoCriteria},
                      // A soft hyphen and a zero width space fold to nothing.
                      RefusalCase{"CharactersThatFoldToNothing", "\u00AD", " \u200B ", {"/d"}, kNoCriteria},
                      RefusalCase{"FilterButNoScopeBesideAnInvisibleKeyword", "\u200B", "a", {}, kNoScope},
                      RefusalCase{"KeywordButNoScope", "n", "", {}, kNoScope},
                      RefusalCase{"FilterButNoScope", "", "a", {}, kNoScope}),
    [](const auto& param) { return std::string(param.param.name); });

class SearchRun : public ::testing::Test {
protected:
    SearchRun() {
        files.addDirectory("/a");
        files.addDirectory("/a/deep");
        // Added before the files of /a, yet its match is reported after theirs in a recursive run:
        // a directory's files are examined before its subdirectories are entered.
        files.addFile("/a/deep/d.xls", matchAtFirstCell());
        // The one file here whose probe yields before its match. Its three yields give the tests a
        // moment inside a probe; the others match at their first cell without a yield.
        files.addFile("/a/a1.xls", matchAfterThreeYields());
        files.addFile("/a/a2.xls", matchAtFirstCell());
        files.addFile("/a/a3.xls", matchAtFirstCell());
        files.addDirectory("/b");
        files.addFile("/b/b1.xls", matchAtFirstCell());
        files.addDirectory("/b/sub");
        files.addFile("/b/sub/c.xls", matchAtFirstCell());
        files.addDirectory("/c");
        files.addFile("/c/c1.xls", matchAtFirstCell());
        window.key = testing::kKeyword;
        window.scope = {"/a", "/b"};
    }

    MemoryFileSystem files;
    ScriptedWindow window;
    // Declared last, because members are initialized in this order and the engine is built from
    // the two above.
    SearchEngine engine{window, files};
};

// Consecutive yields are logged as one line with their number, and another line in between starts
// a new count. The subdirectory /a/deep adds neither a yield nor a status line to a flat run.
TEST_F(SearchRun, FlatRunLogsEachStepInOrder) {
    // Holds a match but has the wrong extension: it is not examined, yet the entry still costs its
    // yield, which makes the 2 after a3.xls.
    files.addFile("/a/notes.txt", matchAtFirstCell());
    // The extension counts in upper case too, and a file that is no workbook is logged as a fault
    // while the run goes on to the next entry.
    files.addFile("/a/dud.XLS", noWorkbook());
    files.addFile("/a/.hidden.xls", matchAtFirstCell(), kArchive | kHidden);
    files.addFile("/a/device.xls", matchAtFirstCell(), kSystem);
    window.scope = {"/a"};

    engine.find();

    EXPECT_EQ(window.log(), platformPaths({"clear results",
                                           "find disabled",
                                           kExamining + "/a/a1.xls",
                                           "yield 3",  // inside the probe
                                           "result /a/a1.xls",
                                           "yield 1",
                                           kExamining + "/a/a2.xls",
                                           "result /a/a2.xls",
                                           "yield 1",
                                           kExamining + "/a/a3.xls",
                                           "result /a/a3.xls",
                                           "yield 2",  // after a3.xls and after notes.txt
                                           kExamining + "/a/dud.XLS",
                                           "fault /a/dud.XLS: not a workbook: unknown format",
                                           "yield 1",
                                           kExamining + "/a/.hidden.xls",
                                           "result /a/.hidden.xls",
                                           "yield 1",
                                           kExamining + "/a/device.xls",
                                           "result /a/device.xls",
                                           "yield 2",  // after the last entry, after the scope entry
                                           "status ",
                                           "find enabled"}));
    EXPECT_EQ(files.listingsStarted, platformPaths({"/a/"}));
    expectEndOfRun(window);
}

// A walk does not yield between its entries. The 2 in the middle is one yield after /b and one
// before the decision about /c; the probes add none, since these files match at their first cell.
TEST_F(SearchRun, RecursiveRunYieldsBeforeTheNestedRootDecisionAndAfterEachEntry) {
    window.subdirectories = true;
    window.scope = {"/b", "/c"};

    engine.find();

    EXPECT_EQ(window.log(), platformPaths({"clear results", "find disabled", "yield 1", kExamining + "/b/b1.xls",
                                           "result /b/b1.xls", kExamining + "/b/sub/c.xls", "result /b/sub/c.xls",
                                           "yield 2", kExamining + "/c/c1.xls", "result /c/c1.xls", "yield 1",
                                           "status ", "find enabled"}));
    expectEndOfRun(window);
}

// A blank keyword is no reason to refuse the run once a filter is given. The filter is applied
// before a file is read, so of the four workbooks directly under /a and /b only a1.xls is loaded.
TEST_F(SearchRun, KeywordMadeOfSpacesIsSearchedUntrimmedWhenTheFilterIsGiven) {
    window.key = "  ";
    window.filter = "a1";

    engine.find();

    EXPECT_EQ(files.filesLoaded, platformPaths({"/a/a1.xls"}));
    EXPECT_EQ(window.results, platformPaths({"/a/a1.xls"}));  // xlwt-basic.xls holds "  padded  "
}

// What one action at one yield does to a run over the scope list.
//
// Flat over /a, /b: yields 1-3 inside the probe of a1.xls, 4 after a1.xls,
// 5 after a2.xls, 6 after a3.xls, 7 after /a, 8 after b1.xls, 9 after /b.
// Recursive over /a, /b: 1 before /a's nested-root decision, 2-4 inside the
// probe of a1.xls, 5 after /a, 6 before /b's decision, 7 after /b.
struct ConcurrencyCase {
    const char* name;
    bool recursive;
    Lines scope;
    std::size_t atYield;
    std::function<void(ScriptedWindow&, SearchEngine&)> action;
    Lines results;
    // Directories whose listing was started, in order, even where the run ended before the first
    // entry was looked at.
    Lines listings;
};

// SearchRun already is a ::testing::Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class Concurrency : public SearchRun, public ::testing::WithParamInterface<ConcurrencyCase> {};

// What counts is when a field is read again: the filter at the next directory entry, the keyword
// in the next probe or cell, subdirectories at the next scope entry, the scope list when moving to
// the next position.
TEST_P(Concurrency, ActionAtAYieldTakesEffectAtTheNextRead) {
    const ConcurrencyCase& c = GetParam();
    window.subdirectories = c.recursive;
    window.scope = c.scope;
    // An empty std::function throws when called, hence the test for a null action. The lambda
    // refers to locals and must not outlive this body; it runs inside find() below.
    if (c.action) window.at(c.atYield, [&](ScriptedWindow& w) { c.action(w, engine); });

    engine.find();

    EXPECT_EQ(window.results, platformPaths(c.results));
    EXPECT_EQ(files.listingsStarted, platformPaths(c.listings));
    expectEndOfRun(window);
}

const Lines kAB = {"/a", "/b"};
const Lines kFlatA = {"/a/a1.xls", "/a/a2.xls", "/a/a3.xls"};
const Lines kFlatAB = {"/a/a1.xls", "/a/a2.xls", "/a/a3.xls", "/b/b1.xls"};
const Lines kWalkA = {"/a/a1.xls", "/a/a2.xls", "/a/a3.xls", "/a/deep/d.xls"};

void pressStop(ScriptedWindow&, SearchEngine& engine) { engine.stop(); }
// Refused while a probe is running, and the run then goes on as if nothing had been asked. Between
// probes it is accepted and ends even a flat listing: at yield 4 a1.xls stays the only result.
void requestClose(ScriptedWindow& window, SearchEngine&) { window.requestClose(); }

// The scope is walked by position. With /a removed at yield 4 the list is {/b}; the next position,
// 1, is past its end, so /b is skipped. With /b removed from {/a, /b, /c}, position 1 is /c, which
// is searched next. The number of entries at the start is a limit too: /c appended to two entries
// stands at position 2 and is not reached. An entry already begun is finished even if the list is
// emptied at yield 1.
INSTANTIATE_TEST_SUITE_P(
    AtYields, Concurrency,
    ::testing::Values(
        ConcurrencyCase{"FlatUndisturbed", false, kAB, 0, nullptr, kFlatAB, {"/a/", "/b/"}},
        ConcurrencyCase{"RecursiveUndisturbed", true, kAB, 0, nullptr,
                        {"/a/a1.xls", "/a/a2.xls", "/a/a3.xls", "/a/deep/d.xls", "/b/b1.xls", "/b/sub/c.xls"},
                        {"/a/", "/a/deep/", "/b/", "/b/sub/"}},
        ConcurrencyCase{"StopInAFlatListingLetsItFinish", false, kAB, 4, pressStop, kFlatA, {"/a/"}},
        ConcurrencyCase{"StopInAProbeOfAFlatListing", false, kAB, 2, pressStop, kFlatA, {"/a/"}},
        ConcurrencyCase{"StopAfterAScopeEntry", false, kAB, 7, pressStop, kFlatA, {"/a/"}},
        ConcurrencyCase{"StopBeforeAWalkEndsItBeforeItsFirstEntry", true, kAB, 1, pressStop, {}, {"/a/"}},
        // The probe runs on and its match is listed; the rest of the listing
        // is not examined, and each gathered directory is listed but empty.
        ConcurrencyCase{"StopInAProbeOfAWalk", true, kAB, 3, pressStop, {"/a/a1.xls"}, {"/a/", "/a/deep/"}},
        ConcurrencyCase{"FilterEditedTakesEffectAtTheNextEntry", false, kAB, 4,
                        [](ScriptedWindow& w, SearchEngine&) { w.filter = "3"; }, {"/a/a1.xls", "/a/a3.xls"},
                        {"/a/", "/b/"}},
        ConcurrencyCase{"KeywordEditedBetweenProbes", false, kAB, 5,
                        [](ScriptedWindow& w, SearchEngine&) { w.key = "no such text"; },
                        {"/a/a1.xls", "/a/a2.xls"}, {"/a/", "/b/"}},
        ConcurrencyCase{"ModeEditedToRecursiveForTheNextEntry", false, kAB, 7,
                        [](ScriptedWindow& w, SearchEngine&) { w.subdirectories = true; },
                        {"/a/a1.xls", "/a/a2.xls", "/a/a3.xls", "/b/b1.xls", "/b/sub/c.xls"},
                        {"/a/", "/b/", "/b/sub/"}},
        ConcurrencyCase{"ModeEditedToFlatForTheNextEntry", true, kAB, 5,
                        [](ScriptedWindow& w, SearchEngine&) { w.subdirectories = false; },
                        {"/a/a1.xls", "/a/a2.xls", "/a/a3.xls", "/a/deep/d.xls", "/b/b1.xls"},
                        {"/a/", "/a/deep/", "/b/"}},
        ConcurrencyCase{"EntryAppendedIsNotSearched", false, kAB, 4,
                        [](ScriptedWindow& w, SearchEngine&) { w.scope.push_back("/c"); }, kFlatAB, {"/a/", "/b/"}},
        ConcurrencyCase{"EntryRemovedAtThePositionSkipsTheNextOne", false, kAB, 4,
                        [](ScriptedWindow& w, SearchEngine&) { w.scope.erase(w.scope.begin()); }, kFlatA, {"/a/"}},
        ConcurrencyCase{"LaterEntryRemovedIsNotSearched", false, {"/a", "/b", "/c"}, 4,
                        [](ScriptedWindow& w, SearchEngine&) { w.scope.erase(w.scope.begin() + 1); },
                        {"/a/a1.xls", "/a/a2.xls", "/a/a3.xls", "/c/c1.xls"}, {"/a/", "/c/"}},
        ConcurrencyCase{"ScopeEmptiedDuringTheRun", true, kAB, 1,
                        [](ScriptedWindow& w, SearchEngine&) { w.scope.clear(); }, kWalkA, {"/a/", "/a/deep/"}},
        ConcurrencyCase{"ResultsClearedKeepLaterMatches", false, kAB, 5,
                        [](ScriptedWindow& w, SearchEngine&) { w.clearResults(); }, {"/a/a3.xls", "/b/b1.xls"},
                        {"/a/", "/b/"}},
        // A close ends even a flat listing at once.
        ConcurrencyCase{"CloseBetweenProbesEndsTheRunAtOnce", false, kAB, 4, requestClose, {"/a/a1.xls"}, {"/a/"}},
        ConcurrencyCase{"CloseDuringAProbeIsRefused", false, kAB, 2, requestClose, kFlatAB, {"/a/", "/b/"}},
        ConcurrencyCase{"CloseDuringAProbeOfAWalkIsRefused", true, {"/a"}, 3, requestClose, kWalkA,
                        {"/a/", "/a/deep/"}}),
    [](const auto& param) { return std::string(param.param.name); });

// find() clears the stop flag as it starts, so only a stop during the run counts. The assertion
// makes sure the flag was really set before.
TEST_F(SearchRun, StopBeforeTheRunIsForgotten) {
    engine.stop();
    ASSERT_TRUE(window.BlnStop);

    engine.find();

    EXPECT_EQ(window.results, platformPaths(kFlatAB));
    expectEndOfRun(window);
}

TEST_F(SearchRun, StopBetweenRunsChangesNothingElse) {
    engine.stop();
    EXPECT_TRUE(window.BlnStop);
    EXPECT_EQ(window.log(), Lines{});
}

// The first three yields lie inside the probe of a1.xls and the fourth comes after it, so the
// request at 2 is refused and the one at 4 closes the window.
TEST_F(SearchRun, CloseRequestsDuringAProbeAreRefusedAndAcceptedAfterIt) {
    window.scope = {"/a"};
    window.at(2, [](ScriptedWindow& w) { w.requestClose(); });  // inside the probe of a1.xls
    window.at(4, [](ScriptedWindow& w) { w.requestClose(); });  // after it

    engine.find();

    const Lines log = window.log();
    EXPECT_EQ(std::count(log.begin(), log.end(), "close refused"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "close"), 1);
    EXPECT_TRUE(window.closed);
}

// Both modes run on one engine and one window, so the second pass also shows that a finished run
// leaves them fit for another.
TEST_F(SearchRun, ScopeDirectoryThatIsGoneIsScannedAsEmpty) {
    files.remove("/a");
    for (const bool recursive : {false, true}) {
        window.subdirectories = recursive;
        window.scope = {"/a"};
        engine.find();
        EXPECT_TRUE(window.results.empty());
        expectEndOfRun(window);
    }
}

}  // namespace
}  // namespace sorvanek::search
