#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

namespace sorvanek::xls {

// Memory for a file's bytes, read whole. A search reads one workbook after
// another on each of its workers, most of them small and a few of many
// megabytes. A small file's bytes come from the heap; a large file's, where
// the platform's heaps would each keep room for the largest file they met,
// from room that all threads share (and from the heap when that is taken):
// so memory follows the workbooks in flight, not the number of workers.
class FileBuffer {
public:
    // A file from this size on is large.
    static constexpr std::size_t kLargeFrom = std::size_t{1} << 20;
    // The room that large files share with the large tables decoded from
    // workbooks: twice the bytes a search's workers let be in flight at once,
    // so that a file seldom finds it taken by tables. Its pages count only
    // once they are touched.
    static constexpr std::size_t kLargeFileRoom = std::size_t{128} << 20;

    FileBuffer() = default;
    FileBuffer(FileBuffer&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)), capacity_(std::exchange(other.capacity_, 0)) {}
    FileBuffer& operator=(FileBuffer&& other) noexcept {
        if (this != &other) {
            release();
            data_ = std::exchange(other.data_, nullptr);
            capacity_ = std::exchange(other.capacity_, 0);
        }
        return *this;
    }
    FileBuffer(const FileBuffer&) = delete;
    FileBuffer& operator=(const FileBuffer&) = delete;
    ~FileBuffer() { release(); }

    std::uint8_t* get() const { return data_; }
    explicit operator bool() const { return data_ != nullptr; }
    // What it can hold: at least the size asked for.
    std::size_t capacity() const { return capacity_; }

private:
    friend FileBuffer takeFileBuffer(std::size_t size);
    FileBuffer(std::uint8_t* data, std::size_t capacity) : data_(data), capacity_(capacity) {}
    void release();

    std::uint8_t* data_ = nullptr;
    std::size_t capacity_ = 0;
};

// Room for `size` (> 0) bytes, not initialized; null when the memory cannot
// be had. (file_buffer_windows.h is the Windows one.)
FileBuffer takeFileBuffer(std::size_t size);

// The bytes of the shared room that large files and tables hold now, for
// tests.
std::size_t largeFileRoomInUse();

// Gives the pages of the shared room that nothing holds back to the system:
// for a program that searches again later, between two searches (the next
// one touches them afresh).
void handBackIdleFileStorage();

}  // namespace sorvanek::xls
