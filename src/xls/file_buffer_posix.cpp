#include "sorvanek/xls/file_buffer_posix.h"

#include <atomic>
#include <iterator>
#include <map>
#include <mutex>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

namespace sorvanek::xls {

namespace {

// One mapping, made when the first large file comes, from which every
// thread's large files take their bytes and to which they give them back:
// its pages, once touched, serve the next large file whichever thread reads
// it. Mapping and unmapping a buffer per file changes the address space,
// which waits for the page faults of every worker; a thread's own heap, on
// the other hand, keeps room for the largest file it ever met. The lowest
// room that fits is taken, so that the same pages serve over and over.
class LargeFileRoom {
public:
    std::uint8_t* take(std::size_t length) {
        const std::lock_guard lock(mutex_);
        if (base_.load(std::memory_order_relaxed) == nullptr && !unavailable_) map();
        std::uint8_t* const base = base_.load(std::memory_order_relaxed);
        for (auto free = free_.begin(); free != free_.end(); ++free) {
            if (free->second < length) continue;
            const std::size_t at = free->first;
            const std::size_t left = free->second - length;
            free_.erase(free);
            if (left > 0) free_.emplace(at + length, left);
            inUse_ += length;
            return base + at;
        }
        return nullptr;
    }

    bool holds(const std::uint8_t* data) const {
        const std::uint8_t* const base = base_.load(std::memory_order_acquire);
        return base != nullptr && data >= base && data < base + FileBuffer::kLargeFileRoom;
    }

    // Back into the room, joined with the free room on either side.
    void give(std::uint8_t* data, std::size_t length) {
        const std::lock_guard lock(mutex_);
        std::size_t at = static_cast<std::size_t>(data - base_.load(std::memory_order_relaxed));
        inUse_ -= length;
        auto next = free_.lower_bound(at);
        if (next != free_.end() && next->first == at + length) {
            length += next->second;
            next = free_.erase(next);
        }
        if (next != free_.begin()) {
            const auto before = std::prev(next);
            if (before->first + before->second == at) {
                at = before->first;
                length += before->second;
                free_.erase(before);
            }
        }
        free_.emplace(at, length);
    }

    std::size_t inUse() {
        const std::lock_guard lock(mutex_);
        return inUse_;
    }

private:
    void map() {
        void* const mapped =
            ::mmap(nullptr, FileBuffer::kLargeFileRoom, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) {
            unavailable_ = true;
            return;
        }
        free_.emplace(0, FileBuffer::kLargeFileRoom);
        base_.store(static_cast<std::uint8_t*>(mapped), std::memory_order_release);
    }

    std::mutex mutex_;
    std::atomic<std::uint8_t*> base_{nullptr};  // set once, under the lock
    bool unavailable_ = false;
    std::map<std::size_t, std::size_t> free_;  // offset to length, none adjacent to another
    std::size_t inUse_ = 0;
};

// Never destroyed: a buffer may be let go while the program ends.
LargeFileRoom& largeFileRoom() {
    static LargeFileRoom* const room = new LargeFileRoom;
    return *room;
}

std::size_t pageRounded(std::size_t size) {
    static const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return (size + page - 1) / page * page;
}

}  // namespace

FileBuffer takeFileBuffer(std::size_t size) {
    if (size >= FileBuffer::kLargeFrom && size <= FileBuffer::kLargeFileRoom) {
        const std::size_t length = pageRounded(size);
        if (std::uint8_t* const room = largeFileRoom().take(length)) return FileBuffer(room, length);
    }
    return FileBuffer(new (std::nothrow) std::uint8_t[size], size);
}

void FileBuffer::release() {
    if (data_ == nullptr) return;
    LargeFileRoom& room = largeFileRoom();
    if (capacity_ >= kLargeFrom && room.holds(data_)) {
        room.give(data_, capacity_);
    } else {
        delete[] data_;
    }
    data_ = nullptr;
    capacity_ = 0;
}

std::size_t largeFileRoomInUse() { return largeFileRoom().inUse(); }

}  // namespace sorvanek::xls
