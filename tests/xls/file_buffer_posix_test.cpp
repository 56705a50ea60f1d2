#include "sorvanek/xls/file_buffer_posix.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

namespace sorvanek::xls {
namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

// A large file's room, let go, serves the next large file that fits it
// with its pages as they were; a small file's bytes stay in the heap.
TEST(FileBufferPosix, LargeBufferLetGoIsTakenAgainByTheNextThatFits) {
    const std::size_t size = 3 * kMiB + 12345;
    std::uint8_t* first = nullptr;
    {
        FileBuffer buffer = takeFileBuffer(size);
        ASSERT_NE(buffer.get(), nullptr);
        EXPECT_GE(buffer.capacity(), size);
        EXPECT_GE(largeFileRoomInUse(), size);
        buffer.get()[size - 1] = 0x5A;
        first = buffer.get();
    }
    EXPECT_EQ(largeFileRoomInUse(), 0u);
    {
        FileBuffer again = takeFileBuffer(size - 100);
        EXPECT_EQ(again.get(), first);
        EXPECT_EQ(again.get()[size - 1], 0x5A);
        FileBuffer small = takeFileBuffer(1000);
        ASSERT_NE(small.get(), nullptr);
        EXPECT_EQ(small.capacity(), 1000u);
        EXPECT_LT(largeFileRoomInUse(), size + kMiB);
    }
    EXPECT_EQ(largeFileRoomInUse(), 0u);
}

// More large files in flight than the room holds: those beyond it come from
// the heap, every buffer its own; let go in any order, the room is whole
// again, and one file as large as all of it fits.
TEST(FileBufferPosix, LargeFilesBeyondTheRoomComeFromTheHeap) {
    std::vector<FileBuffer> inFlight;
    std::set<const std::uint8_t*> starts;
    for (std::size_t i = 0; i < 14; ++i) {
        const std::size_t size = 6 * kMiB + i * 5000;
        inFlight.push_back(takeFileBuffer(size));
        ASSERT_NE(inFlight.back().get(), nullptr);
        inFlight.back().get()[size - 1] = static_cast<std::uint8_t>(i);
        starts.insert(inFlight.back().get());
        EXPECT_LE(largeFileRoomInUse(), FileBuffer::kLargeFileRoom);
    }
    EXPECT_EQ(starts.size(), inFlight.size());
    EXPECT_GT(largeFileRoomInUse(), FileBuffer::kLargeFileRoom - 7 * kMiB);
    for (std::size_t i = 0; i < inFlight.size(); ++i) {
        EXPECT_EQ(inFlight[i].get()[6 * kMiB + i * 5000 - 1], static_cast<std::uint8_t>(i));
    }
    // Every other one first, so that the free room comes back in pieces.
    for (std::size_t i = 0; i < inFlight.size(); i += 2) inFlight[i] = FileBuffer();
    inFlight.clear();
    EXPECT_EQ(largeFileRoomInUse(), 0u);
    const FileBuffer whole = takeFileBuffer(FileBuffer::kLargeFileRoom);
    ASSERT_NE(whole.get(), nullptr);
    EXPECT_EQ(largeFileRoomInUse(), FileBuffer::kLargeFileRoom);
}

TEST(FileBufferPosix, MovedBufferIsLetGoOnce) {
    FileBuffer first = takeFileBuffer(2 * kMiB);
    ASSERT_TRUE(first);
    std::uint8_t* const bytes = first.get();
    FileBuffer second = std::move(first);
    EXPECT_FALSE(first);
    EXPECT_EQ(second.get(), bytes);
    EXPECT_GE(largeFileRoomInUse(), 2 * kMiB);
    second = takeFileBuffer(10);
    ASSERT_TRUE(second);
    EXPECT_EQ(second.capacity(), 10u);
    EXPECT_EQ(largeFileRoomInUse(), 0u);
}

}  // namespace
}  // namespace sorvanek::xls
