#include "sorvanek/xls/workbook_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "support/fixtures.h"
#include "support/temp_directory_posix.h"
#include "support/unprivileged_user_posix.h"

namespace sorvanek::xls {
namespace {

namespace fs = std::filesystem;

// A directory of its own for each test, removed afterwards.
class WorkbookFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(directory_.root().empty()); }

    std::string path(const std::string& name) const { return directory_.path(name); }

    std::string write(const std::string& name, const std::string& bytes) const {
        EXPECT_TRUE(directory_.write(name, bytes)) << name;
        return path(name);
    }

    const testing::TempDirectory directory_;
};

std::string text(std::span<const std::uint8_t> bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST_F(WorkbookFileTest, RegularFilesAreReadWhole) {
    const std::string fixture = testing::fixturePath("lo-biff8.xls");
    const std::string expected = testing::fixtureBytes("lo-biff8.xls");
    ASSERT_FALSE(expected.empty());

    const struct {
        std::string path;
        std::string bytes;
    } cases[] = {
        {fixture, expected},
        {write("empty.xls", ""), ""},
        {write("one byte.xls", "x"), "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto got = loadWorkbookFile(c.path);
        ASSERT_TRUE(got.ok()) << got.error().message();
        EXPECT_EQ(text(got.value().bytes()), c.bytes);
    }
}

TEST_F(WorkbookFileTest, WhatIsNoRegularFileIsRefusedAtOnce) {
    fs::create_directory(path("folder.xls"));
    // A FIFO without a writer would block a plain open for good.
    ASSERT_EQ(::mkfifo(path("pipe.xls").c_str(), 0600), 0);
    const int socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(socketFd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = path("socket.xls");
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    const bool bound = ::bind(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;

    const struct {
        std::string path;
        const char* context;
    } cases[] = {
        {path("folder.xls"), "not a regular file"},
        {path("pipe.xls"), "not a regular file"},
        {"/dev/null", "not a regular file"},
        {path("missing.xls"), "No such file or directory"},
        {path("missing-dir/x.xls"), "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto start = std::chrono::steady_clock::now();
        auto got = loadWorkbookFile(c.path);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        ASSERT_FALSE(got.ok());
        EXPECT_EQ(got.error().kind, std::string_view(c.context) == "not a regular file" ? ErrorKind::NotWorkbook
                                                                                       : ErrorKind::CannotOpen);
        EXPECT_EQ(got.error().context, c.context);
    }
    // A socket is never opened either (its open would fail with ENXIO).
    if (bound) {
        auto got = loadWorkbookFile(socketPath);
        ASSERT_FALSE(got.ok());
        EXPECT_EQ(got.error().kind, ErrorKind::NotWorkbook);
        EXPECT_EQ(got.error().context, "not a regular file");
    }
    ::close(socketFd);
}

// As a user without privileges, in a directory of that user's: root reads
// every file.
TEST(UnprivilegedWorkbookFile, UnreadableFilesSayWhy) {
    const testing::UnprivilegedUser user;
    ASSERT_TRUE(user.active());
    const testing::TempDirectory directory;
    ASSERT_TRUE(directory.write("locked.xls", "data"));
    const std::string file = directory.path("locked.xls");
    ASSERT_TRUE(loadWorkbookFile(file).ok());
    fs::permissions(file, fs::perms::none);
    auto got = loadWorkbookFile(file);
    ASSERT_FALSE(got.ok());
    EXPECT_EQ(got.error().kind, ErrorKind::CannotOpen);
    EXPECT_EQ(got.error().context, "Permission denied");
}

// The bytes are the file's at the time it was loaded: a file that another
// program cuts short or rewrites afterwards changes nothing (a mapped file
// would fault with SIGBUS on the lost pages).
TEST_F(WorkbookFileTest, BytesOutliveChangesToTheFile) {
    const std::string content(100000, 'q');
    const std::string file = write("changing.xls", content);
    auto got = loadWorkbookFile(file);
    ASSERT_TRUE(got.ok());
    fs::resize_file(file, 10);
    std::ofstream(file, std::ios::binary | std::ios::in) << "rewritten";

    FileBytes moved = std::move(got.value());
    EXPECT_EQ(text(moved.bytes()), content);
    EXPECT_TRUE(got.value().bytes().empty());
}

// Binary data is told by its first bytes, and nothing more of it is read: a
// sparse file of 64 GiB would not even fit in memory. A file that some
// format reads is read whole, past its first bytes too.
TEST_F(WorkbookFileTest, OnlyTheFirstBytesOfBinaryDataAreRead) {
    const std::string sparse = write("sparse.xls", "");
    fs::resize_file(sparse, std::uintmax_t{64} << 30);
    auto got = loadWorkbookFile(sparse);
    ASSERT_FALSE(got.ok());
    EXPECT_EQ(got.error().kind, ErrorKind::NotWorkbook);
    EXPECT_EQ(got.error().context, "unknown format");

    const std::string longText = std::string(3 * 4096, 'a') + "\tend\n";
    auto whole = loadWorkbookFile(write("long.xls", longText));
    ASSERT_TRUE(whole.ok());
    EXPECT_EQ(text(whole.value().bytes()), longText);
}

// Small files are read in one go, larger ones their first bytes first: on
// either side of the bound and of the first bytes' size, a workbook is read
// whole, binary data is refused as the same unknown format, and a file cut
// short after its open gives what it still holds.
TEST_F(WorkbookFileTest, EverySizeIsReadWholeOrRefusedAlike) {
    const std::size_t sizes[] = {4095, 4096, 4097, 64 * 1024 - 1, 64 * 1024, 64 * 1024 + 1, 200 * 1024};
    for (const std::size_t size : sizes) {
        SCOPED_TRACE(size);
        const std::string textual = std::string(size - 5, 't') + "\tend\n";
        auto whole = loadWorkbookFile(write("text.xls", textual));
        ASSERT_TRUE(whole.ok()) << whole.error().message();
        EXPECT_EQ(text(whole.value().bytes()), textual);

        auto binary = loadWorkbookFile(write("binary.xls", std::string(size, '\0')));
        ASSERT_FALSE(binary.ok());
        EXPECT_EQ(binary.error().kind, ErrorKind::NotWorkbook);
        EXPECT_EQ(binary.error().context, "unknown format");

        const std::string cut = write("cut.xls", textual);
        Result<OpenWorkbookFile> opened = openWorkbookFileAt(AT_FDCWD, cut);
        ASSERT_TRUE(opened.ok()) << opened.error().message();
        fs::resize_file(cut, size / 2);
        auto shortened = opened.value().read();
        ASSERT_TRUE(shortened.ok()) << shortened.error().message();
        EXPECT_EQ(text(shortened.value().bytes()), textual.substr(0, size / 2));
    }
}

// A file opened to be weighed is read later, perhaps twice (let go for want
// of room and read again): each read gives the whole file that was weighed,
// from its first byte, even once its name leads to another file.
TEST_F(WorkbookFileTest, AnOpenedFileIsReadWholeAsOftenAsAskedWhateverItsNameBecomes) {
    const std::string content = std::string(2 * 4096, 'w') + "\tend\n";
    const std::string file = write("opened.xls", content);
    Result<OpenWorkbookFile> opened = openWorkbookFileAt(AT_FDCWD, file);
    ASSERT_TRUE(opened.ok()) << opened.error().message();
    EXPECT_EQ(opened.value().size(), content.size());

    fs::rename(write("other.xls", "other\n"), file);
    for (int read = 1; read <= 2; ++read) {
        SCOPED_TRACE(read);
        auto got = opened.value().read();
        ASSERT_TRUE(got.ok()) << got.error().message();
        EXPECT_EQ(text(got.value().bytes()), content);
    }

    const Result<OpenWorkbookFile> pipe = [&] {
        EXPECT_EQ(::mkfifo(path("pipe.xls").c_str(), 0600), 0);
        return openWorkbookFileAt(AT_FDCWD, path("pipe.xls"));
    }();
    ASSERT_FALSE(pipe.ok());
    EXPECT_EQ(pipe.error().context, "not a regular file");
}

}  // namespace
}  // namespace sorvanek::xls
