/*
 * Takes a table's bytes from the shared room when their size suits and it has space, else from the
 * heap, and gives them back to whichever they came from, told by the address alone.
 */
#include "sorvanek/xls/table_storage.h"

#include <new>

#include "xls/shared_room_posix.h"

namespace sorvanek::xls {

namespace {
// Below this a table comes from the heap: what it leaves there is no more
// than the heap keeps for a worker's small files.
constexpr std::size_t kInRoomFrom = std::size_t{64} << 10;
}  // namespace

TableStorage::TableStorage(std::size_t size) : TableStorage(size, kInRoomFrom) {}

TableStorage TableStorage::outsideHeaps(std::size_t size) { return TableStorage(size, 1); }

TableStorage::TableStorage(std::size_t size, std::size_t inRoomFrom) {
    if (size >= inRoomFrom && size <= shared_room::kSize) {
        const std::size_t length = shared_room::pageRounded(size);
        if (std::uint8_t* const room = shared_room::take(length)) {
            data_ = room;
            capacity_ = length;
            return;
        }
    }
    // Reached also when the room is full or smaller than the size; a failure leaves data_ null and
    // capacity_ 0 instead of throwing.
    data_ = new (std::nothrow) std::uint8_t[size];
    capacity_ = data_ == nullptr ? 0 : size;
}

void TableStorage::shrinkTo(std::size_t size) {
    if (data_ == nullptr || !shared_room::holds(data_)) return;
    // With pages of 4096 bytes, a size of 5000 keeps 8192.
    const std::size_t kept = shared_room::pageRounded(size);
    if (kept >= capacity_) return;
    shared_room::give(data_ + kept, capacity_ - kept);
    capacity_ = kept;
}

void TableStorage::release() {
    if (data_ == nullptr) return;
    if (shared_room::holds(data_)) {
        // After shrinkTo(0) data_ still points into the room but owns no page, so there is nothing
        // to give.
        if (capacity_ > 0) shared_room::give(data_, capacity_);
    } else {
        delete[] data_;
    }
    data_ = nullptr;
    capacity_ = 0;
}

}  // namespace sorvanek::xls
