// The flat listing, the recursive walk and the candidate test, on the
// in-memory file system.
#include <gtest/gtest.h>
#include <pthread.h>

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
    for (const char* name : {"budget-2024.xls", "BUDGET.XLS", "other.xls", "ＢＵＤＧＥＴ plan.xls", "budget.txt"})
        files.addFile(std::string("/reports/") + name, matchAtFirstCell());

    window.filter = GetParam().filter;
    run(false, {"/reports"});

    Lines expected;
    for (const std::string& name : GetParam().loaded) expected.push_back("/reports/" + name);
    EXPECT_EQ(files.filesLoaded, platformPaths(expected));
}

const Lines kAllWorkbooks = {"budget-2024.xls", "BUDGET.XLS", "other.xls", "ＢＵＤＧＥＴ plan.xls"};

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
        files.addDirectory("/r/z-sub");
        files.addFile("/r/z-sub/m.xls", matchAtFirstCell());
        files.addFile("/r/b.xls", matchAtFirstCell());
        files.addDirectory("/r/.hidden", kHidden);
        files.addFile("/r/.hidden/h.xls", matchAtFirstCell());
        files.addDirectory("/r/sys", kSystem);
        files.addFile("/r/sys/s.xls", matchAtFirstCell());
        files.addDirectory("/r/dir.xls");
        files.addFile("/r/dir.xls/in.xls", matchAtFirstCell());
        files.addFile("/r/sysfile.xls", matchAtFirstCell(), kSystem | kArchive);
        files.addFile("/r/.dot.xls", matchAtFirstCell(), kHidden | kArchive);
        files.addFile("/r/ghost.xls", matchAtFirstCell());
        files.failAttributes("/r/ghost.xls");
        files.addFile("/r/a.xls", matchAtFirstCell(), kReadOnly | kArchive);
    }
};

TEST_F(Walk, ExaminesADirectorysFilesBeforeItsSubdirectoriesInListingOrder) {
    engine.SeekFile(platformPath("/r"));

    EXPECT_EQ(window.results, platformPaths({"/r/b.xls", "/r/.dot.xls", "/r/a.xls", "/r/z-sub/m.xls",
                                             "/r/.hidden/h.xls", "/r/dir.xls/in.xls"}));
    // No system entries, no "." or "..", and an entry whose attributes
    // cannot be read is taken for a directory.
    EXPECT_EQ(files.listingsStarted,
              platformPaths({"/r/", "/r/z-sub/", "/r/.hidden/", "/r/dir.xls/", "/r/ghost.xls/"}));
    EXPECT_EQ(window.yields, 0u);
}

TEST_F(Walk, FlatListingTakesSystemAndHiddenFilesButNoDirectories) {
    run(false, {"/r"});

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
        files.addDirectory("/data2");
    }
};

TEST_P(NestedRoots, EachDirectoryIsWalkedOnce) {
    run(GetParam().recursive, GetParam().scope);
    EXPECT_EQ(files.listingsStarted, platformPaths(GetParam().listings));
}

const Lines kDataWalked = {"/data/", "/data/sub/"};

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

TEST_F(Scan, LinkBackUpTheTreeIsNotEnteredAgain) {
    files.addDirectory("/t");
    files.addFile("/t/x.xls", matchAtFirstCell());
    files.addDirectory("/t/in");
    files.addDirectoryLink("/t/in/up", "/t");
    files.addDirectoryLink("/t/in/self", "/t/in");
    files.addDirectory("/t/side");
    files.addFile("/t/side/y.xls", matchAtFirstCell());
    files.addDirectoryLink("/t/in/side", "/t/side");  // leads sideways, not up: entered

    engine.SeekFile(platformPath("/t/"));

    EXPECT_EQ(window.results, platformPaths({"/t/x.xls", "/t/in/side/y.xls", "/t/side/y.xls"}));
}

// A file system of one chain of directories /d/d/.../d (in the platform's
// form), `depth` deep, with a workbook at the bottom.
class ChainFileSystem final : public FileSystem {
public:
    explicit ChainFileSystem(std::size_t depth) : depth_(depth) {}

    std::string startListing(const std::string& directory, Attributes) override {
        names_ = {".", ".."};
        names_.push_back(depthOf(directory) < depth_ ? "d" : "bottom.xls");
        at_ = 0;
        return nextEntry();
    }
    std::string nextEntry() override { return at_ < names_.size() ? names_[at_++] : std::string(); }
    std::optional<Attributes> attributes(const std::string& path) override {
        return path.ends_with(".xls") ? kArchive : kDirectory;
    }
    std::optional<DirectoryIdentity> directoryIdentity(const std::string& path) override {
        return DirectoryIdentity{1, depthOf(path)};
    }
    bool isWithin(const std::string& path, const std::string& directory) const override {
        return path.starts_with(directory);
    }
    xls::Result<std::unique_ptr<FileContents>> loadFile(const std::string&) override {
        return std::unique_ptr<FileContents>(std::make_unique<Workbook>());
    }

private:
    static std::size_t depthOf(const std::string& path) {
        std::size_t depth = 0;
        for (std::size_t i = 0; i + 1 < path.size(); ++i) depth += path[i] == kPathSeparator && path[i + 1] == 'd' ? 1 : 0;
        return depth;
    }

    struct Workbook final : FileContents {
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
    window.scope = {"/d"};
    SearchEngine engine(window, files);

    // 512 KiB leave a recursive walk some 50 bytes a level: far too few.
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, 512 * 1024), 0);
    pthread_t thread;
    const auto body = [](void* engineAddress) -> void* {
        static_cast<SearchEngine*>(engineAddress)->find();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, body, &engine), 0);
    ASSERT_EQ(pthread_join(thread, nullptr), 0);
    pthread_attr_destroy(&attributes);

    std::string bottom;
    for (std::size_t level = 0; level < kDepth; ++level) bottom += "/d";
    ASSERT_EQ(window.results.size(), 1u);
    EXPECT_EQ(window.results[0], platformPath(bottom + "/bottom.xls"));
}

}  // namespace
}  // namespace sorvanek::search
