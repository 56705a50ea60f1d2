// The search run with workbooks read and probed ahead on worker threads:
// whatever order the loads finish in, and whatever the user does while
// answers wait ahead, the run does what the run with one job does.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <functional>
#include <string>
#include <vector>

#include "fixture_bytes.h"
#include "memory_file_system.h"
#include "platform_path.h"
#include "scripted_window.h"
#include "search/search_engine.h"
#include "sorvanek/xls/workbook_reader.h"

namespace sorvanek::search {
namespace {

using testing::matchAfterThreeYields;
using testing::matchAtFirstCell;
using testing::MemoryFileSystem;
using testing::noWorkbook;
using testing::platformPath;
using testing::platformPaths;
using testing::ScriptedWindow;
using Lines = std::vector<std::string>;

constexpr unsigned kJobs = 3;
const std::string kExamining = "正在查阅文件：";

// Whether the window's turn comes while the run examines `path` (in the
// probe with one job, while the scan waits for the answer with more), or
// after that examination.
bool examining(const ScriptedWindow& window, const std::string& path) {
    return !window.BlnCanClose && window.status == kExamining + platformPath(path);
}
bool justExamined(const ScriptedWindow& window, const std::string& path) {
    return window.BlnCanClose && window.status == kExamining + platformPath(path);
}

// The tree of the run table of search_run_test.cpp, every workbook one whose
// probe gives the window turns before it finds the keyword.
void plantTree(MemoryFileSystem& files) {
    files.addDirectory("/a");
    files.addDirectory("/a/deep");
    files.addFile("/a/deep/d.xls", matchAfterThreeYields());
    files.addFile("/a/a1.xls", matchAfterThreeYields());
    files.addFile("/a/a2.xls", matchAfterThreeYields());
    files.addFile("/a/a3.xls", matchAfterThreeYields());
    files.addDirectory("/b");
    files.addFile("/b/b1.xls", matchAfterThreeYields());
    files.addDirectory("/b/sub");
    files.addFile("/b/sub/c.xls", matchAfterThreeYields());
    files.addDirectory("/c");
    files.addFile("/c/c1.xls", matchAfterThreeYields());
}

struct Outcome {
    Lines log;
    std::vector<std::vector<CellMatch>> matches;  // of each result
    Lines listings;
};

// One action, taken at the window's first turn during or after the
// examination of one candidate.
struct EditCase {
    const char* name;
    bool recursive;
    Lines scope;
    std::string candidate;
    bool during;  // during the examination, else right after it (a flat listing's turn)
    std::function<void(ScriptedWindow&, SearchEngine&)> action;
};

// With more than one job the candidate's load is held back until the
// action has been taken, so that the scan waits for its answer; the other
// workbooks are read and probed ahead meanwhile.
Outcome run(const EditCase& c, unsigned jobs) {
    MemoryFileSystem files;
    plantTree(files);
    ScriptedWindow window;
    window.key = testing::kKeyword;
    window.subdirectories = c.recursive;
    window.scope = c.scope;
    SearchEngine engine(window, files, jobs);
    if (jobs > 1 && c.during) files.holdLoads(c.candidate);
    bool done = false;
    window.everyYield = [&](ScriptedWindow& w) {
        if (done || !(c.during ? examining(w, c.candidate) : justExamined(w, c.candidate))) return;
        done = true;
        c.action(w, engine);
        files.openGate();
    };

    engine.find();
    files.openGate();  // for a candidate never examined

    EXPECT_TRUE(done) << "the action was never taken";
    EXPECT_EQ(window.status, "");
    EXPECT_TRUE(window.BlnStop);
    EXPECT_TRUE(window.findEnabled);
    EXPECT_TRUE(window.BlnCanClose);
    std::vector<std::vector<CellMatch>> matches;
    for (const SearchResult& result : window.found) matches.push_back(result.matches);
    return Outcome{window.logWithoutYields(), matches, files.startedListings()};
}

class EditDuringARun : public ::testing::TestWithParam<EditCase> {};

TEST_P(EditDuringARun, DoesWhatItDoesWithOneJob) {
    const Outcome one = run(GetParam(), 1);
    const Outcome many = run(GetParam(), kJobs);

    EXPECT_EQ(many.log, one.log);
    EXPECT_EQ(many.matches, one.matches);
    EXPECT_EQ(many.listings, one.listings);
}

const Lines kAB = {"/a", "/b"};

void pressStop(ScriptedWindow&, SearchEngine& engine) { engine.stop(); }
void requestClose(ScriptedWindow& window, SearchEngine&) { window.requestClose(); }
void nothing(ScriptedWindow&, SearchEngine&) {}

INSTANTIATE_TEST_SUITE_P(
    Edits, EditDuringARun,
    ::testing::Values(
        EditCase{"FlatUndisturbed", false, kAB, "/a/a1.xls", true, nothing},
        EditCase{"RecursiveUndisturbed", true, kAB, "/a/a1.xls", true, nothing},
        EditCase{"StopInAFlatListingLetsItFinish", false, kAB, "/a/a1.xls", true, pressStop},
        EditCase{"StopAfterAnEntryOfAFlatListing", false, kAB, "/a/a2.xls", false, pressStop},
        EditCase{"StopInAWalkListsNothingAfterTheStopPoint", true, kAB, "/a/a1.xls", true, pressStop},
        EditCase{"StopDeepInAWalk", true, {"/a", "/b", "/c"}, "/b/sub/c.xls", true, pressStop},
        EditCase{"FilterEdited", false, kAB, "/a/a1.xls", false,
                 [](ScriptedWindow& w, SearchEngine&) { w.filter = "3"; }},
        EditCase{"FilterEditedInAWalk", true, kAB, "/a/a2.xls", true,
                 [](ScriptedWindow& w, SearchEngine&) { w.filter = "1"; }},
        EditCase{"KeywordEditedDuringAProbe", false, kAB, "/a/a1.xls", true,
                 [](ScriptedWindow& w, SearchEngine&) { w.key = "no such text"; }},
        EditCase{"KeywordEditedBetweenProbes", false, kAB, "/a/a2.xls", false,
                 [](ScriptedWindow& w, SearchEngine&) { w.key = "no such text"; }},
        EditCase{"EveryMatchAskedFor", true, kAB, "/a/a2.xls", true,
                 [](ScriptedWindow& w, SearchEngine&) { w.everyMatch = true; }},
        EditCase{"ModeEditedToRecursive", false, kAB, "/a/a3.xls", false,
                 [](ScriptedWindow& w, SearchEngine&) { w.subdirectories = true; }},
        EditCase{"ModeEditedToFlat", true, kAB, "/a/deep/d.xls", true,
                 [](ScriptedWindow& w, SearchEngine&) { w.subdirectories = false; }},
        EditCase{"EntryAppendedIsNotSearched", false, kAB, "/a/a1.xls", true,
                 [](ScriptedWindow& w, SearchEngine&) { w.scope.push_back("/c"); }},
        EditCase{"EntryRemovedAtThePositionSkipsTheNextOne", false, kAB, "/a/a1.xls", false,
                 [](ScriptedWindow& w, SearchEngine&) { w.scope.erase(w.scope.begin()); }},
        EditCase{"LaterEntryRemovedIsNotSearched", true, {"/a", "/b", "/c"}, "/a/a2.xls", true,
                 [](ScriptedWindow& w, SearchEngine&) { w.scope.erase(w.scope.begin() + 1); }},
        EditCase{"EntryAboveInsertedMakesTheNextOneNested", true, {"/a/deep", "/b", "/b/sub"}, "/a/deep/d.xls",
                 true, [](ScriptedWindow& w, SearchEngine&) { w.scope.insert(w.scope.begin() + 1, "/"); }},
        EditCase{"ScopeEmptied", true, kAB, "/a/a1.xls", true,
                 [](ScriptedWindow& w, SearchEngine&) { w.scope.clear(); }},
        EditCase{"ResultsCleared", false, kAB, "/a/a2.xls", false,
                 [](ScriptedWindow& w, SearchEngine&) { w.clearResults(); }},
        EditCase{"CloseDuringAnExaminationIsRefused", true, kAB, "/a/a1.xls", true, requestClose},
        EditCase{"CloseBetweenExaminationsEndsTheRun", false, kAB, "/a/a1.xls", false, requestClose}),
    [](const auto& param) { return std::string(param.param.name); });

// a, c, sub/d hold the keyword, b is no workbook.
void plantSmallTree(MemoryFileSystem& files) {
    files.addDirectory("/t");
    files.addFile("/t/a.xls", matchAtFirstCell());
    files.addFile("/t/b.xls", noWorkbook());
    files.addFile("/t/c.xls", matchAfterThreeYields());
    files.addDirectory("/t/sub");
    files.addFile("/t/sub/d.xls", matchAfterThreeYields());
}

void setUpWindow(ScriptedWindow& window) {
    window.key = testing::kKeyword;
    window.subdirectories = true;
    window.scope = {"/t"};
}

// What the run with one job does on the tree that `plant` makes.
Lines oneJobLogOf(const std::function<void(MemoryFileSystem&)>& plant) {
    MemoryFileSystem files;
    plant(files);
    ScriptedWindow window;
    setUpWindow(window);
    SearchEngine engine(window, files);
    engine.find();
    return window.logWithoutYields();
}

Lines logWithOneJob() { return oneJobLogOf(plantSmallTree); }

class LoadsInAChosenOrder : public ::testing::Test {
protected:
    LoadsInAChosenOrder() {
        plantSmallTree(files);
        setUpWindow(window);
    }

    // The first turn of the window while the scan waits for a.xls.
    void whileWaitingForA(std::function<void()> step) {
        window.everyYield = [this, step = std::move(step)](ScriptedWindow& w) {
            if (stepTaken || !examining(w, "/t/a.xls")) return;
            stepTaken = true;
            step();
        };
    }

    MemoryFileSystem files;
    ScriptedWindow window;
    SearchEngine engine{window, files, 4};
    bool stepTaken = false;
};

TEST_F(LoadsInAChosenOrder, LastLoadFinishingFirstStillListsInTheScanOrder) {
    files.holdLoads();
    whileWaitingForA([&] {
        ASSERT_TRUE(files.awaitHeldLoads(4));
        for (const char* path : {"/t/sub/d.xls", "/t/c.xls", "/t/b.xls", "/t/a.xls"}) {
            files.letThrough(path);
            ASSERT_TRUE(files.awaitReleased(path));
        }
    });

    engine.find();

    EXPECT_TRUE(stepTaken);
    const Lines log = window.logWithoutYields();
    EXPECT_EQ(log, logWithOneJob());
    EXPECT_EQ(std::count(log.begin(), log.end(), "result " + platformPath("/t/c.xls")), 1);  // the log says something
    for (const char* path : {"/t/a.xls", "/t/b.xls", "/t/c.xls", "/t/sub/d.xls"}) EXPECT_EQ(files.loadsOf(path), 1u);
}

TEST_F(LoadsInAChosenOrder, AnswersFoundWithAKeywordEditedSinceAreExaminedAgain) {
    files.holdLoads();
    bool edited = false;
    window.everyYield = [&](ScriptedWindow& w) {
        if (!examining(w, "/t/a.xls")) return;
        if (!edited) {
            ASSERT_TRUE(files.awaitHeldLoads(4));
            for (const char* path : {"/t/b.xls", "/t/c.xls", "/t/sub/d.xls"}) {
                files.letThrough(path);
                ASSERT_TRUE(files.awaitReleased(path));
            }
            w.key = "line";  // in c.xls and d.xls, not in a.xls
            edited = true;
        } else {
            files.letThrough("/t/a.xls");  // its probe starts after the edit
        }
    };

    engine.find();

    EXPECT_EQ(window.results, platformPaths({"/t/c.xls", "/t/sub/d.xls"}));
    EXPECT_EQ(files.loadsOf("/t/a.xls"), 1u);
    for (const char* path : {"/t/b.xls", "/t/c.xls", "/t/sub/d.xls"}) EXPECT_EQ(files.loadsOf(path), 2u);
}

TEST_F(LoadsInAChosenOrder, EachWorkbookIsReadOnceWhenNothingChanges) {
    engine.find();
    engine.find();  // the second run takes nothing left from the first

    EXPECT_EQ(window.results, platformPaths({"/t/a.xls", "/t/c.xls", "/t/sub/d.xls"}));
    for (const char* path : {"/t/a.xls", "/t/b.xls", "/t/c.xls", "/t/sub/d.xls"}) EXPECT_EQ(files.loadsOf(path), 2u);
}

// A run with four workers and `bound` bytes in flight over the tree that
// `plant` makes, its loads held at the gate, `step` taken at the window's
// first turn while the scan waits for a.xls.
struct BoundedRun {
    MemoryFileSystem files;
    ScriptedWindow window;
    bool stepTaken = false;

    void run(const std::function<void(MemoryFileSystem&)>& plant, std::size_t bound,
             const std::function<void()>& step) {
        plant(files);
        setUpWindow(window);
        SearchEngine engine(window, files, 4, bound);
        files.holdLoads();
        window.everyYield = [&](ScriptedWindow& w) {
            if (stepTaken || !examining(w, "/t/a.xls")) return;
            stepTaken = true;
            step();
        };
        engine.find();
    }
};

// The workers weigh each file before they read it: with room for two of
// four workbooks of one size, no more than two loads are ever under way at
// once, however many workers there are, and the run does what it does with
// one job.
TEST(BytesInFlight, LoadsWaitForRoomBeforeTheyStart) {
    const auto plant = [](MemoryFileSystem& files) {
        files.addDirectory("/t");
        files.addDirectory("/t/sub");
        for (const char* path : {"/t/a.xls", "/t/b.xls", "/t/c.xls", "/t/sub/d.xls"}) {
            files.addFile(path, matchAfterThreeYields());
        }
    };
    const Lines oneJob = oneJobLogOf(plant);

    BoundedRun run;
    run.run(plant, 2 * matchAfterThreeYields().size(), [&] {
        ASSERT_TRUE(run.files.awaitHeldLoads(2));
        run.files.openGate();
    });

    EXPECT_TRUE(run.stepTaken);
    EXPECT_EQ(run.files.mostHeldAtOnce(), 2u);
    EXPECT_EQ(run.window.logWithoutYields(), oneJob);
    for (const char* path : {"/t/a.xls", "/t/b.xls", "/t/c.xls", "/t/sub/d.xls"}) EXPECT_EQ(run.files.loadsOf(path), 1u);
}

// Once read, a zip workbook weighs what it inflates to: one whose parts
// will not fit beside the loads in flight is let go and read again when
// there is room. (lo-xlsx.xls holds 7 KB that its reading inflates to 17.)
TEST(BytesInFlight, ALoadThatInflatesPastTheBoundWaitsForRoom) {
    const std::string workbook = testing::fixtureBytes("lo-xlsx.xls");
    ASSERT_GT(xls::readingFootprint({reinterpret_cast<const std::uint8_t*>(workbook.data()), workbook.size()}),
              2 * workbook.size());
    const auto plant = [&](MemoryFileSystem& files) {
        files.addDirectory("/t");
        for (const char* path : {"/t/a.xls", "/t/b.xls", "/t/c.xls"}) files.addFile(path, workbook);
    };
    const Lines oneJob = oneJobLogOf(plant);

    BoundedRun run;
    std::string inflated;
    run.run(plant, 2 * workbook.size(), [&] {
        // Two fit by their sizes: a, which the scan waits for, and whichever
        // of b and c was weighed first, or b and c, with a waiting for room
        // meanwhile. That one, read first, does not fit by its parts.
        ASSERT_TRUE(run.files.awaitHeldLoads(2));
        inflated = run.files.loadsOf("/t/b.xls") == 1 ? "/t/b.xls" : "/t/c.xls";
        run.files.letThrough(inflated);
        ASSERT_TRUE(run.files.awaitReleased(inflated));
        run.files.openGate();
    });

    EXPECT_TRUE(run.stepTaken);
    EXPECT_EQ(run.files.loadsOf(inflated), 2u);
    EXPECT_EQ(run.window.logWithoutYields(), oneJob);
}

// With every match, each workbook's matches reach the window in batches as
// they are found, in the order one job finds them, however little room the
// bound leaves: a workbook ahead whose batches find none is probed again
// when the scan comes to it, and none is listed twice.
TEST(EveryMatch, ComesInBatchesInTheScanOrderWithinATinyBound) {
    const auto run = [](unsigned jobs) {
        MemoryFileSystem files;
        files.addDirectory("/t");
        for (const char* path : {"/t/a.xls", "/t/b.xls", "/t/c.xls", "/t/d.xls", "/t/e.xls"}) {
            files.addFile(path, testing::fixtureBytes("lo-biff8-large-sst.xls"));
        }
        files.addFile("/t/f.xls", matchAtFirstCell());
        files.addFile("/t/g.xls", noWorkbook());
        ScriptedWindow window;
        window.key = "e";
        window.everyMatch = true;
        window.scope = {"/t"};
        SearchEngine(window, files, jobs, 4000).find();
        return window;
    };
    ScriptedWindow one = run(1);
    ScriptedWindow many = run(4);

    ASSERT_EQ(one.found.size(), 6u);
    EXPECT_EQ(one.found.front().matches.size(), 350u);
    EXPECT_GT(one.matchBatches, 5u * 10);
    EXPECT_EQ(many.matchBatches, one.matchBatches);
    EXPECT_EQ(many.logWithoutYields(), one.logWithoutYields());
    ASSERT_EQ(many.found.size(), one.found.size());
    for (std::size_t i = 0; i < one.found.size(); ++i) EXPECT_EQ(many.found[i].matches, one.found[i].matches);
}

TEST_F(LoadsInAChosenOrder, FileAddedAfterTheForecastIsStillExamined) {
    files.holdLoads();
    whileWaitingForA([&] {
        ASSERT_TRUE(files.awaitHeldLoads(4));
        files.addFile("/t/sub/e.xls", matchAtFirstCell());  // listed by the scan, not foreseen
        files.remove("/t/c.xls");                            // foreseen and probed ahead; gone when the scan comes to it
        files.openGate();
    });

    engine.find();

    EXPECT_EQ(window.results, platformPaths({"/t/a.xls", "/t/sub/d.xls", "/t/sub/e.xls"}));
}

// The answers found ahead go to the scan a run of them at a time, without
// a wait for each: an edit made between two of them still counts from the
// next candidate on, as it does with one job. b.xls and c.xls are answered
// while the scan waits for a.xls; the edit comes right after a.xls.
TEST(AnswersAhead, AnEditBetweenTwoCountsFromTheNextCandidate) {
    struct Case {
        const char* name;
        std::function<void(ScriptedWindow&)> edit;
        std::size_t loadsOfC;  // 2: probed again, with the keyword edited
    };
    const Case cases[] = {
        {"Nothing", [](ScriptedWindow&) {}, 1},
        {"Keyword", [](ScriptedWindow& w) { w.key = "line"; }, 2},
        {"FilterPassingOverB", [](ScriptedWindow& w) { w.filter = "c"; }, 1},
        {"StopPressed", [](ScriptedWindow& w) { w.BlnStop = true; }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto run = [&](unsigned jobs, MemoryFileSystem& files) {
            plantSmallTree(files);
            ScriptedWindow window;
            setUpWindow(window);
            window.subdirectories = false;
            SearchEngine engine(window, files, jobs);
            if (jobs > 1) files.holdLoads();
            bool released = false;
            bool edited = false;
            window.everyYield = [&](ScriptedWindow& w) {
                if (jobs > 1 && !released && examining(w, "/t/a.xls")) {
                    released = true;
                    ASSERT_TRUE(files.awaitHeldLoads(3));
                    for (const char* path : {"/t/b.xls", "/t/c.xls"}) {
                        files.letThrough(path);
                        ASSERT_TRUE(files.awaitReleased(path));
                    }
                    files.openGate();
                }
                if (!edited && justExamined(w, "/t/a.xls")) {
                    edited = true;
                    c.edit(w);
                }
            };
            engine.find();
            EXPECT_TRUE(edited);
            return window.logWithoutYields();
        };
        MemoryFileSystem oneJob;
        MemoryFileSystem workers;
        EXPECT_EQ(run(4, workers), run(1, oneJob));
        EXPECT_EQ(workers.loadsOf("/t/c.xls"), c.loadsOfC);
    }
}

// A finding made ahead names the file its worker read, and the scan, which
// takes it in place of a look at the file of its own, still lists a
// workbook once under the first of its names.
TEST(AnswersAhead, AWorkbookFoundAheadUnderASecondNameIsListedOnce) {
    const auto run = [](unsigned jobs) {
        MemoryFileSystem files;
        files.addDirectory("/t");
        files.addFile("/t/a.xls", matchAtFirstCell());
        files.addFileLink("/t/b.xls", "/t/a.xls");
        files.addFile("/t/c.xls", matchAfterThreeYields());
        files.addFileLink("/t/d.xls", "/t/c.xls");
        files.addFile("/t/e.xls", matchAtFirstCell());
        ScriptedWindow window;
        setUpWindow(window);
        window.subdirectories = false;
        SearchEngine engine(window, files, jobs);
        if (jobs > 1) files.holdLoads("/t/a.xls");
        window.everyYield = [&](ScriptedWindow& w) {
            if (jobs == 1 || !examining(w, "/t/a.xls")) return;
            for (const char* path : {"/t/b.xls", "/t/c.xls", "/t/d.xls", "/t/e.xls"}) {
                ASSERT_TRUE(files.awaitReleased(path));
            }
            files.openGate();
        };
        engine.find();
        return window.logWithoutYields();
    };
    const Lines once = run(1);
    EXPECT_EQ(run(4), once);
    EXPECT_EQ(std::count(once.begin(), once.end(), "result " + platformPath("/t/e.xls")), 1);
}

// A forecast that finds no candidates hands nothing over, yet it ends with
// its root: once the run has stopped, it lists no further directory, so
// neither the next root nor the end of the engine waits for it to walk the
// rest of a large tree. What it lists is the root and the few directories
// ahead of d5 that were being listed when the stop came.
TEST(Forecast, EndsWithTheRootItForesawEvenWithoutCandidates) {
    MemoryFileSystem files;
    files.addDirectory("/t");
    files.addFile("/t/a.xls", matchAfterThreeYields());
    constexpr int kDirectories = 50;
    for (int d = 0; d < kDirectories; ++d) files.addDirectory("/t/d" + std::to_string(d));
    const std::string heldAt = platformPath("/t/d5") + kPathSeparator;
    std::promise<void> reached;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    files.beforeWholeListing = [&, released](const std::string& directory) {
        if (directory != heldAt) return;
        reached.set_value();
        released.wait();
    };
    ScriptedWindow window;
    setUpWindow(window);
    {
        SearchEngine engine(window, files, kJobs);
        // The scan waits for a.xls until the forecast is in the middle of
        // the tree, and the stop is pressed meanwhile.
        files.holdLoads("/t/a.xls");
        window.everyYield = [&](ScriptedWindow& w) {
            if (!examining(w, "/t/a.xls") || w.BlnStop) return;
            ASSERT_EQ(reached.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
            w.BlnStop = true;
            files.letThrough("/t/a.xls");
        };
        engine.find();
        release.set_value();
    }

    EXPECT_EQ(window.results, platformPaths({"/t/a.xls"}));
    const std::vector<std::string> listed = files.wholeListings();
    EXPECT_NE(std::find(listed.begin(), listed.end(), heldAt), listed.end());
    EXPECT_LT(listed.size(), static_cast<std::size_t>(kDirectories) / 2);
}

}  // namespace
}  // namespace sorvanek::search
