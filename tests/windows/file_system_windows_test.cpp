// The Windows file system layer on a real temporary tree: the attribute bits
// as Windows stores them, the selection rule of the two listings, "." and
// "..", Chinese names, paths past the classic length limit, directory
// identities and the nested-root comparison.
#include "search/file_system_windows.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "temp_tree.h"
#include "sorvanek/xls/wide_path_windows.h"

namespace sorvanek::search {
namespace {

using testing::TempTree;

// 39 is 32 + 4 + 2 + 1: archive, system, hidden and read-only, without the directory bit 16.
constexpr Attributes kFlatSet = 39;
// 51 is 32 + 16 + 2 + 1: it has the directory bit but lacks the system bit 4, so entries marked
// system drop out.
constexpr Attributes kWalkSet = 51;

// An empty name ends a listing, whether it was exhausted or never started. The set makes
// comparisons independent of the order in which the file system gives the names.
std::set<std::string> listAll(FileSystem& files, const std::string& directory, Attributes requested) {
    std::set<std::string> names;
    // A listing gives each entry once; the bound only guards the test.
    for (std::string name = files.startListing(directory, requested); !name.empty() && names.size() < 100;
         name = files.nextEntry()) {
        names.insert(name);
    }
    return names;
}

// One entry of each kind the listing tells apart, with its stored bits.
struct Entry {
    const char* name;
    bool directory;
    DWORD attributes;  // set after creation; 0 leaves what Windows gives
};

// The last entry is a directory with a workbook's extension: it shows that the stored bits, not
// the name, tell files from directories.
constexpr Entry kEntries[] = {
    {"plain.xls", false, 0},
    {"报表.xls", false, 0},
    {"hidden.xls", false, FILE_ATTRIBUTE_HIDDEN},
    {"system.xls", false, FILE_ATTRIBUTE_SYSTEM},
    {"hidden-system.xls", false, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM},
    {"readonly.xls", false, FILE_ATTRIBUTE_READONLY},
    {"子目录", true, 0},
    {"hidden-dir", true, FILE_ATTRIBUTE_HIDDEN},
    {"system-dir", true, FILE_ATTRIBUTE_SYSTEM},
    {"folder.xls", true, 0},
};

// Each test gets its own tree and its own file system object, so links, extra files and listings
// left open by one test do not reach another.
class WindowsTree : public ::testing::Test {
protected:
    void SetUp() override {
        for (const Entry& entry : kEntries) {
            if (entry.directory) {
                tree.makeDirectory(entry.name);
            } else {
                tree.writeFile(entry.name, "x");
            }
            if (entry.attributes != 0) tree.setAttributes(entry.name, entry.attributes);
        }
    }

    TempTree tree;
    WindowsFileSystem files;
};

TEST_F(WindowsTree, AttributesAreTheStoredBits) {
    const struct {
        const char* name;
        std::optional<Attributes> bits;
    } cases[] = {
        {"plain.xls", kArchive},
        {"报表.xls", kArchive},
        {"hidden.xls", kHidden},
        {"system.xls", kSystem},
        {"hidden-system.xls", kHidden | kSystem},
        {"readonly.xls", kReadOnly},
        {"子目录", kDirectory},
        {"hidden-dir", kDirectory | kHidden},
        {"system-dir", kDirectory | kSystem},
        {"missing.xls", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Attributes> got = files.attributes(tree.root() + c.name);
        // Presence is compared first and ends the test on a mismatch, so both optionals can be
        // read below; the missing file is the row where both are empty.
        ASSERT_EQ(got.has_value(), c.bits.has_value());
        if (!got) continue;
        // Windows sets archive on new files and SetFileAttributesW replaces it;
        // only the bits the test chose are compared.
        EXPECT_EQ(*got & ~kArchive, *c.bits & ~kArchive);
        // Only the plain files, whose attributes the test left alone, must still carry the archive
        // bit.
        if (*c.bits == kArchive) {
            EXPECT_EQ(*got & kArchive, kArchive);
        }
    }
}

TEST_F(WindowsTree, ListingsSelectByTheHiddenSystemAndDirectoryBits) {
    // Flat: files, hidden and system ones included; no directory, so
    // neither "." nor "..".
    EXPECT_EQ(listAll(files, tree.root(), kFlatSet),
              (std::set<std::string>{"plain.xls", "报表.xls", "hidden.xls", "system.xls", "hidden-system.xls",
                                     "readonly.xls"}));
    // Walk: directories and hidden entries, nothing with the system bit.
    const std::set<std::string> walk = listAll(files, tree.root(), kWalkSet);
    // system.xls, hidden-system.xls and system-dir are left out, since each has the system bit
    // that the walk set lacks.
    const std::set<std::string> expected{"plain.xls", "报表.xls", "hidden.xls", "readonly.xls",
                                         "子目录",    "hidden-dir", "folder.xls"};
    // The two loops check inclusion both ways, so a surplus or a missing name is reported by
    // itself. The dot entries are passed over here and required in the test of a subdirectory.
    for (const std::string& name : walk) {
        if (name == "." || name == "..") continue;
        EXPECT_TRUE(expected.count(name)) << name;
    }
    for (const std::string& name : expected) EXPECT_TRUE(walk.count(name)) << name;
}

TEST_F(WindowsTree, ASubdirectoryListsDotAndDotDot) {
    tree.writeFile("子目录\\内.xls", "x");
    EXPECT_EQ(listAll(files, tree.root() + "子目录\\", kWalkSet), (std::set<std::string>{".", "..", "内.xls"}));
    // A missing entry becomes 0 and fails the comparison, so this also demands that a path ending
    // in a dot can be looked up.
    EXPECT_EQ(files.attributes(tree.root() + "子目录\\.").value_or(0) & kDirectory, kDirectory);
}

// The listing's position lives in the file system object, so only one listing can be under way.
// The first one is left with entries unread; none of them may turn up after the second has
// started.
TEST_F(WindowsTree, StartingAListingEndsTheOneInProgress) {
    tree.writeFile("子目录\\only.xls", "x");
    ASSERT_FALSE(files.startListing(tree.root(), kFlatSet).empty());
    EXPECT_EQ(files.startListing(tree.root() + "子目录\\", kFlatSet), "only.xls");
    EXPECT_EQ(files.nextEntry(), "");
    // Asking again after the end must keep giving an empty name, not restart or fail.
    EXPECT_EQ(files.nextEntry(), "");
}

// The three cases are a directory that does not exist, a file spelled as a directory, and a drive
// that is not there. After a failed start, nextEntry has nothing to continue and gives an empty
// name too.
TEST_F(WindowsTree, WhatCannotBeListedGivesNoEntry) {
    EXPECT_EQ(files.startListing(tree.root() + "missing\\", kWalkSet), "");
    EXPECT_EQ(files.nextEntry(), "");
    EXPECT_EQ(files.startListing(tree.root() + "plain.xls\\", kWalkSet), "");
    EXPECT_EQ(files.startListing("Q:\\no-such-drive\\", kFlatSet), "");
}

TEST_F(WindowsTree, PathsPastTheClassicLimitWork) {
    // Each level 50 characters: the file lies well past 260.
    std::string relative;
    for (int level = 0; level < 6; ++level) {
        // 45 letters, a hyphen and three Chinese characters make 49, and the backslash added below
        // makes 50. Six levels give 300 characters before the root and the file name are counted.
        relative += std::string(45, static_cast<char>('a' + level)) + "-长目录";
        tree.makeDirectory(relative);
        // The separator is added only after the directory is made; it then serves both as the
        // prefix of the next level and as the end of the path given to the listing.
        relative += "\\";
    }
    const std::string workbook = tree.writeFile(relative + "深.xls", testing::fixtureBytes("xlwt-basic.xls"));
    // size() counts UTF-8 bytes, in which each Chinese character takes three, so it is larger than
    // the length in UTF-16 units that the Windows limit applies to.
    ASSERT_GT(workbook.size(), 300u);
    EXPECT_EQ(listAll(files, tree.root() + relative, kFlatSet), (std::set<std::string>{"深.xls"}));
    EXPECT_EQ(files.attributes(workbook).value_or(0) & kDirectory, 0u);
    EXPECT_TRUE(files.directoryIdentity(tree.root() + relative).has_value());
    auto loaded = files.loadFile(workbook);
    ASSERT_TRUE(loaded.ok()) << loaded.error().message();
    // The size is compared with the fixture's, so a load that stops short is noticed as well as
    // one that fails.
    EXPECT_EQ(loaded.value()->bytes().size(), testing::fixtureBytes("xlwt-basic.xls").size());
}

// A trailing backslash, a detour through the parent and a different case must all lead to one
// identity, while another directory must have its own. Files and missing names have no directory
// identity at all.
TEST_F(WindowsTree, DirectoryIdentityFollowsTheDirectoryNotTheSpelling) {
    const std::optional<EntryIdentity> byName = files.directoryIdentity(tree.root() + "子目录");
    // Two empty optionals compare equal, so the comparisons with byName below would prove nothing
    // without this assertion.
    ASSERT_TRUE(byName.has_value());
    EXPECT_EQ(files.directoryIdentity(tree.root() + "子目录\\"), byName);
    EXPECT_EQ(files.directoryIdentity(tree.root() + "子目录\\..\\子目录"), byName);
    EXPECT_EQ(files.directoryIdentity(tree.root() + "FOLDER.XLS"), files.directoryIdentity(tree.root() + "folder.xls"));
    EXPECT_NE(files.directoryIdentity(tree.root() + "hidden-dir"), byName);
    EXPECT_FALSE(files.directoryIdentity(tree.root() + "plain.xls").has_value());
    EXPECT_FALSE(files.directoryIdentity(tree.root() + "missing").has_value());
}

// A hard link is a second name for the same file, so the identity has to come from the file and
// not from its path. Directories have no file identity, the counterpart of the rule in
// directoryIdentity.
TEST_F(WindowsTree, FileIdentityIsTheFileWhateverItsName) {
    const std::string hard = tree.root() + "hard.xls";
    ASSERT_TRUE(CreateHardLinkW(xls::widePath(hard).c_str(), xls::widePath(tree.root() + "plain.xls").c_str(), nullptr));
    const std::optional<EntryIdentity> plain = files.fileIdentity(tree.root() + "plain.xls");
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(files.fileIdentity(hard), plain);
    EXPECT_EQ(files.fileIdentity(tree.root() + "PLAIN.XLS"), plain);
    EXPECT_NE(files.fileIdentity(tree.root() + "报表.xls"), plain);
    EXPECT_FALSE(files.fileIdentity(tree.root() + "folder.xls").has_value());
    EXPECT_FALSE(files.fileIdentity(tree.root() + "missing.xls").has_value());
}

// Once a directory's identity is known, its volume is taken for that of the
// entries in it that are no links: the identities are the ones asked for
// with nothing known.
TEST_F(WindowsTree, IdentitiesAreTheSameWhetherTheirDirectoryWasSeenOrNot) {
    const std::string hard = tree.root() + "子目录\\hard.xls";
    ASSERT_TRUE(CreateHardLinkW(xls::widePath(hard).c_str(), xls::widePath(tree.root() + "plain.xls").c_str(), nullptr));
    // The order matters: both passes go through the files and then the directories, and the second
    // pass finds its expected value by position. The hard link in the subdirectory has the same
    // file as plain.xls under another parent.
    const std::vector<std::string> fileNames = {"plain.xls", "报表.xls", "子目录\\hard.xls"};
    const std::vector<std::string> directories = {"子目录", "hidden-dir"};
    std::vector<std::optional<EntryIdentity>> unseen;
    for (const std::string& name : fileNames) {
        // A new object for each name ensures that no directory identity has been seen before the
        // question is asked.
        WindowsFileSystem fresh;
        unseen.push_back(fresh.fileIdentity(tree.root() + name));
    }
    for (const std::string& name : directories) {
        WindowsFileSystem fresh;
        unseen.push_back(fresh.directoryIdentity(tree.root() + name));
    }
    WindowsFileSystem walking;
    // These two calls teach the object the identities of both parent directories, so the lookups
    // below can make use of what is known.
    ASSERT_TRUE(walking.directoryIdentity(tree.root()).has_value());
    ASSERT_TRUE(walking.directoryIdentity(tree.root() + "子目录").has_value());
    // Positions 0 to 2 are the files and 3 to 4 the directories; the increment sits in the
    // comparison, after the assertion has read the same element.
    std::size_t i = 0;
    for (const std::string& name : fileNames) {
        ASSERT_TRUE(unseen[i].has_value()) << name;
        EXPECT_EQ(walking.fileIdentity(tree.root() + name), unseen[i++]) << name;
    }
    for (const std::string& name : directories) {
        ASSERT_TRUE(unseen[i].has_value()) << name;
        EXPECT_EQ(walking.directoryIdentity(tree.root() + name), unseen[i++]) << name;
    }
    EXPECT_EQ(walking.fileIdentity(hard), walking.fileIdentity(tree.root() + "plain.xls"));
}

// A walk asks for each file's identity while the listing names it, which
// takes the index from the listing of the directory rather than from the
// file: the identities are those of the files themselves, a link in another
// directory and a file written after the directory was first looked at
// included, and a directory or a name the listing does not hold at that
// moment still gets its own.
TEST_F(WindowsTree, IdentitiesAskedWhileListingAreTheFiles) {
    const std::string hard = tree.root() + "子目录\\hard.xls";
    ASSERT_TRUE(
        CreateHardLinkW(xls::widePath(hard).c_str(), xls::widePath(tree.root() + "plain.xls").c_str(), nullptr));
    tree.writeFile("子目录\\own.xls", "y");
    const struct {
        std::string directory;
        std::vector<std::string> names;
    } listings[] = {
        {tree.root(), {"plain.xls", "报表.xls", "hidden.xls", "readonly.xls"}},  // and three directories
        {tree.root() + "子目录\\", {"hard.xls", "own.xls", "later.xls"}},
    };
    WindowsFileSystem walking;
    ASSERT_TRUE(walking.directoryIdentity(tree.root()).has_value());
    ASSERT_TRUE(walking.directoryIdentity(tree.root() + "子目录").has_value());
    // Written once the directory's identity, and with it its handle, was had.
    tree.writeFile("子目录\\later.xls", "z");
    for (const auto& listing : listings) {
        std::set<std::string> asked;
        for (std::string name = walking.startListing(listing.directory, kWalkSet); !name.empty() && asked.size() < 100;
             name = walking.nextEntry()) {
            const std::string path = listing.directory + name;
            const std::optional<EntryIdentity> listed = walking.fileIdentity(path);
            if (listed) asked.insert(name);
            EXPECT_EQ(listed, WindowsFileSystem().fileIdentity(path)) << path;
            if (name == "own.xls") {
                EXPECT_NE(listed, walking.fileIdentity(tree.root() + "plain.xls"));
            }
            EXPECT_EQ(walking.fileIdentity(tree.root() + "missing.xls"), std::nullopt);
        }
        EXPECT_EQ(asked, std::set<std::string>(listing.names.begin(), listing.names.end()));
    }
    // The link, named by its listing, is the file of the other directory.
    for (std::string name = walking.startListing(tree.root() + "子目录\\", kWalkSet); !name.empty();
         name = walking.nextEntry()) {
        if (name != "hard.xls") continue;
        const std::optional<EntryIdentity> listed = walking.fileIdentity(hard);
        ASSERT_TRUE(listed.has_value());
        EXPECT_EQ(listed, walking.fileIdentity(tree.root() + "plain.xls"));
    }
}

TEST_F(WindowsTree, ListingsThatCannotStartSayWhy) {
    EXPECT_NE(files.startListing(tree.root(), kWalkSet), "");
    // A listing that started leaves no failure behind. The check comes before the failing calls,
    // so a later value must stem from them.
    EXPECT_FALSE(files.listingFailure().has_value());
    for (const std::string& directory : {tree.root() + "missing\\", tree.root() + "plain.xls\\"}) {
        EXPECT_EQ(files.startListing(directory, kWalkSet), "") << directory;
        ASSERT_TRUE(files.listingFailure().has_value()) << directory;
        EXPECT_EQ(files.listingFailure()->kind, xls::ErrorKind::CannotOpen);
        EXPECT_FALSE(files.listingFailure()->context.empty());
    }
}

// Opening a pipe, or asking for its attributes, connects to its server:
// nothing the file system does to a pipe's path, or to the pipes' own
// directory, may.
TEST(WindowsFileSystem, PipesAreNeitherListedNorOpened) {
    const wchar_t* pipeName = L"\\\\.\\pipe\\sorvanek-walk.xls";
    // The pipe must exist during the calls, or they would fail merely because the name is missing.
    // PIPE_NOWAIT makes the ConnectNamedPipe below return at once instead of waiting for a client.
    HANDLE pipe = CreateNamedPipeW(pipeName, PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_NOWAIT, 1, 4096, 4096, 0, nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    WindowsFileSystem files;
    const std::string path = "\\\\.\\pipe\\sorvanek-walk.xls";

    EXPECT_EQ(files.startListing("\\\\.\\pipe\\", kFlatSet), "");
    ASSERT_TRUE(files.listingFailure().has_value());
    EXPECT_EQ(files.listingFailure()->message(), "cannot be opened: not a directory on a disk");
    EXPECT_FALSE(files.attributes(path).has_value());
    EXPECT_FALSE(files.fileIdentity(path).has_value());
    EXPECT_FALSE(files.directoryIdentity(path).has_value());
    EXPECT_FALSE(files.loadFile(path).ok());

    // With no client so far, the call fails with ERROR_PIPE_LISTENING. Had one of the calls above
    // opened the pipe, the error would be a different one, even if the client had closed it again.
    EXPECT_FALSE(ConnectNamedPipe(pipe, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PIPE_LISTENING));
    CloseHandle(pipe);
}

// A directory counts as within itself, and a slash equals a backslash. The closing separator keeps
// Database out of Data. Letters match by case only: É equals é, but ß is not SS and full-width
// letters are not their narrow forms.
TEST(WindowsFileSystem, NestedRootsCompareIgnoringCase) {
    const struct {
        const char* path;
        const char* directory;
        bool within;
    } cases[] = {
        {"C:\\Data\\Sub\\", "C:\\Data\\", true},
        {"C:\\data\\sub\\", "c:\\DATA\\", true},
        {"C:\\Data\\", "C:\\Data\\", true},
        {"c:\\报表\\ÉTÉ\\", "C:\\报表\\été\\", true},
        {"C:/Data/Sub/", "C:\\data\\", true},
        {"C:\\Database\\", "C:\\Data\\", false},
        {"C:\\Data\\", "C:\\Data\\Sub\\", false},
        {"D:\\Data\\", "C:\\Data\\", false},
        {"C:\\Straße\\", "C:\\STRASSE\\", false},
        {"C:\\ＡＢＣ\\", "C:\\ABC\\", false},
    };
    const WindowsFileSystem files;
    for (const auto& c : cases) {
        EXPECT_EQ(files.isWithin(c.path, c.directory), c.within) << c.path << " in " << c.directory;
    }
}

}  // namespace
}  // namespace sorvanek::search
