// The POSIX file system and whole runs on a temporary directory tree: file
// types as attributes, dot-files, FIFOs, link loops, unreadable directories
// and names that are no UTF-8.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "fixture_bytes.h"
#include "scripted_window.h"
#include "search/file_system_posix.h"
#include "search/search_engine.h"
#include "support/temp_directory_posix.h"
#include "support/unprivileged_user_posix.h"

namespace sorvanek::search {
namespace {

using testing::ScriptedWindow;
using Lines = std::vector<std::string>;

// The keyword of lo-biff8.xls's first cell; xlwt-basic.xls does not hold it.
constexpr const char* kKeyword = "number";
const std::string kNonUtf8Name = "caf\xE9.xls";

// A directory tree made afresh under the test's temporary directory:
//   top.xls  .dot.xls  caf\xE9.xls (workbooks holding the keyword)
//   other.xls (one that does not)   fifo.xls (a FIFO)   dangling.xls (a link to nothing)
//   dir.xls/inner.xls   sub/b.xls   sub/up -> ..   sub/self -> .   .hidden/h.xls
class TempTree : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(root.empty());
        const std::string& match = testing::matchAtFirstCell();
        const std::string& other = testing::matchAfterThreeYields();
        ASSERT_FALSE(match.empty());
        write("top.xls", match);
        write(".dot.xls", match);
        write(kNonUtf8Name, match);
        write("other.xls", other);
        ASSERT_EQ(mkfifo(path("fifo.xls").c_str(), 0600), 0);
        ASSERT_EQ(symlink("nowhere", path("dangling.xls").c_str()), 0);
        makeDirectory("dir.xls");
        write("dir.xls/inner.xls", match);
        makeDirectory("sub");
        write("sub/b.xls", match);
        ASSERT_EQ(symlink("..", path("sub/up").c_str()), 0);
        ASSERT_EQ(symlink(".", path("sub/self").c_str()), 0);
        makeDirectory(".hidden");
        write(".hidden/h.xls", match);
    }

    std::string path(const std::string& relative) const { return directory.path(relative); }

    void write(const std::string& relative, const std::string& bytes) const {
        ASSERT_TRUE(directory.write(relative, bytes)) << relative;
    }

    void makeDirectory(const std::string& relative) const { ASSERT_TRUE(directory.makeDirectory(relative)) << relative; }

    Lines run(bool recursive, Lines scope) {
        window.key = kKeyword;
        window.subdirectories = recursive;
        window.scope = std::move(scope);
        engine.find();
        return window.results;
    }

    Lines under(Lines relatives) const {
        for (std::string& relative : relatives) relative = path(relative);
        return relatives;
    }

    const sorvanek::testing::TempDirectory directory;
    const std::string root = directory.root();
    PosixFileSystem files;
    ScriptedWindow window;
    SearchEngine engine{window, files};
};

// The same tree, made and searched as a user without privileges, for what
// the user may not read or write, which binds root in nothing. The
// workbooks are read before, as that user may not read the fixtures.
class AsUnprivilegedUser {
protected:
    AsUnprivilegedUser() {
        testing::matchAtFirstCell();
        testing::matchAfterThreeYields();
        user.emplace();
    }

    std::optional<sorvanek::testing::UnprivilegedUser> user;
};

class UnprivilegedTempTree : public AsUnprivilegedUser, public TempTree {
protected:
    void SetUp() override {
        ASSERT_TRUE(user->active());
        TempTree::SetUp();
    }
};

Lines sorted(Lines lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
}

TEST_F(TempTree, FileTypesMapOntoAttributes) {
    const struct {
        std::string relative;
        std::optional<Attributes> attributes;
    } cases[] = {
        {"top.xls", kArchive},       {".dot.xls", kArchive | kHidden}, {"fifo.xls", kSystem},
        {"dir.xls", kDirectory},     {"sub/up", kDirectory},           {".hidden", kDirectory | kHidden},
        {"sub/..", kDirectory},      {"dangling.xls", std::nullopt},   {"missing.xls", std::nullopt},
        {kNonUtf8Name, kArchive},
    };
    for (const auto& c : cases) EXPECT_EQ(files.attributes(path(c.relative)), c.attributes) << c.relative;
}

TEST_F(UnprivilegedTempTree, ReadOnlyIsWhatTheUserMayNotWrite) {
    EXPECT_EQ(files.attributes(path("top.xls")), kArchive);
    ASSERT_EQ(chmod(path("top.xls").c_str(), 0400), 0);
    EXPECT_EQ(files.attributes(path("top.xls")), kArchive | kReadOnly);
}

TEST_F(TempTree, ListingsSelectByAttributeSet) {
    const auto list = [&](Attributes requested) {
        std::set<std::string> names;
        for (std::string name = files.startListing(root + "/", requested); !name.empty(); name = files.nextEntry())
            names.insert(name);
        return names;
    };
    // Flat: files of every kind, no directories; a dangling link has no type
    // and is not kept out.
    EXPECT_EQ(list(kReadOnly | kHidden | kSystem | kArchive),
              (std::set<std::string>{"top.xls", ".dot.xls", kNonUtf8Name, "other.xls", "fifo.xls", "dangling.xls"}));
    // Walk: directories and files, nothing with the system attribute.
    EXPECT_EQ(list(kReadOnly | kHidden | kDirectory | kArchive),
              (std::set<std::string>{".", "..", "top.xls", ".dot.xls", kNonUtf8Name, "other.xls", "dangling.xls",
                                     "dir.xls", "sub", ".hidden"}));
    EXPECT_EQ(files.startListing(path("missing") + "/", kDirectory), "");
    EXPECT_EQ(files.nextEntry(), "");
}

TEST_F(TempTree, DirectoryIdentityFollowsLinks) {
    EXPECT_EQ(files.directoryIdentity(path("sub/up")), files.directoryIdentity(root));
    EXPECT_EQ(files.directoryIdentity(path("sub/self/")), files.directoryIdentity(path("sub")));
    EXPECT_NE(files.directoryIdentity(path("sub")), files.directoryIdentity(root));
    EXPECT_EQ(files.directoryIdentity(path("top.xls")), std::nullopt);
}

TEST_F(TempTree, FlatRunProbesEveryFileKindWithoutHangingOnAFifo) {
    EXPECT_EQ(sorted(run(false, {root})), sorted(under({"top.xls", ".dot.xls", kNonUtf8Name})));
    EXPECT_TRUE(window.BlnCanClose);
}

TEST_F(TempTree, RecursiveRunEndsAtLinksBackUpAndListsOwnFilesFirst) {
    const Lines found = run(true, {root});

    const Lines own = under({"top.xls", ".dot.xls", kNonUtf8Name});
    const Lines below = under({"dir.xls/inner.xls", "sub/b.xls", ".hidden/h.xls"});
    ASSERT_EQ(found.size(), own.size() + below.size());
    EXPECT_EQ(sorted(Lines(found.begin(), found.begin() + 3)), sorted(own));
    EXPECT_EQ(sorted(Lines(found.begin() + 3, found.end())), sorted(below));
}

TEST_F(TempTree, NestedAndRepeatedScopeEntriesWalkEachDirectoryOnce) {
    const Lines once = run(true, {root});
    EXPECT_EQ(run(true, {path("sub"), root + "/", root, path("dir.xls/")}), once);
}

TEST_F(UnprivilegedTempTree, UnreadableDirectoryGivesNothing) {
    makeDirectory("locked");
    write("locked/c.xls", testing::matchAtFirstCell());
    EXPECT_EQ(run(true, {path("locked")}), Lines{path("locked/c.xls")});
    ASSERT_EQ(chmod(path("locked").c_str(), 0), 0);
    EXPECT_EQ(run(true, {path("locked")}), Lines{});
    EXPECT_EQ(run(false, {path("locked")}), Lines{});
}

}  // namespace
}  // namespace sorvanek::search
