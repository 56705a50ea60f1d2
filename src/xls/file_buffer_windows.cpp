#include "sorvanek/xls/file_buffer_windows.h"

#include <array>
#include <mutex>
#include <new>
#include <utility>

namespace sorvanek::xls {

namespace {

// A block within one page takes no fault of its own. Wine's heap lets the
// pages of smaller freed blocks go as well, so storage of any size above a
// page is kept.
constexpr std::size_t kKeptFrom = 4 * 1024;
// One a worker, for a search on a few workers; storage of more than the
// bound (all of a file far larger than those around it) is given back.
constexpr std::size_t kKeptCount = 4;
constexpr std::size_t kKeptBytes = 64 * 1024 * 1024;

struct Kept {
    std::uint8_t* data = nullptr;
    std::size_t capacity = 0;
};

class KeptBuffers {
public:
    // The smallest kept one that holds `size` bytes.
    Kept take(std::size_t size) {
        const std::lock_guard lock(lock_);
        Kept* best = nullptr;
        for (Kept& kept : kept_) {
            if (kept.data != nullptr && kept.capacity >= size && (best == nullptr || kept.capacity < best->capacity))
                best = &kept;
        }
        if (best == nullptr) return {};
        keptBytes_ -= best->capacity;
        return std::exchange(*best, Kept{});
    }

    // Keeps `given` in place of the smallest kept one, if there is no free
    // place and it is larger; what is left out is deleted.
    void give(Kept given) {
        Kept out = given;
        {
            const std::lock_guard lock(lock_);
            Kept* place = &kept_[0];
            for (Kept& kept : kept_) {
                if (kept.data == nullptr) {
                    place = &kept;
                    break;
                }
                if (kept.capacity < place->capacity) place = &kept;
            }
            const std::size_t after = keptBytes_ - place->capacity + given.capacity;
            if ((place->data == nullptr || place->capacity < given.capacity) && after <= kKeptBytes) {
                out = std::exchange(*place, given);
                keptBytes_ = after;
            }
        }
        delete[] out.data;
    }

    void handBack() {
        std::array<Kept, kKeptCount> out{};
        {
            const std::lock_guard lock(lock_);
            out = std::exchange(kept_, {});
            keptBytes_ = 0;
        }
        for (const Kept& kept : out) delete[] kept.data;
    }

private:
    std::mutex lock_;
    std::array<Kept, kKeptCount> kept_{};
    std::size_t keptBytes_ = 0;
};

// Never destroyed: files may be let go of while the program ends.
KeptBuffers& keptBuffers() {
    static KeptBuffers* const buffers = new KeptBuffers;
    return *buffers;
}

}  // namespace

void FileBufferRelease::operator()(std::uint8_t* data) const noexcept {
    if (capacity < kKeptFrom) {
        delete[] data;
        return;
    }
    keptBuffers().give(Kept{data, capacity});
}

FileBuffer takeFileBuffer(std::size_t size) {
    if (size >= kKeptFrom) {
        if (const Kept kept = keptBuffers().take(size); kept.data != nullptr) {
            return FileBuffer(kept.data, FileBufferRelease{kept.capacity});
        }
    }
    return FileBuffer(new (std::nothrow) std::uint8_t[size], FileBufferRelease{size});
}

void handBackIdleFileStorage() { keptBuffers().handBack(); }

}  // namespace sorvanek::xls
