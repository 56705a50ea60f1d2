/*
 * Opens a zip archive held in memory and inflates single entries from it. open() looks for the end
 * record, follows it to the central directory and lists the entries; without a usable directory it
 * walks the local headers from the start instead. Both ways finish with index(), which builds the
 * sorted order that find() searches. read() goes back to the archive's bytes through an entry's
 * local header offset, so those bytes must stay alive as long as entries are read. Reads given the
 * same InflateBudget draw on one allowance for their output.
 */
#include "xls/zip/zip_archive.h"

#include <algorithm>
#include <limits>

#include <zlib.h>

#include "text/ascii.h"
#include "xls/byte_cursor.h"
#include "xls/record_context.h"

namespace sorvanek::xls::zip {
namespace {

// Signatures are compared as little-endian numbers: 0x04034B50 is stored as the bytes 50 4B 03 04.
// The header sizes below cover the fixed part, without name, extra field and comment.
constexpr std::uint32_t kLocalHeaderSignature = 0x04034B50;
constexpr std::uint32_t kCentralHeaderSignature = 0x02014B50;
constexpr std::uint32_t kEndSignature = 0x06054B50;
constexpr std::uint32_t kZip64EndSignature = 0x06064B50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064B50;
constexpr std::uint32_t kDataDescriptorSignature = 0x08074B50;
constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::size_t kCentralHeaderSize = 46;
constexpr std::size_t kLongestComment = 0xFFFF;
constexpr std::uint16_t kFlagDataDescriptor = 0x0008;
constexpr std::uint16_t kFlagEncrypted = 0x0001;
constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;
constexpr std::uint64_t kDeflateSlack = std::uint64_t{1} << 16;

Error damaged(std::string context) { return makeError(ErrorKind::Damaged, std::move(context)); }

// Sizes and offset of 0xFFFFFFFF stand for the values of the ZIP64 extra field.
void applyZip64Extra(std::span<const std::uint8_t> extra, ZipEntry& e, bool sizeWide, bool compressedWide,
                     bool offsetWide) {
    // The field holds 64-bit values just for those that were saturated, in the order size,
    // compressed size, offset. The three flags therefore decide what each eight bytes mean: with
    // offsetWide alone, the first eight are the offset. Without such a field the entry keeps its
    // 32-bit values.
    ByteCursor c(extra);
    while (c.has(4)) {
        const std::uint16_t id = c.u16();
        const std::uint16_t length = c.u16();
        ByteCursor field(c.bytes(length));
        if (!c.ok()) return;
        if (id != 0x0001) continue;
        if (sizeWide) e.size = field.u64();
        if (compressedWide) e.compressedSize = field.u64();
        if (offsetWide) e.localHeader = field.u64();
        return;
    }
}

// The offset of the end-of-central-directory record, searched back from the
// end across the longest comment there may be.
std::size_t findEndRecord(std::span<const std::uint8_t> archive) {
    if (archive.size() < kEndRecordSize) return SIZE_MAX;
    const std::size_t lowest = archive.size() > kEndRecordSize + kLongestComment
                                   ? archive.size() - kEndRecordSize - kLongestComment
                                   : 0;
    // The decrement happens in the test, so the first place tried is size - 22 and the last is
    // lowest. For 100 bytes that is 78 down to 0; for 100000 bytes it is 99978 down to 34443.
    for (std::size_t at = archive.size() - kEndRecordSize + 1; at-- > lowest;) {
        if (loadLE32(archive.data() + at) != kEndSignature) continue;
        // The comment must reach the end of the file exactly, so that a stray
        // signature inside compressed data is not taken for the record.
        const std::size_t commentLength = loadLE16(archive.data() + at + 20);
        if (at + kEndRecordSize + commentLength <= archive.size()) return at;
    }
    return SIZE_MAX;
}

// The central directory's offset, size and entry count, from the end record
// or from the ZIP64 one it points to.
struct Directory {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    std::uint64_t count = 0;
};

Directory readDirectoryLocation(std::span<const std::uint8_t> archive, std::size_t end) {
    // The total entry count lies 10 bytes into the record, after the signature, two disk numbers
    // and the count for this disk.
    ByteCursor c(archive.subspan(end + 10));
    Directory d;
    d.count = c.u16();
    d.size = c.u32();
    d.offset = c.u32();
    // A saturated value sends the search to the ZIP64 locator, the 20 bytes just before the end
    // record. If there is none, the values are kept, since 65535 can also be a plain count.
    if ((d.count == 0xFFFF || d.size == 0xFFFFFFFF || d.offset == 0xFFFFFFFF) && end >= 20) {
        ByteCursor locator(archive.subspan(end - 20, 20));
        if (locator.u32() == kZip64LocatorSignature) {
            locator.skip(4);
            const std::uint64_t at = locator.u64();
            if (at < archive.size()) {
                ByteCursor z(archive.subspan(static_cast<std::size_t>(at)));
                if (z.u32() == kZip64EndSignature) {
                    z.skip(8 + 2 + 2 + 4 + 4 + 8);
                    d.count = z.u64();
                    d.size = z.u64();
                    d.offset = z.u64();
                    if (!z.ok()) d = Directory{};
                }
            }
        }
    }
    return d;
}

// The bytes are kept as stored, with no conversion from the character set they were written in.
std::string printableName(std::span<const std::uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

// A part's name as looked up: a leading "/" and ASCII letter case ignored.
std::string_view lookupName(std::string_view name) {
    if (name.starts_with('/')) name.remove_prefix(1);
    return name;
}

// Letter case is folded here, not in lookupName(). Sorting, searching and sameName() all rest on
// this one order; a search by another would miss entries that exist.
bool nameBefore(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return text::lowerAscii(x) < text::lowerAscii(y);
    });
}

bool sameName(std::string_view a, std::string_view b) { return !nameBefore(a, b) && !nameBefore(b, a); }

}  // namespace

// A 1 MB archive may inflate to 100 MB in total; from about 10.7 MB on, the limit is 1 GiB. The
// size is widened first so that the product cannot overflow 32 bits.
InflateBudget::InflateBudget(std::size_t archiveSize)
    : remaining_(std::min<std::uint64_t>(kGiB, std::uint64_t{archiveSize} * 100)) {}

Result<ZipArchive> ZipArchive::open(std::span<const std::uint8_t> archive) {
    ZipArchive zip;
    zip.archive_ = archive;
    const std::size_t end = findEndRecord(archive);
    if (end != SIZE_MAX) {
        const Directory d = readDirectoryLocation(archive, end);
        if (d.count > kMaxZipEntries)
            return damaged("zip directory lists " + std::to_string(d.count) + " entries, more than " +
                           std::to_string(kMaxZipEntries));
        // Testing the offset first keeps the subtraction from wrapping, and no sum of two 64-bit
        // values is formed that could overflow. A directory outside the file leads to the walk
        // below, whereas a bad entry inside a directory that fits is an error.
        if (d.offset <= archive.size() && d.size <= archive.size() - d.offset) {
            ByteCursor c(archive.subspan(static_cast<std::size_t>(d.offset), static_cast<std::size_t>(d.size)));
            for (std::uint64_t i = 0; i < d.count; ++i) {
                const std::size_t at = c.position();
                if (!c.has(kCentralHeaderSize) || c.u32() != kCentralHeaderSignature)
                    return damaged("zip directory entry " + std::to_string(i + 1) + " at " +
                                   describeOffset(d.offset + at) + " has no signature");
                ZipEntry e;
                c.skip(4);  // versions
                e.flags = c.u16();
                e.method = c.u16();
                c.skip(4);  // time and date
                e.crc = c.u32();
                e.compressedSize = c.u32();
                e.size = c.u32();
                const std::uint16_t nameLength = c.u16();
                const std::uint16_t extraLength = c.u16();
                const std::uint16_t commentLength = c.u16();
                c.skip(2 + 2 + 4);  // disk, attributes
                e.localHeader = c.u32();
                e.name = printableName(c.bytes(nameLength));
                const auto extra = c.bytes(extraLength);
                c.skip(commentLength);
                if (!c.ok())
                    return damaged("zip directory entry " + std::to_string(i + 1) + " runs past the directory");
                // The comparisons are made before the call, while the fields still hold their
                // 32-bit values.
                applyZip64Extra(extra, e, e.size == 0xFFFFFFFF, e.compressedSize == 0xFFFFFFFF,
                                e.localHeader == 0xFFFFFFFF);
                zip.entries_.push_back(std::move(e));
            }
            zip.index();
            return zip;
        }
    }

    // No usable central directory: the archive was cut short, most likely.
    // Its local headers still name the parts that lie before the cut.
    zip.recovered_ = true;
    // A header at 0 with a 10-byte name, no extra field and 200 bytes of data puts dataStart at 40
    // and the next header at 240. The walk ends at the first place without a local signature, and
    // the entries before it are kept.
    std::size_t at = 0;
    while (at + kLocalHeaderSize <= archive.size() && zip.entries_.size() < kMaxZipEntries) {
        ByteCursor c(archive.subspan(at));
        if (c.u32() != kLocalHeaderSignature) break;
        ZipEntry e;
        c.skip(2);
        e.flags = c.u16();
        e.method = c.u16();
        c.skip(4);
        e.crc = c.u32();
        e.compressedSize = c.u32();
        e.size = c.u32();
        const std::uint16_t nameLength = c.u16();
        const std::uint16_t extraLength = c.u16();
        e.name = printableName(c.bytes(nameLength));
        const auto extra = c.bytes(extraLength);
        if (!c.ok()) break;
        applyZip64Extra(extra, e, e.size == 0xFFFFFFFF, e.compressedSize == 0xFFFFFFFF, false);
        e.localHeader = at;
        const std::size_t dataStart = at + c.position();
        if ((e.flags & kFlagDataDescriptor) != 0 && e.compressedSize == 0) {
            // The sizes follow the data: only inflating finds its end.
            if (e.method != 8) break;
            // Negative window bits make zlib read raw deflate, which is what a zip holds. The
            // output is thrown away; what counts is how much input the stream used. Stored data
            // has no end mark, so it cannot be measured this way.
            e.sizesKnown = false;
            z_stream s{};
            if (inflateInit2(&s, -MAX_WBITS) != Z_OK) break;
            std::vector<std::uint8_t> sink(1 << 16);
            s.next_in = const_cast<Bytef*>(archive.data() + dataStart);
            const std::size_t available = archive.size() - dataStart;
            s.avail_in = static_cast<uInt>(std::min<std::size_t>(available, std::numeric_limits<uInt>::max()));
            int status = Z_OK;
            while (status == Z_OK) {
                s.next_out = sink.data();
                s.avail_out = static_cast<uInt>(sink.size());
                status = inflate(&s, Z_NO_FLUSH);
                if (status == Z_OK && s.avail_in == 0) status = Z_BUF_ERROR;
            }
            const std::size_t consumed = s.total_in;
            inflateEnd(&s);
            if (status != Z_STREAM_END) break;  // cut inside this part: it is lost
            e.compressedSize = consumed;
            // The descriptor is CRC, compressed size and size, four bytes each, after an optional
            // signature. With dataStart 40 and 200 bytes used, next is 240, or 244 past a
            // signature; the size is then at 252 and the next header at 256.
            std::size_t next = dataStart + consumed;
            if (next + 4 <= archive.size() && loadLE32(archive.data() + next) == kDataDescriptorSignature) next += 4;
            // The data is complete even if its descriptor is cut, so the entry is kept with the
            // CRC and size of its local header.
            if (next + 12 > archive.size()) {
                zip.entries_.push_back(std::move(e));
                break;
            }
            e.crc = loadLE32(archive.data() + next);
            e.size = loadLE32(archive.data() + next + 8);
            at = next + 12;
            zip.entries_.push_back(std::move(e));
            continue;
        }
        if (e.compressedSize > archive.size() - dataStart) break;
        at = dataStart + static_cast<std::size_t>(e.compressedSize);
        zip.entries_.push_back(std::move(e));
    }
    if (zip.entries_.empty()) return damaged("zip archive without a directory or a complete entry");
    zip.index();
    return zip;
}

// Sorted by name, and by place among parts of the same name, so that a
// lookup costs a logarithm of the entries and finds the first stored.
void ZipArchive::index() {
    byName_.resize(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) byName_[i] = static_cast<std::uint32_t>(i);
    std::sort(byName_.begin(), byName_.end(), [&](std::uint32_t a, std::uint32_t b) {
        const std::string_view x = lookupName(entries_[a].name);
        const std::string_view y = lookupName(entries_[b].name);
        if (nameBefore(x, y)) return true;
        if (nameBefore(y, x)) return false;
        // Equal names fall back on their place in the archive, so lower_bound in find() lands on
        // the earliest of them.
        return a < b;
    });
    for (std::size_t i = 1; i < byName_.size(); ++i) {
        const std::string& name = entries_[byName_[i]].name;
        if (!sameName(lookupName(entries_[byName_[i - 1]].name), lookupName(name))) continue;
        // Equal names are neighbours now, so comparing with the last one recorded lists a name
        // once however many copies there are.
        if (duplicates_.empty() || !sameName(lookupName(duplicates_.back()), lookupName(name)))
            duplicates_.push_back(name);
    }
}

const ZipEntry* ZipArchive::find(std::string_view name) const {
    name = lookupName(name);
    const auto at = std::lower_bound(byName_.begin(), byName_.end(), name, [&](std::uint32_t entry, std::string_view n) {
        return nameBefore(lookupName(entries_[entry].name), n);
    });
    // lower_bound gives the first name not before the wanted one, which may be a different name.
    if (at == byName_.end() || !sameName(lookupName(entries_[*at].name), name)) return nullptr;
    return &entries_[*at];
}

Result<std::vector<std::uint8_t>> ZipArchive::read(const ZipEntry& e, InflateBudget& budget) const {
    const std::string what = "zip entry \"" + e.name + "\"";
    if ((e.flags & kFlagEncrypted) != 0) return makeError(ErrorKind::Encrypted, what + " is encrypted");
    if (e.localHeader > archive_.size() || archive_.size() - e.localHeader < kLocalHeaderSize)
        return damaged(what + ": its local header at " + describeOffset(e.localHeader) + " lies beyond the file");
    ByteCursor c(archive_.subspan(static_cast<std::size_t>(e.localHeader)));
    if (c.u32() != kLocalHeaderSignature)
        return damaged(what + ": no local header at " + describeOffset(e.localHeader));
    // This leads to the name length, 26 bytes into the header. Both lengths are read again here
    // because the local extra field may differ from the directory's, and the data starts after the
    // local one.
    c.skip(22);
    const std::uint16_t nameLength = c.u16();
    const std::uint16_t extraLength = c.u16();
    if (!c.skip(std::size_t{nameLength} + extraLength)) return damaged(what + ": local header cut short");
    const std::size_t dataStart = static_cast<std::size_t>(e.localHeader) + c.position();
    const std::size_t available = archive_.size() - dataStart;
    // Stored data that is cut is refused. Deflate data is tried with what there is, since the
    // stream itself tells whether it reached its end.
    const bool cut = e.compressedSize > available;
    const auto data = archive_.subspan(dataStart, static_cast<std::size_t>(std::min<std::uint64_t>(e.compressedSize, available)));

    if (e.size > budget.remaining())
        return damaged(what + " inflates to " + std::to_string(e.size) + " bytes, more than the " +
                       std::to_string(budget.remaining()) + " left of this file's allowance");
    std::vector<std::uint8_t> out;
    if (e.method == 0) {
        if (cut) return damaged(what + " is cut short");
        out.assign(data.begin(), data.end());
        budget.spend(out.size());
    } else if (e.method == 8) {
        z_stream s{};
        if (inflateInit2(&s, -MAX_WBITS) != Z_OK) return damaged(what + ": the inflater cannot start");
        // Nor is it trusted for memory: a few bytes may claim a gigabyte.
        const std::uint64_t most = std::uint64_t{data.size()} * kMostDeflateRatio + kDeflateSlack;
        // An allocation to start with, not a limit on the result. A stated size of 0 gives an
        // empty buffer, which the loop then grows.
        out.resize(static_cast<std::size_t>(std::min({e.size, budget.remaining(), most})));
        s.next_in = const_cast<Bytef*>(data.data());
        std::size_t inLeft = data.size();
        std::size_t produced = 0;
        int status = Z_OK;
        // The stated size is a hint, not a promise: the output may grow, but
        // only within the budget.
        while (status == Z_OK) {
            // A full buffer grows by its own size or 64 KiB, whichever is more, up to the budget:
            // from empty to 64, 128 and 256 KiB. With no room left the loop ends while status is
            // still Z_OK, which is how the code below recognises an exhausted budget.
            if (produced == out.size()) {
                const std::uint64_t room = budget.remaining() - produced;
                if (room == 0) break;
                out.resize(produced + static_cast<std::size_t>(std::min<std::uint64_t>(
                                          room, std::max<std::size_t>(out.size(), std::size_t{1} << 16))));
            }
            const auto inChunk = static_cast<uInt>(std::min<std::size_t>(inLeft, std::numeric_limits<uInt>::max()));
            const auto outChunk =
                static_cast<uInt>(std::min<std::size_t>(out.size() - produced, std::numeric_limits<uInt>::max()));
            s.avail_in = inChunk;
            // Set anew on each pass, because the resize may have moved the buffer. next_in is set
            // once, as inflate() advances it.
            s.next_out = out.data() + produced;
            s.avail_out = outChunk;
            status = inflate(&s, Z_NO_FLUSH);
            inLeft -= inChunk - s.avail_in;
            produced += outChunk - s.avail_out;
            // Input used up with output space to spare means the stream was cut. When the output
            // is full, the inflater may still hold bytes to deliver, so the loop goes on.
            if (status == Z_OK && inLeft == 0 && s.avail_out != 0) status = Z_BUF_ERROR;
        }
        inflateEnd(&s);
        out.resize(produced);
        // Spent before the status is judged, so a damaged entry also uses up allowance.
        budget.spend(produced);
        if (status == Z_OK)
            return damaged(what + " inflates to more than the " + std::to_string(produced) +
                           " bytes left of this file's allowance");
        if (status != Z_STREAM_END)
            return damaged(what + (cut || status == Z_BUF_ERROR ? " is cut short" : " holds damaged deflate data"));
    } else {
        return damaged(what + " uses compression method " + std::to_string(e.method));
    }
    // An entry recovered without its descriptor may have a CRC of 0 that states nothing, and is
    // then not checked. One whose descriptor supplied a CRC is checked although sizesKnown is
    // false.
    if (e.sizesKnown || e.crc != 0) {
        uLong sum = crc32(0L, Z_NULL, 0);
        for (std::size_t done = 0; done < out.size();) {
            const auto chunk = static_cast<uInt>(std::min<std::size_t>(out.size() - done, std::numeric_limits<uInt>::max()));
            sum = crc32(sum, out.data() + done, chunk);
            done += chunk;
        }
        if (sum != e.crc) return damaged(what + ": its CRC does not match its content");
    }
    return out;
}

}  // namespace sorvanek::xls::zip
