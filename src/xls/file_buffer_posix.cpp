/*
 * Serves file storage from two sources, the shared room for large sizes and the heap for the rest,
 * and lets release() tell them apart by address.
 */
#include "sorvanek/xls/file_buffer_posix.h"

#include <new>

#include "xls/shared_room_posix.h"

namespace sorvanek::xls {

static_assert(FileBuffer::kLargeFileRoom == shared_room::kSize);

FileBuffer takeFileBuffer(std::size_t size) {
    if (size >= FileBuffer::kLargeFrom && size <= FileBuffer::kLargeFileRoom) {
        // The rounded length goes into the buffer too, so that release() gives back the same
        // length that was taken.
        const std::size_t length = shared_room::pageRounded(size);
        if (std::uint8_t* const room = shared_room::take(length)) return FileBuffer(room, length);
    }
    return FileBuffer(new (std::nothrow) std::uint8_t[size], size);
}

void FileBuffer::release() {
    if (data_ == nullptr) return;
    if (shared_room::holds(data_)) {
        shared_room::give(data_, capacity_);
    } else {
        delete[] data_;
    }
    data_ = nullptr;
    capacity_ = 0;
}

std::size_t largeFileRoomInUse() { return shared_room::inUse(); }

void handBackIdleFileStorage() { shared_room::handBackFreePages(); }

}  // namespace sorvanek::xls
