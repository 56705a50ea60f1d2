#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "sorvanek/xls/error.h"

namespace sorvanek::xls {

// A stream's bytes: a view into the file when its sectors lie one after the
// other there (the common case, no copy), otherwise gathered into `gathered`
// and viewed from it. Move-only, so that the view never outlives its storage.
struct StreamBytes {
    std::span<const std::uint8_t> bytes;
    std::vector<std::uint8_t> gathered;
    // The sector chain, or the file, ended before the size the directory
    // states: `bytes` holds what was there.
    bool truncated = false;

    StreamBytes() = default;
    StreamBytes(StreamBytes&&) noexcept = default;
    StreamBytes& operator=(StreamBytes&&) noexcept = default;
    StreamBytes(const StreamBytes&) = delete;
    StreamBytes& operator=(const StreamBytes&) = delete;
};

enum class EntryType : std::uint8_t { Empty = 0, Storage = 1, Stream = 2, Root = 5, Other = 0xFF };

struct DirectoryEntry {
    std::u16string name;
    EntryType type = EntryType::Empty;
    std::uint32_t left = 0;  // siblings, as a binary tree of entry indexes
    std::uint32_t right = 0;
    std::uint32_t child = 0;  // a storage's members: the root of their tree
    std::uint32_t startSector = 0;
    std::uint64_t size = 0;
};

// An OLE2 compound file's directory and allocation tables, parsed and checked
// against the file's size. Holds a view of the file, which must outlive it.
class CompoundFile {
public:
    static Result<CompoundFile> parse(std::span<const std::uint8_t> file);

    std::size_t sectorSize() const { return std::size_t{1} << sectorShift_; }
    const std::vector<DirectoryEntry>& entries() const { return entries_; }

    // Indexes of the root storage's direct members, in tree order.
    const std::vector<std::uint32_t>& rootMembers() const { return rootMembers_; }

    // The index among rootMembers() of the stream whose name equals `name`,
    // ASCII letter case ignored; npos when there is none.
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    std::size_t findRootStream(std::u16string_view name) const;

    // "stream \"Workbook\"", for messages.
    std::string describeEntry(std::uint32_t entryIndex) const;

    // The bytes of the stream at `entryIndex`, from the FAT or the mini FAT.
    Result<StreamBytes> readStream(std::uint32_t entryIndex) const;

private:
    CompoundFile() = default;

    Result<StreamBytes> readRegular(std::uint32_t start, std::uint64_t size, const std::string& what) const;
    Result<StreamBytes> readMini(std::uint32_t start, std::uint64_t size, const std::string& what) const;
    std::span<const std::uint8_t> sectorBytes(std::uint32_t sector) const;

    std::span<const std::uint8_t> file_;
    unsigned sectorShift_ = 9;
    std::size_t sectorCount_ = 0;  // sectors that begin inside the file
    std::uint32_t miniFatStart_ = 0;
    std::size_t fatCoverage_ = 0;     // sectors that the listed FAT sectors describe
    std::vector<std::uint32_t> fat_;  // their entries, for the sectors the file holds
    std::vector<DirectoryEntry> entries_;
    std::vector<std::uint32_t> rootMembers_;
};

}  // namespace sorvanek::xls
