// The flat listing, the recursive walk and the candidate test, on the
// in-memory file system.
#include <gtest/gtest.h>
#include <pthread.h>

#include <chrono>
#include <string>
#include <vector>

#include "fixture_bytes.h"
#include "memory_file_system.h"
#include "platform_path.h"
#include "scripted_window.h"
#include "search/search_engine.h"
#include "search/xls_extension.h"

namespace sorvanek::search {
namespace {

using testing::matchAtFirstCell;
using testing::MemoryFileSystem;
using testing::platformPath;
using testing::platformPaths;
using testing::ScriptedWindow;
using Lines = std::vector<std::string>;

// Only the last four characters count, so ".xls" alone passes and "xls" is too short. C5 BF is the
// long s, whose Unicode capital is S; it must not pass for one. A byte that is no UTF-8 ahead of
// the extension does no harm.
TEST(XlsExtension, LastFourCharactersUpperCased) {
    const struct {
        const char* name;
        bool candidate;
    } cases[] = {
        {"report.xls", true},   {"REPORT.XLS", true},  {"Report.Xls", true},   {".xls", true},
        {"report.xlsx", false}, {"report.xlsm", false}, {"report.xlt", false}, {"xls", false},
        {"", false},            {"report.xls ", false}, {"report_xls", false}, {"report.xl\xC5\xBF", false},
        {"caf\xE9.xls", true},
    };
    for (const auto& c : cases) EXPECT_EQ(hasXlsExtension(c.name), c.candidate) << c.name;
}

// The engine is declared last because it is built from references to the window and the file
// system, which have to exist before it and outlive it.
class Scan : public ::testing::Test {
protected:
    Scan() { window.key = testing::kKeyword; }

    void run(bool recursive, Lines scope) {
        window.subdirectories = recursive;
        window.scope = std::move(scope);
        engine.find();
    }

    MemoryFileSystem files;
    ScriptedWindow window;
    SearchEngine engine{window, files};
};

struct FilterCase {
    const char* filter;
    Lines loaded;
};

class NameFilter : public Scan, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(NameFilter, IsLookedForInTheWholeNameIgnoringCaseAndWidth) {
    files.addDirectory("/reports");
    // "budget.txt" fits some of the filters but must not be loaded, which shows that the extension
    // is tested as well as the filter.
    for (const char* name : {"budget-2024.xls", "BUDGET.XLS", "other.xls", "ＢＵＤＧＥＴ plan.xls", "budget.txt"})
        files.addFile(std::string("/reports/") + name, matchAtFirstCell());

    window.filter = GetParam().filter;
    run(false, {"/reports"});

    Lines expected;
    for (const std::string& name : GetParam().loaded) expected.push_back("/reports/" + name);
    // Checks which files were opened and in what order, so a file that was loaded in vain would
    // show even without a result.
    EXPECT_EQ(files.filesLoaded, platformPaths(expected));
}

const Lines kAllWorkbooks = {"budget-2024.xls", "BUDGET.XLS", "other.xls", "ＢＵＤＧＥＴ plan.xls"};

// "xls" finds all four through their extension, since the whole name is searched. "reports" finds
// none, because the directory is not part of the name. The blanks in " plan" and "2024 " count:
// the filter is not trimmed.
INSTANTIATE_TEST_SUITE_P(
    Filters, NameFilter,
    ::testing::Values(FilterCase{"", kAllWorkbooks}, FilterCase{"xls", kAllWorkbooks},
                      FilterCase{".XLS", kAllWorkbooks},
                      FilterCase{"budget", {"budget-2024.xls", "BUDGET.XLS", "ＢＵＤＧＥＴ plan.xls"}},
                      FilterCase{"Ｂｕｄｇｅｔ", {"budget-2024.xls", "BUDGET.XLS", "ＢＵＤＧＥＴ plan.xls"}},
                      FilterCase{" plan", {"ＢＵＤＧＥＴ plan.xls"}}, FilterCase{"reports", {}},
                      FilterCase{"2024 ", {}}));

class Walk : public Scan {
protected:
    Walk() {
        files.addDirectory("/r");
        // Added before the files, so the listing alone would bring it first; that its workbook is
        // found after those of /r is the walk's own doing.
        files.addDirectory("/r/z-sub");
        files.addFile("/r/z-sub/m.xls", matchAtFirstCell());
        files.addFile("/r/b.xls", matchAtFirstCell());
        files.addDirectory("/r/.hidden", kHidden);
        files.addFile("/r/.hidden/h.xls", matchAtFirstCell());
        files.addDirectory("/r/sys", kSystem);
        files.addFile("/r/sys/s.xls", matchAtFirstCell());
        // A directory named like a workbook: it has to be walked, not opened as a candidate.
        files.addDirectory("/r/dir.xls");
        files.addFile("/r/dir.xls/in.xls", matchAtFirstCell());
        files.addFile("/r/sysfile.xls", matchAtFirstCell(), kSystem | kArchive);
        files.addFile("/r/.dot.xls", matchAtFirstCell(), kHidden | kArchive);
        files.addFile("/r/ghost.xls", matchAtFirstCell());
        // The entry is listed, but a query for its attributes fails, so the walk cannot tell what
        // it is.
        files.failAttributes("/r/ghost.xls");
        files.addFile("/r/a.xls", matchAtFirstCell(), kReadOnly | kArchive);
    }
};

TEST_F(Walk, ExaminesADirectorysFilesBeforeItsSubdirectoriesInListingOrder) {
    // Called directly and not through find(), so the scope list is not consulted and the two
    // yields a run makes around its walk do not occur.
    engine.SeekFile(platformPath("/r"));

    EXPECT_EQ(window.results, platformPaths({"/r/b.xls", "/r/.dot.xls", "/r/a.xls", "/r/z-sub/m.xls",
                                             "/r/.hidden/h.xls", "/r/dir.xls/in.xls"}));
    // No system entries, no "." or "..", and an entry whose attributes
    // cannot be read is taken for a directory.
    EXPECT_EQ(files.listingsStarted,
              platformPaths({"/r/", "/r/z-sub/", "/r/.hidden/", "/r/dir.xls/", "/r/ghost.xls/"}));
    EXPECT_EQ(window.yields, 0u);
}

TEST_F(Walk, DirectoriesThatCannotBeListedAreToldToTheWindow) {
    // The first run walks and also meets ghost.xls, which it takes for a directory; the second
    // lists flat. Faults of both runs collect in the window.
    run(true, {"/r", "/gone/"});
    run(false, {"/gone"});

    Lines told;
    for (const SearchFault& fault : window.faults) {
        EXPECT_EQ(fault.kind, SearchFault::Kind::Unreadable);
        told.push_back(fault.path + ": " + fault.reason);
    }
    const std::string why = ": cannot be opened: no such directory";
    // Three faults: ghost.xls and /gone from the first run, /gone from the second. The trailing
    // separator of "/gone/" is not part of the reported path.
    EXPECT_EQ(told, platformPaths({"/r/ghost.xls" + why, "/gone" + why, "/gone" + why}));
}

TEST_F(Walk, FlatListingTakesSystemAndHiddenFilesButNoDirectories) {
    run(false, {"/r"});

    // Unlike the walk, the flat listing takes sysfile.xls and also ghost.xls, whose attributes
    // cannot be read. The directory dir.xls stays out, as does everything below /r.
    EXPECT_EQ(window.results, platformPaths({"/r/b.xls", "/r/sysfile.xls", "/r/.dot.xls", "/r/ghost.xls", "/r/a.xls"}));
    EXPECT_EQ(files.listingsStarted, platformPaths({"/r/"}));
}

struct NestingCase {
    const char* name;
    bool recursive;
    Lines scope;
    Lines listings;
};

class NestedRoots : public Scan, public ::testing::WithParamInterface<NestingCase> {
protected:
    NestedRoots() {
        files.addDirectory("/data");
        files.addDirectory("/data/sub");
        // Shares its first letters with /data but does not lie in it. A comparison of bare
        // prefixes would wrongly leave it out as already covered.
        files.addDirectory("/data2");
    }
};

TEST_P(NestedRoots, EachDirectoryIsWalkedOnce) {
    run(GetParam().recursive, GetParam().scope);
    EXPECT_EQ(files.listingsStarted, platformPaths(GetParam().listings));
}

const Lines kDataWalked = {"/data/", "/data/sub/"};

// In a recursive run an entry that lies under another is left to the walk of its parent, even when
// it is named first: /data/sub before /data still lists /data first. A flat run covers no
// subdirectories, so there both entries are listed.
INSTANTIATE_TEST_SUITE_P(
    ScopeLists, NestedRoots,
    ::testing::Values(NestingCase{"ChildAfterParent", true, {"/data", "/data/sub"}, kDataWalked},
                      NestingCase{"ChildBeforeParent", true, {"/data/sub", "/data"}, kDataWalked},
                      NestingCase{"SiblingWithCommonPrefix", true, {"/data", "/data2"}, {"/data/", "/data/sub/", "/data2/"}},
                      NestingCase{"RootAboveAll", true, {"/data", "/"}, {"/", "/data/", "/data/sub/", "/data2/"}},
                      NestingCase{"SameDirectoryWithTrailingSeparator", true, {"/data", "/data/"}, kDataWalked},
                      NestingCase{"SameDirectoryTrailingSeparatorFirst", true, {"/data/", "/data"}, kDataWalked},
                      NestingCase{"FlatListsBoth", false, {"/data", "/data/sub"}, {"/data/", "/data/sub/"}}),
    [](const auto& param) { return std::string(param.param.name); });

// Links up, sideways and to the directory itself: each directory is walked
// once, on the first path that reaches it in the walk's order.
TEST_F(Scan, EachDirectoryIsWalkedOnceOnTheFirstPathThatReachesIt) {
    files.addDirectory("/t");
    files.addFile("/t/x.xls", matchAtFirstCell());
    files.addDirectory("/t/in");
    // One link leads back to the top and the next to its own directory; following either again
    // would never end.
    files.addDirectoryLink("/t/in/up", "/t");
    files.addDirectoryLink("/t/in/self", "/t/in");
    files.addDirectory("/t/side");
    files.addFile("/t/side/y.xls", matchAtFirstCell());
    // The tree below /t/in is finished before /t/side is reached, so y.xls is found through this
    // link and the real /t/side is not listed again.
    files.addDirectoryLink("/t/in/side", "/t/side");

    engine.SeekFile(platformPath("/t/"));

    EXPECT_EQ(window.results, platformPaths({"/t/x.xls", "/t/in/side/y.xls"}));
    EXPECT_EQ(files.listingsStarted, platformPaths({"/t/", "/t/in/", "/t/in/side/"}));
}

// 18 levels, each directory holding two links to the next: 2^18 paths lead
// to the workbook at the bottom, one directory of each level is walked.
TEST_F(Scan, DeepDagOfLinksIsWalkedInProportionToItsDirectories) {
    constexpr int kLevels = 18;
    // Runs to kLevels inclusive: 18 steps down need 19 directories, /dag0 to /dag18.
    for (int level = 0; level <= kLevels; ++level) files.addDirectory("/dag" + std::to_string(level));
    for (int level = 0; level < kLevels; ++level) {
        const std::string next = "/dag" + std::to_string(level + 1);
        // Link a is added before b, so the first path to each level goes through a links only, and
        // the result is named /dag0/a/a and so on.
        files.addDirectoryLink("/dag" + std::to_string(level) + "/a", next);
        files.addDirectoryLink("/dag" + std::to_string(level) + "/b", next);
    }
    files.addFile("/dag" + std::to_string(kLevels) + "/w.xls", matchAtFirstCell());

    run(true, {"/dag0"});

    std::string first = "/dag0";
    for (int level = 0; level < kLevels; ++level) first += "/a";
    EXPECT_EQ(window.results, platformPaths({first + "/w.xls"}));
    // One listing for each of the 19 directories; going down every path would take 262144 at the
    // lowest level alone.
    EXPECT_EQ(files.listingsStarted.size(), std::size_t{kLevels + 1});
}

struct SpellingCase {
    const char* name;
    bool recursive;
    Lines scope;
    Lines results;
};

class SameTree : public Scan, public ::testing::WithParamInterface<SpellingCase> {
protected:
    SameTree() {
        files.addDirectory("/a");
        files.addDirectory("/a/tree");
        files.addFile("/a/tree/w.xls", matchAtFirstCell());
        files.addDirectory("/a/tree/sub");
        files.addFile("/a/tree/sub/s.xls", matchAtFirstCell());
        files.addDirectory("/a/ok");
        files.addDirectoryLink("/a/alias", "/a/tree");
        // A second name for w.xls in the same directory, listed after it. It appears in no
        // expected result, because the workbook has been searched by then.
        files.addFileLink("/a/tree/again.xls", "/a/tree/w.xls");
    }
};

// The same directories and workbooks under other names are searched once,
// under the first name met.
TEST_P(SameTree, IsSearchedOnceUnderTheFirstNameMet) {
    run(GetParam().recursive, GetParam().scope);
    EXPECT_EQ(window.results, platformPaths(GetParam().results));
}

// Results keep the spelling of the scope entry, doubled separators and ".." included. In
// NestedUnderALink the path /a/alias/sub does not look as if it lay under /a/tree, so it is walked
// first. The walk of /a/tree then skips sub as already seen and adds only w.xls.
INSTANTIATE_TEST_SUITE_P(
    Spellings, SameTree,
    ::testing::Values(
        SpellingCase{"DoubledSeparator", true, {"/a//tree", "/a/tree"}, {"/a//tree/w.xls", "/a//tree/sub/s.xls"}},
        SpellingCase{"DotDot", true, {"/a/ok/../tree", "/a/tree"}, {"/a/ok/../tree/w.xls", "/a/ok/../tree/sub/s.xls"}},
        SpellingCase{"LinkedScopeEntry", true, {"/a/alias", "/a/tree"}, {"/a/alias/w.xls", "/a/alias/sub/s.xls"}},
        SpellingCase{"NestedUnderALink", true, {"/a/alias/sub", "/a/tree"}, {"/a/alias/sub/s.xls", "/a/tree/w.xls"}},
        SpellingCase{"FlatTwice", false, {"/a/alias", "/a/tree/"}, {"/a/alias/w.xls"}}),
    [](const auto& param) { return std::string(param.param.name); });

// /w holds 60 directories, each holding one more, and only the last of
// them a workbook: a walk through directories without candidates.
class WalkTurns : public Scan {
protected:
    // With /w itself this makes 121 directories, enough calls of the file system for several turns
    // of 50 ms.
    WalkTurns() {
        files.addDirectory("/w");
        for (int i = 0; i < 60; ++i) {
            files.addDirectory("/w/d" + std::to_string(i));
            files.addDirectory("/w/d" + std::to_string(i) + "/e");
        }
        files.addFile("/w/d59/e/last.xls", matchAtFirstCell());
        window.subdirectories = true;
        window.scope = {"/w"};
    }

    // Every call of the file system takes a millisecond of the window's clock.
    void takeTime() {
        // Time moves only with the work done, so the turns depend on the number of calls and not
        // on the speed of the machine.
        files.onCall = [this] { window.time += std::chrono::milliseconds(1); };
    }
};

TEST_F(WalkTurns, WindowGetsATurnEvery50msOfTheWalksWorkAndTheWorkStaysTheSame) {
    engine.find();
    const Lines listings = files.listingsStarted;
    const Lines results = window.results;
    // Without the hook the walk costs no time, so no turn of its own comes due. This run is the
    // measure for the second one.
    ASSERT_EQ(window.yields, 2u);  // the run's own, before and after the walk
    // The results are not cleared here: the second run has to empty the window's list itself, or
    // last.xls would stand in it twice.
    files.listingsStarted.clear();
    window.yieldTimes.clear();
    takeTime();

    engine.find();

    EXPECT_EQ(files.listingsStarted, listings);
    EXPECT_EQ(window.results, results);
    const auto& times = window.yieldTimes;
    // The first and last yields are the run's own, on either side of the walk, so their distance
    // is the time the walk took.
    const auto walkTime = times.back() - times.front();
    // Gives the next check its weight: a walk of more than 500 ms must have at least 500 / 55,
    // rounded down to 9, yields.
    ASSERT_GT(walkTime, std::chrono::milliseconds(500));
    EXPECT_GE(times.size(), static_cast<std::size_t>(walkTime / std::chrono::milliseconds(55)));
    // Between two turns: 50 ms, and the work of one entry or one descent.
    for (std::size_t i = 1; i < times.size(); ++i)
        EXPECT_LE(times[i] - times[i - 1], std::chrono::milliseconds(55)) << "before yield " << i + 1;
}

TEST_F(WalkTurns, StopPressedAtAWalksTurnIsHonouredAtItsNextStopCheck) {
    takeTime();
    std::size_t queriesAtStop = 0;
    // Yield 1 is the run's own, before the walk; 2 the walk's first turn.
    window.at(2, [&](ScriptedWindow&) {
        // Called from inside a yield, as a click on Stop would be. The count taken here is
        // compared after the run: not one more attribute query may follow.
        engine.stop();
        queriesAtStop = files.attributeQueries;
    });

    engine.find();

    // Without this the test would also pass if the stop had come before the walk had queried
    // anything.
    EXPECT_GT(queriesAtStop, 0u);
    EXPECT_EQ(files.attributeQueries, queriesAtStop);
    EXPECT_EQ(files.filesLoaded, Lines{});
}

// A file system of one chain of directories /d/d/.../d (in the platform's
// form), `depth` deep, with a workbook at the bottom.
class ChainFileSystem final : public FileSystem {
public:
    // The tree is not stored: each answer is worked out from the path asked about, so a deep chain
    // costs no memory here.
    explicit ChainFileSystem(std::size_t depth) : depth_(depth) {}

    // Keeps one listing at a time, so starting another drops the rest of the one before. It
    // returns the first name itself, and nextEntry goes on from there.
    std::string startListing(const std::string& directory, Attributes) override {
        names_ = {".", ".."};
        names_.push_back(depthOf(directory) < depth_ ? "d" : "bottom.xls");
        at_ = 0;
        return nextEntry();
    }
    // An empty string marks the end of the listing and is returned again on further calls.
    std::string nextEntry() override { return at_ < names_.size() ? names_[at_++] : std::string(); }
    std::optional<xls::Error> listingFailure() const override { return std::nullopt; }
    // Gives the same entries as startListing, with their attributes; the two have to agree.
    std::vector<ListedEntry> listEntries(const std::string& directory, Attributes) override {
        if (depthOf(directory) < depth_) return {{".", kDirectory}, {"..", kDirectory}, {"d", kDirectory}};
        return {{".", kDirectory}, {"..", kDirectory}, {"bottom.xls", kArchive}};
    }
    std::optional<Attributes> attributes(const std::string& path) override {
        return path.ends_with(".xls") ? kArchive : kDirectory;
    }
    // Each level has just one directory, so its depth identifies it. The leading 1 keeps
    // directories apart from the workbook, which has 2.
    std::optional<EntryIdentity> directoryIdentity(const std::string& path) override {
        return EntryIdentity{1, depthOf(path)};
    }
    std::optional<EntryIdentity> fileIdentity(const std::string&) override { return EntryIdentity{2, 0}; }
    // A prefix is enough in this tree: no directory has a sibling whose name merely begins with
    // the same letters.
    bool isWithin(const std::string& path, const std::string& directory) const override {
        return path.starts_with(directory);
    }
    xls::Result<std::unique_ptr<FileContents>> loadFile(const std::string&) override {
        return std::unique_ptr<FileContents>(std::make_unique<Workbook>());
    }

private:
    // Counts separators followed by d: "/d/d", "/d/d/" and "/d/d/bottom.xls" all give 2. Writing i
    // + 1 < size() keeps path[i + 1] in range and also holds for an empty path, where size() - 1
    // would wrap around.
    static std::size_t depthOf(const std::string& path) {
        std::size_t depth = 0;
        for (std::size_t i = 0; i + 1 < path.size(); ++i) depth += path[i] == kPathSeparator && path[i + 1] == 'd' ? 1 : 0;
        return depth;
    }

    struct Workbook final : FileContents {
        // The span points into the bytes matchAtFirstCell() hands out and not into this object, so
        // those bytes must outlive the call.
        std::span<const std::uint8_t> bytes() const override {
            return {reinterpret_cast<const std::uint8_t*>(matchAtFirstCell().data()), matchAtFirstCell().size()};
        }
    };

    std::size_t depth_;
    std::vector<std::string> names_;
    std::size_t at_ = 0;
};

TEST(DeepWalk, ThousandsOfLevelsOnASmallStack) {
    constexpr std::size_t kDepth = 10000;
    ChainFileSystem files(kDepth);
    ScriptedWindow window;
    window.key = testing::kKeyword;
    window.subdirectories = true;
    // The scope entry is already level 1 of the chain, so the directory holding the workbook is /d
    // repeated kDepth times.
    window.scope = {"/d"};
    SearchEngine engine(window, files);

    // 512 KiB leave a recursive walk some 50 bytes a level: far too few.
    pthread_attr_t attributes;
    // std::thread has no means of setting a stack size, so the thread is made with pthread
    // directly.
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, 512 * 1024), 0);
    pthread_t thread;
    // Captures nothing, as only such a lambda converts to the plain function pointer
    // pthread_create takes. The engine comes in as the argument.
    const auto body = [](void* engineAddress) -> void* {
        static_cast<SearchEngine*>(engineAddress)->find();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, body, &engine), 0);
    // The window is read only after the join: it has no lock, and the join is what makes the other
    // thread's writes visible here.
    ASSERT_EQ(pthread_join(thread, nullptr), 0);
    pthread_attr_destroy(&attributes);

    std::string bottom;
    for (std::size_t level = 0; level < kDepth; ++level) bottom += "/d";
    ASSERT_EQ(window.results.size(), 1u);
    EXPECT_EQ(window.results[0], platformPath(bottom + "/bottom.xls"));
}

}  // namespace
}  // namespace sorvanek::search
