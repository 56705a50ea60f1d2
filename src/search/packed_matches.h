#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "search/search_events.h"
#include "sorvanek/xls/table_storage.h"

namespace sorvanek::search {

// A batch of matches held as one block of bytes while it waits for the scan
// to write it. As a vector of matches it would hold a block for each text,
// from the heap of the worker that found it, and every worker's heap keeps
// its high-water mark: with fifteen workers, memory grew with the tree
// searched. The block comes from the storage all threads share where the
// platform has it, and goes back whole once the batch is written.
class PackedMatches {
public:
    PackedMatches() = default;
    // Packs `matches` and empties it; where no storage can be had, keeps
    // them as they are instead.
    explicit PackedMatches(std::vector<CellMatch>& matches);
    // Moved from, it holds nothing.
    PackedMatches(PackedMatches&& other) noexcept
        : storage_(std::move(other.storage_)),
          size_(std::exchange(other.size_, 0)),
          count_(std::exchange(other.count_, 0)),
          unpacked_(std::move(other.unpacked_)) {
        other.unpacked_.clear();
    }
    PackedMatches& operator=(PackedMatches&& other) noexcept {
        if (this != &other) {
            storage_ = std::move(other.storage_);
            size_ = std::exchange(other.size_, 0);
            count_ = std::exchange(other.count_, 0);
            unpacked_ = std::move(other.unpacked_);
            other.unpacked_.clear();
        }
        return *this;
    }

    // The bytes held, as the pool's bound counts them.
    std::size_t weight() const;
    bool empty() const { return count_ == 0 && unpacked_.empty(); }
    // Appends the matches to `matches`, in the order they were packed.
    void unpackInto(std::vector<CellMatch>& matches) const;

private:
    xls::TableStorage storage_;
    std::size_t size_ = 0;   // bytes of records at the storage's start
    std::size_t count_ = 0;  // records there
    std::vector<CellMatch> unpacked_;
};

}  // namespace sorvanek::search
