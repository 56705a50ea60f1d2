#include "xls/compound_file/compound_file.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string_view>

#include "text/ascii.h"
#include "text/utf16.h"
#include "xls/byte_cursor.h"

namespace sorvanek::xls {
namespace {

constexpr std::array<std::uint8_t, 8> kSignature = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr std::size_t kHeaderSize = 512;
constexpr std::size_t kHeaderDifatEntries = 109;
constexpr std::size_t kEntrySize = 128;
constexpr unsigned kMiniSectorShift = 6;
// Streams shorter than this live in the mini stream. The header repeats the
// value, but every writer uses 4096 and some leave the field zero.
constexpr std::uint64_t kMiniStreamCutoff = 4096;

// Sector numbers from here up are markers, not sectors.
constexpr std::uint32_t kFirstMarker = 0xFFFFFFFA;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFreeSector = 0xFFFFFFFF;
constexpr std::uint32_t kNoEntry = 0xFFFFFFFF;

// The header as stored, before any of it is trusted.
struct RawHeader {
    std::uint16_t majorVersion = 0;
    std::uint16_t byteOrder = 0;
    std::uint16_t sectorShift = 0;
    std::uint16_t miniSectorShift = 0;
    std::uint32_t fatSectorCount = 0;
    std::uint32_t firstDirectorySector = 0;
    std::uint32_t firstMiniFatSector = 0;
    std::uint32_t firstDifatSector = 0;
    std::array<std::uint32_t, kHeaderDifatEntries> difat{};
};

RawHeader readHeader(ByteCursor c) {
    RawHeader h;
    c.skip(8 + 16 + 2);  // signature, class id, minor version
    h.majorVersion = c.u16();
    h.byteOrder = c.u16();
    h.sectorShift = c.u16();
    h.miniSectorShift = c.u16();
    c.skip(6 + 4);  // reserved, directory sector count (version 4 only, not needed)
    h.fatSectorCount = c.u32();
    h.firstDirectorySector = c.u32();
    c.skip(4 + 4);  // transaction signature, mini stream cutoff
    h.firstMiniFatSector = c.u32();
    c.skip(4);  // mini FAT sector count: the chain itself says
    h.firstDifatSector = c.u32();
    c.skip(4);  // DIFAT sector count: the chain itself says
    for (auto& e : h.difat) e = c.u32();
    return h;
}

// A directory entry as stored.
struct RawEntry {
    std::array<std::uint16_t, 32> name{};
    std::uint16_t nameBytes = 0;
    std::uint8_t type = 0;
    std::uint32_t left = 0, right = 0, child = 0;
    std::uint32_t startSector = 0;
    std::uint32_t sizeLow = 0, sizeHigh = 0;
};

RawEntry readEntry(ByteCursor c) {
    RawEntry e;
    for (auto& ch : e.name) ch = c.u16();
    e.nameBytes = c.u16();
    e.type = c.u8();
    c.skip(1);  // colour in the red-black tree
    e.left = c.u32();
    e.right = c.u32();
    e.child = c.u32();
    c.skip(16 + 4 + 8 + 8);  // class id, state bits, creation and modification times
    e.startSector = c.u32();
    e.sizeLow = c.u32();
    e.sizeHigh = c.u32();
    return e;
}

DirectoryEntry decodeEntry(const RawEntry& raw, bool version4) {
    DirectoryEntry e;
    // The stored length counts the terminating zero; a wrong one must not
    // read past the 32 characters there are.
    std::size_t length = std::min<std::size_t>(raw.nameBytes / 2, raw.name.size());
    if (length > 0) --length;
    for (std::size_t i = 0; i < length && raw.name[i] != 0; ++i) e.name.push_back(static_cast<char16_t>(raw.name[i]));
    switch (raw.type) {
        case 0:
            e.type = EntryType::Empty;
            break;
        case 1:
            e.type = EntryType::Storage;
            break;
        case 2:
            e.type = EntryType::Stream;
            break;
        case 5:
            e.type = EntryType::Root;
            break;
        default:
            e.type = EntryType::Other;
            break;
    }
    e.left = raw.left;
    e.right = raw.right;
    e.child = raw.child;
    e.startSector = raw.startSector;
    // Version 3 writers leave garbage in the high half of the size.
    e.size = raw.sizeLow | (version4 ? std::uint64_t{raw.sizeHigh} << 32 : 0);
    return e;
}

std::string hex(std::uint64_t v) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string s;
    do {
        s.insert(s.begin(), digits[v & 0xF]);
        v >>= 4;
    } while (v != 0);
    while (s.size() < 4) s.insert(s.begin(), '0');
    return "0x" + s;
}

std::string utf8(std::u16string_view s) {
    std::string out;
    text::appendUtf16AsUtf8(s.data(), s.size(), out);
    return out;
}

std::string describeStream(const DirectoryEntry& e) { return "stream \"" + utf8(e.name) + "\""; }

Error damaged(std::string context) { return makeError(ErrorKind::Damaged, std::move(context)); }

bool equalsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char16_t x, char16_t y) { return text::lowerAscii(x) == text::lowerAscii(y); });
}

// How many units of 1 << shift bytes hold `size` bytes, without overflow.
std::uint64_t unitsFor(std::uint64_t size, unsigned shift) {
    return (size >> shift) + ((size & ((std::uint64_t{1} << shift) - 1)) != 0 ? 1 : 0);
}

// The units (sectors or mini sectors) of one chain, in order.
struct Chain {
    std::vector<std::uint32_t> units;
    bool cut = false;  // ended, or left the container, before `wanted` units
};

// Follows a chain through an allocation table that describes `covered`
// units, taking at most `wanted` of the `present` ones that the container
// holds (`table` has an entry for each unit that is both). A loop, a marker
// other than the end of the chain, or a unit the table does not cover means
// a damaged file; a chain that ends early or runs past the container's end (a
// file cut short) gives what it holds.
Result<Chain> followChain(const std::vector<std::uint32_t>& table, std::size_t covered, std::uint32_t start,
                          std::uint64_t wanted, std::size_t present, std::string_view tableName,
                          const std::string& what) {
    Chain chain;
    std::vector<bool> seen(table.size());
    std::uint32_t unit = start;
    while (chain.units.size() < wanted) {
        if (unit == kEndOfChain) {
            chain.cut = true;
            break;
        }
        if (unit >= kFirstMarker || unit >= covered) {
            std::string where = chain.units.empty()
                                    ? "starts at " + hex(unit)
                                    : "reaches " + hex(unit) + " after sector " + std::to_string(chain.units.back());
            return damaged(std::string(tableName) + " chain of " + what + " " + where);
        }
        if (unit >= present) {
            chain.cut = true;
            break;
        }
        if (seen[unit])
            return damaged(std::string(tableName) + " chain of " + what + " loops at sector " + std::to_string(unit));
        seen[unit] = true;
        chain.units.push_back(unit);
        unit = table[unit];
    }
    return chain;
}

// The bytes of `size` from the units of `chain` in `container`, where unit n
// begins at (n + unitOffset) << unitShift. Points into the container when the
// units are consecutive; `copy` forces a gathered copy (for containers that
// do not outlive the result).
StreamBytes gather(std::span<const std::uint8_t> container, const Chain& chain, unsigned unitShift,
                   std::size_t unitOffset, std::uint64_t size, bool copy) {
    StreamBytes out;
    const std::size_t unitSize = std::size_t{1} << unitShift;
    const std::uint64_t held = std::min<std::uint64_t>(size, std::uint64_t{chain.units.size()} << unitShift);
    auto unitBytes = [&](std::uint32_t unit) {
        std::size_t begin = (std::size_t{unit} + unitOffset) << unitShift;
        if (begin >= container.size()) return std::span<const std::uint8_t>{};
        return container.subspan(begin, std::min(unitSize, container.size() - begin));
    };

    bool consecutive = true;
    for (std::size_t i = 1; i < chain.units.size() && consecutive; ++i)
        consecutive = chain.units[i] == chain.units[0] + i;

    if (consecutive && !chain.units.empty() && !copy) {
        std::size_t begin = (std::size_t{chain.units[0]} + unitOffset) << unitShift;
        std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(held, container.size() - begin));
        out.bytes = container.subspan(begin, length);
    } else {
        out.gathered.reserve(static_cast<std::size_t>(held));
        for (std::uint32_t unit : chain.units) {
            auto piece = unitBytes(unit);
            std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(unitSize, held - out.gathered.size()));
            std::size_t take = std::min(want, piece.size());
            out.gathered.insert(out.gathered.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(take));
            if (take < want) break;  // a cut last sector: nothing after it would join up
        }
        out.bytes = out.gathered;
    }
    out.truncated = chain.cut || out.bytes.size() < size;
    return out;
}

bool isCompoundFile(std::span<const std::uint8_t> file) {
    return file.size() >= kSignature.size() && std::equal(kSignature.begin(), kSignature.end(), file.begin());
}

}  // namespace

Result<CompoundFile> CompoundFile::parse(std::span<const std::uint8_t> file) {
    if (!isCompoundFile(file)) return damaged("no compound file signature");
    if (file.size() < kHeaderSize)
        return damaged("compound file header cut short at " + std::to_string(file.size()) + " bytes");
    RawHeader h = readHeader(ByteCursor(file.first(kHeaderSize)));

    // Excel itself writes FFFE; a few files carry the two bytes swapped and
    // are read the same way by every reader.
    if (h.byteOrder != 0xFFFE && h.byteOrder != 0xFEFF) return damaged("byte order mark " + hex(h.byteOrder));
    if (h.sectorShift != 9 && h.sectorShift != 12) return damaged("sector shift " + std::to_string(h.sectorShift));
    if (h.miniSectorShift != kMiniSectorShift) return damaged("mini sector shift " + std::to_string(h.miniSectorShift));

    CompoundFile cf;
    cf.file_ = file;
    cf.sectorShift_ = h.sectorShift;
    cf.miniFatStart_ = h.firstMiniFatSector;
    const std::size_t sectorSize = cf.sectorSize();
    if (file.size() <= sectorSize)
        return damaged("file of " + std::to_string(file.size()) + " bytes ends within the header's " +
                       std::to_string(sectorSize) + "-byte sector");
    cf.sectorCount_ = (file.size() - 1) / sectorSize;  // sector n begins at (n + 1) * sectorSize

    // The FAT's own sectors: listed first in the header, then in a chain of
    // DIFAT sectors whose last entry links to the next one. A marker ends the
    // list early, as some writers leave the count larger than the list.
    std::vector<std::uint32_t> fatSectors;
    bool listEnded = false;
    for (std::uint32_t sector : h.difat) {
        if (fatSectors.size() == h.fatSectorCount) break;
        if (sector >= kFirstMarker) {
            listEnded = true;
            break;
        }
        fatSectors.push_back(sector);
    }
    const std::size_t entriesPerSector = sectorSize / 4;
    std::vector<bool> seenDifat(cf.sectorCount_);
    std::uint32_t difat = h.firstDifatSector;
    while (!listEnded && fatSectors.size() < h.fatSectorCount && difat < kFirstMarker) {
        if (difat >= cf.sectorCount_)
            return damaged("DIFAT chain reaches sector " + hex(difat) + ", beyond the file's " +
                           std::to_string(cf.sectorCount_) + " sectors");
        if (seenDifat[difat]) return damaged("DIFAT chain loops at sector " + std::to_string(difat));
        seenDifat[difat] = true;
        ByteCursor c(cf.sectorBytes(difat));
        for (std::size_t i = 0; i + 1 < entriesPerSector && fatSectors.size() < h.fatSectorCount; ++i) {
            std::uint32_t sector = c.u32();
            if (!c.ok() || sector >= kFirstMarker) {
                listEnded = true;
                break;
            }
            fatSectors.push_back(sector);
        }
        c.seek((entriesPerSector - 1) * 4);
        difat = c.u32();
        if (!c.ok()) break;
    }

    // Only the entries of sectors that the file holds are kept, so that a
    // lying FAT sector count costs no memory. A FAT sector that lies beyond
    // the end of a cut file is harmless when it describes only sectors that
    // are gone too.
    cf.fatCoverage_ = fatSectors.size() * entriesPerSector;
    cf.fat_.assign(std::min(cf.fatCoverage_, cf.sectorCount_), kFreeSector);
    for (std::size_t k = 0; k < fatSectors.size() && k * entriesPerSector < cf.fat_.size(); ++k) {
        if (fatSectors[k] >= cf.sectorCount_)
            return damaged("FAT sector " + std::to_string(k) + " is " + hex(fatSectors[k]) + ", beyond the file's " +
                           std::to_string(cf.sectorCount_) + " sectors");
        ByteCursor c(cf.sectorBytes(fatSectors[k]));
        for (std::size_t i = k * entriesPerSector; i < std::min(cf.fat_.size(), (k + 1) * entriesPerSector); ++i) {
            std::uint32_t next = c.u32();
            if (!c.ok()) break;
            cf.fat_[i] = next;
        }
    }

    auto dirChain = followChain(cf.fat_, cf.fatCoverage_, h.firstDirectorySector, UINT64_MAX, cf.sectorCount_, "FAT",
                                "the directory");
    if (!dirChain) return dirChain.error();
    if (dirChain.value().units.empty())
        return damaged("directory starts at sector " + hex(h.firstDirectorySector) + ", outside the file's " +
                       std::to_string(cf.sectorCount_) + " sectors");
    StreamBytes dir = gather(file, dirChain.value(), cf.sectorShift_, 1, UINT64_MAX, false);
    const bool version4 = h.majorVersion == 4;
    ByteCursor entries(dir.bytes);
    while (entries.has(kEntrySize)) cf.entries_.push_back(decodeEntry(readEntry(entries.sub(kEntrySize)), version4));
    if (cf.entries_.empty() || cf.entries_[0].type != EntryType::Root) return damaged("directory has no root entry");

    // The root's members form a binary tree through their sibling links; walk
    // it in order, each entry at most once.
    std::vector<bool> seenEntry(cf.entries_.size());
    std::vector<std::uint32_t> pending;
    std::uint32_t node = cf.entries_[0].child;
    auto valid = [&](std::uint32_t i) { return i != kNoEntry && i < cf.entries_.size() && !seenEntry[i]; };
    while (valid(node) || !pending.empty()) {
        while (valid(node)) {
            seenEntry[node] = true;
            pending.push_back(node);
            node = cf.entries_[node].left;
        }
        node = pending.back();
        pending.pop_back();
        cf.rootMembers_.push_back(node);
        node = cf.entries_[node].right;
    }
    return cf;
}

std::span<const std::uint8_t> CompoundFile::sectorBytes(std::uint32_t sector) const {
    std::size_t begin = (std::size_t{sector} + 1) << sectorShift_;
    if (begin >= file_.size()) return {};
    return file_.subspan(begin, std::min(sectorSize(), file_.size() - begin));
}

std::size_t CompoundFile::findRootStream(std::u16string_view name) const {
    for (std::size_t i = 0; i < rootMembers_.size(); ++i) {
        const DirectoryEntry& e = entries_[rootMembers_[i]];
        if (e.type == EntryType::Stream && equalsIgnoringAsciiCase(e.name, name)) return i;
    }
    return npos;
}

std::string CompoundFile::describeEntry(std::uint32_t entryIndex) const {
    return entryIndex < entries_.size() ? describeStream(entries_[entryIndex]) : "entry " + std::to_string(entryIndex);
}

Result<StreamBytes> CompoundFile::readStream(std::uint32_t entryIndex) const {
    if (entryIndex >= entries_.size())
        return damaged("directory entry " + std::to_string(entryIndex) + " does not exist");
    const DirectoryEntry& e = entries_[entryIndex];
    if (e.type != EntryType::Stream) return damaged("directory entry " + std::to_string(entryIndex) + " is no stream");
    if (e.size < kMiniStreamCutoff) return readMini(e.startSector, e.size, describeStream(e));
    return readRegular(e.startSector, e.size, describeStream(e));
}

Result<StreamBytes> CompoundFile::readRegular(std::uint32_t start, std::uint64_t size, const std::string& what) const {
    auto chain = followChain(fat_, fatCoverage_, start, unitsFor(size, sectorShift_), sectorCount_, "FAT", what);
    if (!chain) return chain.error();
    return gather(file_, chain.value(), sectorShift_, 1, size, false);
}

Result<StreamBytes> CompoundFile::readMini(std::uint32_t start, std::uint64_t size, const std::string& what) const {
    if (size == 0) return StreamBytes{};
    const DirectoryEntry& root = entries_[0];
    auto container = readRegular(root.startSector, root.size, "the mini stream");
    if (!container) return container.error();

    auto miniFatChain = followChain(fat_, fatCoverage_, miniFatStart_, UINT64_MAX, sectorCount_, "FAT", "the mini FAT");
    if (!miniFatChain) return miniFatChain.error();
    StreamBytes miniFatBytes = gather(file_, miniFatChain.value(), sectorShift_, 1, UINT64_MAX, false);
    std::vector<std::uint32_t> miniFat(miniFatBytes.bytes.size() / 4);
    for (std::size_t i = 0; i < miniFat.size(); ++i) miniFat[i] = loadLE32(miniFatBytes.bytes.data() + 4 * i);

    const auto& bytes = container.value().bytes;
    const auto present = static_cast<std::size_t>(unitsFor(bytes.size(), kMiniSectorShift));
    auto chain =
        followChain(miniFat, miniFat.size(), start, unitsFor(size, kMiniSectorShift), present, "mini FAT", what);
    if (!chain) return chain.error();
    // The container may be a gathered copy that dies here: always copy.
    return gather(bytes, chain.value(), kMiniSectorShift, 0, size, true);
}

}  // namespace sorvanek::xls
