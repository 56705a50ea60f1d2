#include "xls/workbook_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace sorvanek::xls {
namespace {

namespace fs = std::filesystem;

// A directory of its own for each test, removed afterwards.
class WorkbookFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() / ("sorvanek-" + std::string(test->name()) + "-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(dir_, ignored);
    }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    std::string write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path(name), std::ios::binary) << bytes;
        return path(name);
    }

    fs::path dir_;
};

std::string text(std::span<const std::uint8_t> bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST_F(WorkbookFileTest, RegularFilesAreReadWhole) {
    const std::string fixture = std::string(SORVANEK_FIXTURES) + "/lo-biff8.xls";
    std::ifstream in(fixture, std::ios::binary);
    const std::string expected((std::istreambuf_iterator<char>(in)), {});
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
        EXPECT_EQ(got.error().kind, ErrorKind::CannotOpen);
        EXPECT_EQ(got.error().context, c.context);
    }
    // Opening a socket fails outright (ENXIO) before any stat.
    if (bound) {
        auto got = loadWorkbookFile(socketPath);
        ASSERT_FALSE(got.ok());
        EXPECT_EQ(got.error().kind, ErrorKind::CannotOpen);
    }
    ::close(socketFd);
}

TEST_F(WorkbookFileTest, UnreadableFilesSayWhy) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    const std::string file = write("locked.xls", "data");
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

}  // namespace
}  // namespace sorvanek::xls
