#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

namespace sorvanek::xls {

// Storage for one of a workbook's decoded tables (the shared strings), taken
// as large as the table can grow and handed back whole when the workbook is
// done; the search keeps its batches of matches in it too. Where the
// platform's heaps keep each thread's high-water mark, a large table's comes
// from room that all threads share, so that a worker that once met a
// workbook of many strings holds no room for it afterwards.
class TableStorage {
public:
    TableStorage() = default;
    // `size` bytes, not initialized; none (data() null) when the memory
    // cannot be had.
    explicit TableStorage(std::size_t size);
    // As above, yet from the room all threads share whatever the size: for
    // what one thread makes and another lets go long after, while the
    // first thread's heap serves other work.
    static TableStorage outsideHeaps(std::size_t size);
    TableStorage(TableStorage&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)), capacity_(std::exchange(other.capacity_, 0)) {}
    TableStorage& operator=(TableStorage&& other) noexcept {
        if (this != &other) {
            release();
            data_ = std::exchange(other.data_, nullptr);
            capacity_ = std::exchange(other.capacity_, 0);
        }
        return *this;
    }
    TableStorage(const TableStorage&) = delete;
    TableStorage& operator=(const TableStorage&) = delete;
    ~TableStorage() { release(); }

    std::uint8_t* data() const { return data_; }
    std::size_t capacity() const { return capacity_; }
    // Keeps the first `size` bytes (no more than the capacity) and lets the
    // room past them go where that frees whole pages.
    void shrinkTo(std::size_t size);

private:
    TableStorage(std::size_t size, std::size_t inRoomFrom);
    void release();

    std::uint8_t* data_ = nullptr;
    std::size_t capacity_ = 0;
};

}  // namespace sorvanek::xls
