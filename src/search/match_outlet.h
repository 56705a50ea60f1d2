#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "search/search_events.h"

namespace sorvanek::search {

// How many bytes of matches a probe that looks for every match gathers
// before it hands them on as one batch: enough that a batch costs one write,
// few enough that nothing holds a workbook's matches whole, whatever their
// number.
inline constexpr std::size_t kMatchBatchBytes = std::size_t{64} << 10;

// The batch of a run whose memory is bounded by `bound` bytes: a small part
// of it, so that many workbooks' batches fit within it.
inline std::size_t matchBatchBytes(std::size_t bound) {
    const std::size_t part = bound / 64;
    return part == 0 ? 1 : (part < kMatchBatchBytes ? part : kMatchBatchBytes);
}

// What a text holds apart from itself: nothing while it fits inside, else
// its capacity and the allocator's header of about two words.
inline std::size_t heapBytes(const std::string& text) {
    static const std::size_t inside = std::string().capacity();
    return text.capacity() > inside ? text.capacity() + 1 + 2 * sizeof(void*) : 0;
}

// What one match weighs in memory, near enough to bound what is held.
inline std::size_t matchBytes(const CellMatch& match) {
    return sizeof(CellMatch) + heapBytes(match.sheet) + heapBytes(match.text);
}

// What a batch weighs, the room its vector keeps for more included.
inline std::size_t batchBytes(const std::vector<CellMatch>& batch) {
    std::size_t bytes = (batch.capacity() - batch.size()) * sizeof(CellMatch);
    for (const CellMatch& match : batch) bytes += matchBytes(match);
    return bytes;
}

// Where a probe that looks for every match hands its matches on while it
// reads, a batch at a time in scan order.
class MatchOutlet {
public:
    virtual ~MatchOutlet() = default;
    // Takes the matches of `batch` (it may move them out); false asks the
    // probe to stop where it is.
    virtual bool take(std::vector<CellMatch>& batch) = 0;
};

}  // namespace sorvanek::search
