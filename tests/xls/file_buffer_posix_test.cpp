#include "sorvanek/xls/file_buffer_posix.h"

#include "sorvanek/xls/table_storage.h"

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
        buffer.get()[size - 101] = 0x5A;
        first = buffer.get();
    }
    EXPECT_EQ(largeFileRoomInUse(), 0u);
    {
        FileBuffer again = takeFileBuffer(size - 100);
        EXPECT_EQ(again.get(), first);
        EXPECT_EQ(again.get()[size - 101], 0x5A);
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
    const std::size_t beyondTheRoom = FileBuffer::kLargeFileRoom / (6 * kMiB) + 2;
    for (std::size_t i = 0; i < beyondTheRoom; ++i) {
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

// A large table's storage comes from the room, and what it was cut to is all
// it keeps there; a small table's comes from the heap.
TEST(FileBufferPosix, LargeTableTakesFromTheRoomWhatItKeeps) {
    {
        TableStorage table(5 * kMiB);
        ASSERT_NE(table.data(), nullptr);
        EXPECT_GE(largeFileRoomInUse(), 5 * kMiB);
        table.data()[kMiB] = 0x33;
        table.shrinkTo(kMiB + 1);
        EXPECT_EQ(table.data()[kMiB], 0x33);
        EXPECT_GE(largeFileRoomInUse(), kMiB + 1);
        EXPECT_LT(largeFileRoomInUse(), kMiB + 64 * 1024);
        // The room it let go of serves a file while the table lives.
        const FileBuffer file = takeFileBuffer(4 * kMiB);
        ASSERT_TRUE(file);
        EXPECT_EQ(file.get(), table.data() + table.capacity());
        TableStorage small(1000);
        ASSERT_NE(small.data(), nullptr);
        EXPECT_LT(largeFileRoomInUse(), 5 * kMiB + 64 * 1024);
        small.shrinkTo(10);
        EXPECT_EQ(small.capacity(), 1000u);
    }
    EXPECT_EQ(largeFileRoomInUse(), 0u);
}

// Storage asked for outside the heaps comes from the room however small,
// a page at least, and goes back to it whole.
TEST(FileBufferPosix, StorageOutsideTheHeapsIsTheRoomsAtAnySize) {
    {
        const TableStorage small = TableStorage::outsideHeaps(100);
        ASSERT_NE(small.data(), nullptr);
        const std::size_t page = largeFileRoomInUse();
        EXPECT_GE(page, 100u);
        EXPECT_EQ(small.capacity(), page);
        const TableStorage next = TableStorage::outsideHeaps(page + 1);
        ASSERT_NE(next.data(), nullptr);
        EXPECT_EQ(next.data(), small.data() + page);
        EXPECT_EQ(largeFileRoomInUse(), 3 * page);
    }
    EXPECT_EQ(largeFileRoomInUse(), 0u);
}

// Handed back, the room's free pages come back zeroed; what is held keeps
// its bytes.
TEST(FileBufferPosix, HandedBackRoomComesBackZeroedAndHeldRoomIsKept) {
    std::uint8_t* freed = nullptr;
    {
        FileBuffer first = takeFileBuffer(2 * kMiB);
        ASSERT_TRUE(first);
        freed = first.get();
        first.get()[100] = 0x77;
    }
    const FileBuffer held = takeFileBuffer(3 * kMiB);
    ASSERT_EQ(held.get(), freed);
    held.get()[100] = 0x55;
    held.get()[3 * kMiB - 1] = 0x66;
    {
        const FileBuffer after = takeFileBuffer(2 * kMiB);
        ASSERT_TRUE(after);
        after.get()[100] = 0x77;
    }
    handBackIdleFileStorage();
    EXPECT_EQ(held.get()[100], 0x55);
    EXPECT_EQ(held.get()[3 * kMiB - 1], 0x66);
    const FileBuffer again = takeFileBuffer(2 * kMiB);
    ASSERT_EQ(again.get(), held.get() + 3 * kMiB);
    EXPECT_EQ(again.get()[100], 0);
}

}  // namespace
}  // namespace sorvanek::xls
