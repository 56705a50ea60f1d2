// The POSIX file system and whole runs on a temporary directory tree: file
// types as attributes, dot-files, FIFOs and devices, link loops, links to
// workbooks, unreadable directories, names that are no UTF-8, and a tree
// deeper than any path the system takes.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "fixture_bytes.h"
#include "scripted_window.h"
#include "search/directory_handles_posix.h"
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
        {"top.xls", kArchive},       {".dot.xls", kArchive | kHidden}, {"fifo.xls", 0},
        {"dir.xls", kDirectory},     {"sub/up", kDirectory},           {".hidden", kDirectory | kHidden},
        {"sub/..", kDirectory},      {"dangling.xls", std::nullopt},   {"missing.xls", std::nullopt},
        {kNonUtf8Name, kArchive},
    };
    for (const auto& c : cases) EXPECT_EQ(files.attributes(path(c.relative)), c.attributes) << c.relative;
}

// What the walk asks of each entry it lists: the listing's own answer where
// it told the type, the same bits as attributes() but for read-only.
TEST_F(TempTree, ListedEntriesCarryTheAttributesOfTheirType) {
    for (const std::string& listedDirectory : {root + "/", path("sub") + "/"}) {
        std::size_t listed = 0;
        for (std::string name = files.startListing(listedDirectory, kReadOnly | kHidden | kSystem | kDirectory | kArchive);
             !name.empty(); name = files.nextEntry()) {
            const std::string entry = listedDirectory + name;
            const std::optional<Attributes> expected = files.attributes(entry);
            const std::optional<Attributes> listedBits = files.listedAttributes(entry);
            ASSERT_EQ(listedBits.has_value(), expected.has_value()) << entry;
            if (expected) {
                EXPECT_EQ(*listedBits & ~kReadOnly, *expected & ~kReadOnly) << entry;
            }
            ++listed;
        }
        EXPECT_GT(listed, 3u) << listedDirectory;
    }
    // Any other path is looked at on the disk.
    files.startListing(root + "/", kArchive);
    EXPECT_EQ(files.listedAttributes(path("dir.xls")), kDirectory);
    EXPECT_EQ(files.listedAttributes(path("missing.xls")), std::nullopt);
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
    // Walk: directories and files, nothing with the system attribute, which
    // no file carries here (a FIFO has no type bit either).
    EXPECT_EQ(list(kReadOnly | kHidden | kDirectory | kArchive),
              (std::set<std::string>{".", "..", "top.xls", ".dot.xls", kNonUtf8Name, "other.xls", "fifo.xls",
                                     "dangling.xls", "dir.xls", "sub", ".hidden"}));
    EXPECT_EQ(files.listingFailure(), std::nullopt);
    EXPECT_EQ(files.startListing(path("missing") + "/", kDirectory), "");
    EXPECT_EQ(files.nextEntry(), "");
    ASSERT_TRUE(files.listingFailure().has_value());
    EXPECT_EQ(files.listingFailure()->message(), "cannot be opened: No such file or directory");
    EXPECT_EQ(files.startListing(path("top.xls") + "/", kDirectory), "");
    EXPECT_EQ(files.listingFailure()->message(), "cannot be opened: Not a directory");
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

// Opens of the entries watched, as inotify reports them.
class OpenWatch {
public:
    OpenWatch() : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
    ~OpenWatch() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool watch(const std::string& path) { return fd_ >= 0 && inotify_add_watch(fd_, path.c_str(), IN_OPEN) >= 0; }
    std::size_t opens() {
        std::size_t count = 0;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t got; (got = ::read(fd_, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                count += (event->mask & IN_OPEN) != 0 ? 1 : 0;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return count;
    }

private:
    int fd_;
};

// A FIFO is released by a reader's open and a device acts on it: neither is
// ever opened, by its own name or through a link, in either way of scanning.
TEST_F(TempTree, NothingButRegularFilesIsOpened) {
    ASSERT_EQ(symlink("fifo.xls", path("sub/fifo-link.xls").c_str()), 0);
    const bool device = mknod(path("null.xls").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
    if (device) {
        ASSERT_EQ(symlink("../null.xls", path("sub/null-link.xls").c_str()), 0);
    }
    OpenWatch watch;
    ASSERT_TRUE(watch.watch(path("fifo.xls")));
    if (device) {
        ASSERT_TRUE(watch.watch(path("null.xls")));
    }

    run(false, {root, path("sub")});
    run(true, {root});

    EXPECT_EQ(watch.opens(), 0u);
    const auto loaded = files.loadFile(path("fifo.xls"));
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.error().message(), "not a workbook: not a regular file");
    // Nor to be weighed, as the workers weigh a load before they read it.
    const std::unique_ptr<FileSystem::PendingLoad> pending = files.prepareLoad(path("fifo.xls"));
    EXPECT_FALSE(pending->size().has_value());
    const auto pendingLoaded = pending->load();
    ASSERT_FALSE(pendingLoaded.ok());
    EXPECT_EQ(pendingLoaded.error().message(), "not a workbook: not a regular file");
    EXPECT_EQ(watch.opens(), 0u);
    if (!device) GTEST_SKIP() << "no device node could be made here";
}

TEST_F(TempTree, WorkbookReachedByAnotherNameIsListedOnce) {
    ASSERT_EQ(symlink("../top.xls", path("sub/top-link.xls").c_str()), 0);
    ASSERT_EQ(link(path("sub/b.xls").c_str(), path("dir.xls/b-again.xls").c_str()), 0);
    ASSERT_EQ(symlink("sub", path("sub-link").c_str()), 0);

    const Lines found = run(true, {root, path("sub-link")});

    const auto times = [&](std::initializer_list<const char*> names) {
        std::size_t count = 0;
        for (const char* name : names) count += static_cast<std::size_t>(std::count(found.begin(), found.end(), path(name)));
        return count;
    };
    // The root's own files come first; which name of b.xls the walk meets
    // first depends on the order the directory lists.
    EXPECT_EQ(times({"top.xls"}), 1u);
    EXPECT_EQ(times({"sub/top-link.xls"}), 0u);
    EXPECT_EQ(times({"sub/b.xls", "sub-link/b.xls", "dir.xls/b-again.xls"}), 1u);
}

// A chain of directories "d" 10,000 levels deep (some 20,000 bytes of path),
// made one level at a time relative to the last, with workbooks at levels
// far past PATH_MAX.
TEST_F(TempTree, WorkbooksBelowAnyPathLengthAreFoundUnderTheirWholePaths) {
    const std::string& match = testing::matchAtFirstCell();
    makeDirectory("deep");
    int level = ::open(path("deep").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::string relative = "deep";
    Lines expected;
    for (int depth = 1; depth <= 10000 && level >= 0; ++depth) {
        ASSERT_EQ(mkdirat(level, "d", 0700), 0);
        const int below = openat(level, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(level);
        level = below;
        relative += "/d";
        if (depth != 2040 && depth != 2100 && depth != 3000 && depth != 10000) continue;
        const std::string name = "w" + std::to_string(depth) + ".xls";
        const int file = openat(level, name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(file, 0);
        ASSERT_EQ(::write(file, match.data(), match.size()), static_cast<ssize_t>(match.size()));
        ::close(file);
        expected.push_back(path(relative + "/" + name));
    }
    ASSERT_GE(level, 0);
    ::close(level);
    ASSERT_GT(expected.back().size(), 20000u);

    const Lines found = run(true, {path("deep")});

    // Compared without printing 20,000-byte paths.
    ASSERT_EQ(found.size(), expected.size());
    for (std::size_t i = 0; i < found.size(); ++i) EXPECT_TRUE(found[i] == expected[i]) << "workbook " << i;
    EXPECT_TRUE(files.fileIdentity(expected.back()).has_value());
    EXPECT_EQ(files.prepareLoad(expected.back())->size(), match.size());
}

// The handles along a deep chain: few of them open, and every level can be
// reached again, from below or from above.
TEST_F(TempTree, DirectoryHandlesStayFewAlongADeepChain) {
    std::string relative = "sub";
    int level = ::open(path("sub").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::vector<ino_t> inodes;
    for (int depth = 1; depth <= 3000 && level >= 0; ++depth) {
        ASSERT_EQ(mkdirat(level, "d", 0700), 0);
        const int below = openat(level, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(level);
        level = below;
        struct stat info {};
        ASSERT_EQ(fstat(level, &info), 0);
        inodes.push_back(info.st_ino);
    }
    ::close(level);

    DirectoryHandles handles;
    const auto inodeAt = [&](std::size_t depth) -> ino_t {
        std::string chain = path("sub");
        for (std::size_t i = 0; i < depth; ++i) chain += "/d";
        struct stat info {};
        const int fd = handles.open(chain + "/");
        return fd >= 0 && fstat(fd, &info) == 0 ? info.st_ino : 0;
    };
    EXPECT_EQ(inodeAt(3000), inodes[2999]);
    EXPECT_LE(handles.openHandles(), 1u + 16 + 64);
    for (const std::size_t depth : {2999u, 1500u, 1501u, 7u, 2200u, 1u, 3000u}) {
        EXPECT_EQ(inodeAt(depth), inodes[depth - 1]) << depth;
        EXPECT_LE(handles.openHandles(), 1u + 16 + 64);
    }
    EXPECT_EQ(handles.open(path("sub/d/missing")), -1);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(handles.open(path("top.xls")), -1);
    EXPECT_EQ(errno, ENOTDIR);
    struct stat viaDots {};
    struct stat direct {};
    ASSERT_EQ(fstat(handles.open(path("sub/d/../../dir.xls")), &viaDots), 0);
    ASSERT_EQ(stat(path("dir.xls").c_str(), &direct), 0);
    EXPECT_EQ(viaDots.st_ino, direct.st_ino);
}

}  // namespace
}  // namespace sorvanek::search
