#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sorvanek/xls/error.h"

namespace sorvanek::xls::zip {

// How many bytes inflating may produce, for all the parts of one archive
// together: 100 times the archive's size, never more than 1 GiB. A zip bomb
// stops at the budget instead of filling memory.
class InflateBudget {
public:
    explicit InflateBudget(std::size_t archiveSize);
    std::uint64_t remaining() const { return remaining_; }
    void spend(std::uint64_t bytes) { remaining_ -= std::min(bytes, remaining_); }

private:
    std::uint64_t remaining_;
};

struct ZipEntry {
    std::string name;  // as stored (UTF-8 or code page 437, both ASCII for the parts we read)
    std::uint16_t method = 0;  // 0 stored, 8 deflated
    std::uint16_t flags = 0;
    std::uint32_t crc = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t size = 0;
    std::uint64_t localHeader = 0;  // offset of the entry's local header
    bool sizesKnown = true;         // false: recovered from a local header that defers them
};

// The entries of a zip archive held in memory (the archive must outlive it),
// from its central directory, or, when that is gone (a file cut short), from
// the local headers one after the other.
class ZipArchive {
public:
    static Result<ZipArchive> open(std::span<const std::uint8_t> archive);

    const std::vector<ZipEntry>& entries() const { return entries_; }
    // Whether the entries were recovered from local headers.
    bool recovered() const { return recovered_; }

    // The entry of that name, ASCII letter case ignored (OOXML part names are
    // case-insensitive), a leading "/" ignored; nullptr when there is none.
    const ZipEntry* find(std::string_view name) const;
    // The names that more than one entry holds (as `find` compares them),
    // each once, sorted: `find` gives the first of them stored.
    const std::vector<std::string>& duplicateNames() const { return duplicates_; }

    // The entry's bytes, inflated and checked against its CRC; at most
    // `budget`'s remaining bytes (spent by what is produced).
    Result<std::vector<std::uint8_t>> read(const ZipEntry& entry, InflateBudget& budget) const;

private:
    ZipArchive() = default;
    void index();

    std::span<const std::uint8_t> archive_;
    std::vector<ZipEntry> entries_;
    std::vector<std::uint32_t> byName_;  // entries_ positions, sorted for `find`
    std::vector<std::string> duplicates_;
    bool recovered_ = false;
};

// The most entries an archive may list; a workbook has a few dozen parts.
inline constexpr std::size_t kMaxZipEntries = 100000;

// Deflate writes at most 258 bytes for each two bits of input, so no entry
// inflates to more than this many times its compressed size (plus a block).
inline constexpr std::uint64_t kMostDeflateRatio = 1032;

}  // namespace sorvanek::xls::zip
