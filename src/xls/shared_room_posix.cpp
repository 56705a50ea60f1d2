#include "xls/shared_room_posix.h"

#include <atomic>
#include <iterator>
#include <map>
#include <mutex>

#include <sanitizer/asan_interface.h>
#include <sys/mman.h>
#include <unistd.h>

namespace sorvanek::xls::shared_room {

namespace {

class Room {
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
            ASAN_UNPOISON_MEMORY_REGION(base + at, length);
            return base + at;
        }
        return nullptr;
    }

    bool holds(const std::uint8_t* data) const {
        const std::uint8_t* const base = base_.load(std::memory_order_acquire);
        return base != nullptr && data >= base && data < base + kSize;
    }

    void give(std::uint8_t* data, std::size_t length) {
        const std::lock_guard lock(mutex_);
        ASAN_POISON_MEMORY_REGION(data, length);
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

    // Under the lock throughout: a free range taken while its pages were
    // being dropped would lose what its new holder had written there.
    void handBackFreePages() {
        const std::lock_guard lock(mutex_);
        std::uint8_t* const base = base_.load(std::memory_order_relaxed);
        if (base == nullptr) return;
        for (const auto& [at, length] : free_) ::madvise(base + at, length, MADV_DONTNEED);
    }

private:
    void map() {
        void* const mapped = ::mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) {
            unavailable_ = true;
            return;
        }
        free_.emplace(0, kSize);
        // With the address sanitizer, room not handed out may not be
        // touched, as a heap's: a block overrun into its neighbour is
        // caught here as it would be there.
        ASAN_POISON_MEMORY_REGION(mapped, kSize);
        base_.store(static_cast<std::uint8_t*>(mapped), std::memory_order_release);
    }

    std::mutex mutex_;
    std::atomic<std::uint8_t*> base_{nullptr};  // set once, under the lock
    bool unavailable_ = false;
    std::map<std::size_t, std::size_t> free_;  // offset to length, none adjacent to another
    std::size_t inUse_ = 0;
};

// Never destroyed: storage may be let go while the program ends.
Room& room() {
    static Room* const room = new Room;
    return *room;
}

}  // namespace

std::size_t pageRounded(std::size_t size) {
    static const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return (size + page - 1) / page * page;
}

std::uint8_t* take(std::size_t length) { return room().take(length); }
bool holds(const std::uint8_t* data) { return room().holds(data); }
void give(std::uint8_t* data, std::size_t length) { room().give(data, length); }
std::size_t inUse() { return room().inUse(); }
void handBackFreePages() { room().handBackFreePages(); }

}  // namespace sorvanek::xls::shared_room
