// Loading a workbook's bytes on Windows: disk files whole, under Chinese
// names and long paths; devices, pipes and directories refused at once,
// without being opened; missing files refused with the system's reason.
#include "sorvanek/xls/workbook_file.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>

#include "support/fixtures.h"
#include "temp_tree.h"

namespace sorvanek::xls {
namespace {

using testing::TempTree;

// Turns the loaded bytes into a string, so that they can be compared with the expected content,
// embedded zero bytes included.
std::string text(std::span<const std::uint8_t> bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(WorkbookFileWindows, DiskFilesAreReadWhole) {
    TempTree tree;
    const std::string workbook = testing::fixtureBytes("xlwt-basic.xls");
    // The 200-character directory and the 104-character file name below it make a path of more
    // than 300 characters, past MAX_PATH (260), while each component stays within the 255 that
    // NTFS allows.
    tree.makeDirectory(std::string(200, 'd'));
    const struct {
        std::string path;
        std::string bytes;
    } cases[] = {
        {tree.writeFile("报表.xls", workbook), workbook},
        {tree.writeFile("empty.xls", ""), ""},
        {tree.writeFile(std::string(200, 'd') + "\\" + std::string(100, 'f') + ".xls", "long"), "long"},
        {testing::fixturePath("xlwt-basic.xls"), workbook},
    };
    // Applied after the file has been written and before the loop loads it: these attributes must
    // not keep a workbook from being read.
    tree.setAttributes("报表.xls", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto got = loadWorkbookFile(c.path);
        // An assertion rather than an expectation, because value() below needs a successful
        // result.
        ASSERT_TRUE(got.ok()) << got.error().message();
        EXPECT_EQ(text(got.value().bytes()), c.bytes);
    }
}

// Small files are read in one go, larger ones their first bytes first: on
// either side of the bound and of the first bytes' size, a workbook is read
// whole and binary data is refused as the same unknown format.
TEST(WorkbookFileWindows, EverySizeIsReadWholeOrRefusedAlike) {
    TempTree tree;
    const std::size_t sizes[] = {4095, 4096, 4097, 64 * 1024 - 1, 64 * 1024, 64 * 1024 + 1, 200 * 1024};
    for (const std::size_t size : sizes) {
        SCOPED_TRACE(size);
        const std::string textual = std::string(size - 5, 't') + "\tend\n";
        auto whole = loadWorkbookFile(tree.writeFile("text-" + std::to_string(size) + ".xls", textual));
        ASSERT_TRUE(whole.ok()) << whole.error().message();
        EXPECT_EQ(text(whole.value().bytes()), textual);

        auto binary = loadWorkbookFile(tree.writeFile("binary-" + std::to_string(size) + ".xls", std::string(size, '\0')));
        ASSERT_FALSE(binary.ok());
        EXPECT_EQ(binary.error().kind, ErrorKind::NotWorkbook);
        EXPECT_EQ(binary.error().context, "unknown format");
    }
}

// The storage of a large file is read into again by the next one that fits
// in it: each file still gives its own bytes and no more, whatever the one
// before held there.
TEST(WorkbookFileWindows, StorageReadIntoAgainHoldsOnlyTheNewFile) {
    TempTree tree;
    const std::string workbook = testing::fixtureBytes("xlwt-basic.xls");
    const auto padded = [&](std::size_t size, char fill) {
        std::string bytes = workbook;
        bytes.resize(size, fill);
        return bytes;
    };
    const struct {
        const char* name;
        std::string bytes;
    } files[] = {
        {"large.xls", padded(3 << 20, 'a')},
        {"smaller.xls", padded(2 << 20, 'b')},
        {"small.xls", padded(1000, 'c')},
        {"large-again.xls", padded((3 << 20) - 1, 'd')},
    };
    const std::uint8_t* firstStorage = nullptr;
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        auto got = loadWorkbookFile(tree.writeFile(file.name, file.bytes));
        ASSERT_TRUE(got.ok()) << got.error().message();
        EXPECT_TRUE(text(got.value().bytes()) == file.bytes);
        if (firstStorage == nullptr) firstStorage = got.value().bytes().data();
        if (file.bytes.size() > 1 << 20) {
            EXPECT_EQ(got.value().bytes().data(), firstStorage);
        }
    }
}

TEST(WorkbookFileWindows, WhatIsNoDiskFileIsRefusedAtOnce) {
    TempTree tree;
    tree.makeDirectory("folder.xls");
    // A pipe with a server that never writes: reading it would block.
    const wchar_t* pipeName = L"\\\\.\\pipe\\sorvanek-test.xls";
    HANDLE pipe = CreateNamedPipeW(pipeName, PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    const struct {
        std::string path;
        const char* context;  // nullptr: the system's words
    } cases[] = {
        {"\\\\.\\pipe\\sorvanek-test.xls", "not a regular file"},
        {"NUL", "not a regular file"},
        {"\\\\.\\NUL", "not a regular file"},
        {tree.root() + "folder.xls", "not a regular file"},
        {tree.root() + "missing.xls", nullptr},
        {tree.root() + "missing\\x.xls", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto start = std::chrono::steady_clock::now();
        auto got = loadWorkbookFile(c.path);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        ASSERT_FALSE(got.ok());
        const bool regular = c.context == nullptr || std::string_view(c.context) != "not a regular file";
        EXPECT_EQ(got.error().kind, regular ? ErrorKind::CannotOpen : ErrorKind::NotWorkbook);
        if (c.context != nullptr) {
            EXPECT_EQ(got.error().context, c.context);
        } else {
            EXPECT_FALSE(got.error().context.empty());
            EXPECT_NE(got.error().context.back(), '\n');
        }
    }
    CloseHandle(pipe);
}

}  // namespace
}  // namespace sorvanek::xls
