/*
 * Checks how openWorkbookStream finds the workbook's BIFF stream in a file's bytes, or says why
 * there is none. Most tests take a real fixture, patch a few bytes at known offsets of the header,
 * the FAT or the directory, and pass it to expectOutcome with the stream or error wanted. Where no
 * fixture has the layout needed, layOut builds a new compound file around a stream that
 * basicStream has read from one. The last test runs a whole corpus against recorded facts about
 * its files and is skipped when the corpus is absent.
 */
#include "xls/compound_file/compound_file.h"
#include "xls/biff/workbook_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "xls/byte_cursor.h"

namespace sorvanek::xls {
namespace {

using Bytes = std::vector<std::uint8_t>;

// FAT entry of the last sector in a chain; as a start sector it says that there is no chain at
// all.
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
// FAT entry of an unused sector. In a directory entry's sibling and child fields the same value
// means that there is no such entry, and layOut uses it for both.
constexpr std::uint32_t kFreeSector = 0xFFFFFFFF;

// Gives a copy that a test may patch. Empty bytes under another name than "empty.xls" are reported
// here by fixture name, before they can confuse a later check.
Bytes fixture(const std::string& name) {
    Bytes bytes = testing::fixtureData(name);
    EXPECT_TRUE(name == "empty.xls" || !bytes.empty()) << name;
    return bytes;
}

std::uint32_t u32(std::size_t v) { return static_cast<std::uint32_t>(v); }

// Does not check bounds, so `at + 4` must lie within the file; the put functions throw
// std::out_of_range instead.
std::uint32_t get32(const Bytes& b, std::size_t at) { return loadLE32(b.data() + at); }

void put16(Bytes& b, std::size_t at, std::uint16_t v) {
    b.at(at) = static_cast<std::uint8_t>(v);
    b.at(at + 1) = static_cast<std::uint8_t>(v >> 8);
}

// Low half first: 0x00FFFFF0 is stored as F0 FF FF 00.
void put32(Bytes& b, std::size_t at, std::uint32_t v) {
    put16(b, at, static_cast<std::uint16_t>(v));
    put16(b, at + 2, static_cast<std::uint16_t>(v >> 16));
}

// Where things lie in the 512-byte-sector fixtures: the header's fields, the
// first FAT sector, the first directory sector.
std::size_t sectorAt(std::uint32_t sector) { return (std::size_t{sector} + 1) * 512; }
// Offset 76 holds the number of the first FAT sector. Only that one is looked at, so `sector` must
// be below 128, the number of 4-byte entries in 512 bytes.
std::size_t fatEntryAt(const Bytes& b, std::uint32_t sector) {
    return sectorAt(get32(b, 76)) + 4 * std::size_t{sector};
}
// Offset 48 holds the first directory sector, which has room for four entries of 128 bytes, so
// `index` runs from 0 to 3.
std::size_t entryAt(const Bytes& b, std::size_t index) { return sectorAt(get32(b, 48)) + 128 * index; }

// Gives a directory entry another name of at most 31 characters. The 64-byte field is zeroed
// first, so that nothing of a longer old name remains, and the length after it counts bytes with
// the terminator: "book" gives 2 * (4 + 1) = 10.
void setEntryName(Bytes& b, std::size_t index, std::u16string_view name) {
    std::size_t at = entryAt(b, index);
    std::fill(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + 64), 0);
    for (std::size_t i = 0; i < name.size(); ++i) put16(b, at + 2 * i, name[i]);
    put16(b, at + 64, static_cast<std::uint16_t>(2 * (name.size() + 1)));
}

// The version is the first field of the BOF's data, after two bytes of record id and two of
// length.
std::uint16_t bofVersion(std::span<const std::uint8_t> stream) {
    ByteCursor c(stream);
    c.skip(4);
    return c.u16();
}

// What openWorkbookStream should give: a stream of `size` bytes with a BIFF8
// (0x0600) or BIFF5 (0x0500) BOF, or an error whose context holds `context`.
struct Expected {
    // Decides which fields count: size, version and truncated for a stream, kind and context for
    // an error.
    bool ok;
    std::size_t size = 0;
    std::uint16_t version = 0;
    bool truncated = false;
    ErrorKind kind = ErrorKind::Damaged;
    std::string context;
};

Expected stream(std::size_t size, std::uint16_t version, bool truncated = false) {
    return {true, size, version, truncated, ErrorKind::Damaged, ""};
}

Expected failure(ErrorKind kind, std::string context) { return {false, 0, 0, false, kind, std::move(context)}; }

// Runs one case and compares the fields that `want` calls for. A failed ASSERT leaves this
// function only, so the caller's loop goes on with its next case.
void expectOutcome(const Bytes& file, const Expected& want, const std::string& label) {
    SCOPED_TRACE(label);
    auto got = openWorkbookStream(file);
    if (!want.ok) {
        ASSERT_FALSE(got.ok());
        EXPECT_EQ(got.error().kind, want.kind) << got.error().message();
        // A part of the context is enough, so a case can leave out wording that it is not about.
        EXPECT_NE(got.error().context.find(want.context), std::string::npos) << got.error().context;
        return;
    }
    ASSERT_TRUE(got.ok()) << got.error().message();
    const WorkbookStream& s = got.value();
    EXPECT_EQ(s.bytes.size(), want.size);
    EXPECT_EQ(s.truncated, want.truncated);
    // 0x0809 is the BOF id of BIFF5 and BIFF8, so a stream of an older version cannot be checked
    // with this function.
    EXPECT_EQ(ByteCursor(s.bytes).u16(), 0x0809);
    EXPECT_EQ(bofVersion(s.bytes), want.version);
}

TEST(OpenWorkbookStream, FixturesGiveTheirStreamOrWhyNot) {
    // The sizes show where a stream lies: those under 4096 bytes sit in the mini stream, in
    // 64-byte pieces, and the longer ones in ordinary sectors. 8192 bytes are sixteen sectors of
    // 512.
    const struct {
        const char* file;
        Expected want;
    } cases[] = {
        {"xlwt-basic.xls", stream(8192, 0x0600)},
        {"lo-biff8.xls", stream(3857, 0x0600)},              // in the mini stream
        {"gnumeric-biff7.xls", stream(3890, 0x0500)},        // "Book", in the mini stream
        {"gnumeric-dual-stream.xls", stream(4121, 0x0600)},  // "Workbook" chosen over "Book"
        {"bare-biff8.xls", stream(6582, 0x0600)},
        {"bare-biff7.xls", stream(3890, 0x0500)},
        {"cyclic-fat.xls", failure(ErrorKind::Damaged, "FAT chain of stream \"Workbook\" loops at sector 1")},
        {"fat-sector-out-of-range.xls",
         failure(ErrorKind::Damaged, "FAT chain of stream \"Workbook\" reaches 0xFFFFF0")},
        {"truncated.xls", failure(ErrorKind::Damaged, "FAT sector 0 is 0x0010, beyond the file's 9 sectors")},
        {"no-workbook-stream.xls", failure(ErrorKind::NotWorkbook, "compound file without a workbook stream")},
        {"not-a-workbook-zip.xls", failure(ErrorKind::NotWorkbook, "zip archive")},
        {"gnumeric-html.xls", failure(ErrorKind::NotWorkbook, "HTML")},
        {"gnumeric-csv.xls", failure(ErrorKind::NotWorkbook, "text")},
        {"empty.xls", failure(ErrorKind::NotWorkbook, "empty file")},
    };
    for (const auto& c : cases) expectOutcome(fixture(c.file), c.want, c.file);
}

TEST(OpenWorkbookStream, ContiguousSectorsAreViewedInPlace) {
    Bytes file = fixture("xlwt-basic.xls");
    auto got = openWorkbookStream(file);
    ASSERT_TRUE(got.ok());
    EXPECT_TRUE(got.value().gathered.empty());
    // The stream starts in sector 0, just behind the 512-byte header. Equal pointers prove that
    // nothing was copied, which also means that `file` must outlive the result.
    EXPECT_EQ(got.value().bytes.data(), file.data() + sectorAt(0));

    Bytes bare = fixture("bare-biff8.xls");
    auto whole = openWorkbookStream(bare);
    ASSERT_TRUE(whole.ok());
    // Without a container the view is the file itself, from its first byte to its last.
    EXPECT_EQ(whole.value().bytes.data(), bare.data());
    EXPECT_EQ(whole.value().bytes.size(), bare.size());
}

TEST(OpenWorkbookStream, ForeignBytesAreNamed) {
    // A plain literal ends at its first NUL on the way into the string_view, so the cases with BOF
    // ids give their length of 6 to keep the NUL bytes.
    auto text = [](std::string_view s) { return Bytes(s.begin(), s.end()); };
    const struct {
        Bytes file;
        const char* reason;
    } cases[] = {
        {text("PK\x05\x06"), "zip archive"},
        {text("\xEF\xBB\xBF  <?xml version=\"1.0\"?><Workbook>"), "XML"},
        {text("<?xml version=\"1.0\"?>\n<html xmlns=\"x\">"), "HTML"},
        {text("\r\n<TABLE BORDER=1>"), "HTML"},
        {text("<!DOCTYPE HTML PUBLIC>"), "HTML"},
        {text("name,value\r\nx,1\r\n"), "text"},
        {text("\xFF\xFEn\0a\0"), "text"},
        {text("BM\xb6\x9c\x01\x00\x00\x00"), "unknown format"},
        // BOF ids with a length no BOF has, or cut short, are no BIFF stream.
        {text(std::string_view("\x09\x08\x00\x01\0\0", 6)), "unknown format"},
        {text(std::string_view("\x09\x08\x10\x00\x00\x06", 6)), "unknown format"},
        {text(std::string_view("\xD0\xCF\x11\xE0", 4)), "unknown format"},
    };
    for (const auto& c : cases) expectOutcome(c.file, failure(ErrorKind::NotWorkbook, c.reason), c.reason);

    // A whole BIFF2 BOF: id 0x0009, length 4, then four bytes of data. It is checked by hand
    // because expectOutcome asks for the id 0x0809.
    const Bytes bareBiff2 = {0x09, 0x00, 0x04, 0x00, 0x02, 0x00, 0x10, 0x00};
    auto got = openWorkbookStream(bareBiff2);
    ASSERT_TRUE(got.ok());
    EXPECT_EQ(got.value().bytes.size(), bareBiff2.size());
}

TEST(OpenWorkbookStream, StreamNamesIgnoreLetterCase) {
    // Only the name of the entry changes, so the first two cases must lead to the same 8192 bytes.
    // "Workbook2" shows that a name which merely starts right does not count.
    const struct {
        std::u16string name;
        Expected want;
    } cases[] = {
        {u"WORKBOOK", stream(8192, 0x0600)},
        {u"book", stream(8192, 0x0600)},
        {u"Workbook2", failure(ErrorKind::NotWorkbook, "compound file without a workbook stream")},
        {u"EncryptedPackage", failure(ErrorKind::Encrypted, "password-protected Office Open XML package")},
    };
    for (const auto& c : cases) {
        Bytes file = fixture("xlwt-basic.xls");
        setEntryName(file, 1, c.name);
        // Narrows the UTF-16 units one by one, which is enough for these ASCII names.
        expectOutcome(file, c.want, std::string(c.name.begin(), c.name.end()));
    }
}

using Patch = std::function<void(Bytes&)>;

TEST(OpenWorkbookStream, BrokenHeadersAndChainsAreDamaged) {
    const std::size_t workbook = 1;  // xlwt-basic.xls: the root, then "Workbook" in sectors 0-15
    // The patches write to fixed places. In the header these are 26 version, 28 byte order mark,
    // 30 and 32 the sector shifts, 44 FAT sector count, 48 first directory sector, 60 first mini
    // FAT sector and 76 first FAT sector; in a directory entry 66 type, 116 start sector and 120
    // size. Two cases expect the full stream, since a swapped mark and a wrong FAT sector count
    // are tolerated.
    const struct {
        const char* what;
        Patch patch;
        Expected want;
        // Cases that need a mini stream name the other fixture; the rest keep this default.
        const char* file = "xlwt-basic.xls";
    } cases[] = {
        {"byte order mark stored swapped", [](Bytes& b) { put16(b, 28, 0xFEFF); }, stream(8192, 0x0600)},
        {"byte order mark", [](Bytes& b) { put16(b, 28, 0x1234); },
         failure(ErrorKind::Damaged, "byte order mark 0x1234")},
        {"sector shift", [](Bytes& b) { put16(b, 30, 10); }, failure(ErrorKind::Damaged, "sector shift 10")},
        {"mini sector shift", [](Bytes& b) { put16(b, 32, 7); }, failure(ErrorKind::Damaged, "mini sector shift 7")},
        {"4096-byte sectors in a short file",
         [](Bytes& b) {
             // Version 4 and shift 12 go together, so the header passes as one with 4096-byte
             // sectors, and the file of 4000 bytes then ends inside its first sector.
             put16(b, 26, 4);
             put16(b, 30, 12);
             b.resize(4000);
         },
         failure(ErrorKind::Damaged, "ends within the header's 4096-byte sector")},
        {"header cut short", [](Bytes& b) { b.resize(300); },
         failure(ErrorKind::Damaged, "header cut short at 300 bytes")},
        {"FAT sector count lies", [](Bytes& b) { put32(b, 44, 0xFFFFFFFF); }, stream(8192, 0x0600)},
        {"FAT sector beyond the file", [](Bytes& b) { put32(b, 76, 0x00FFFFF0); },
         failure(ErrorKind::Damaged, "FAT sector 0 is 0xFFFFF0, beyond the file's 18 sectors")},
        {"directory beyond the file", [](Bytes& b) { put32(b, 48, 0x7FFF); },
         failure(ErrorKind::Damaged, "FAT chain of the directory starts at 0x7FFF")},
        {"directory chain loops", [](Bytes& b) { put32(b, fatEntryAt(b, 17), 17); },
         failure(ErrorKind::Damaged, "FAT chain of the directory loops at sector 17")},
        {"stream starts at a free sector", [](Bytes& b) { put32(b, entryAt(b, workbook) + 116, kFreeSector); },
         failure(ErrorKind::Damaged, "FAT chain of stream \"Workbook\" starts at 0xFFFFFFFF")},
        {"stream chain reaches a free sector", [](Bytes& b) { put32(b, fatEntryAt(b, 3), kFreeSector); },
         failure(ErrorKind::Damaged, "reaches 0xFFFFFFFF after sector 3")},
        {"stream of no bytes", [](Bytes& b) { put32(b, entryAt(b, workbook) + 120, 0); },
         failure(ErrorKind::Damaged, "stream \"Workbook\" holds no bytes")},
        {"directory without a root", [](Bytes& b) { b.at(entryAt(b, 0) + 66) = 1; },
         failure(ErrorKind::Damaged, "directory has no root entry")},
        // lo-biff8.xls: "Workbook" in mini sectors 0-60, the mini FAT in sector 2
        {"mini FAT chain loops", [](Bytes& b) { put32(b, sectorAt(get32(b, 60)), 0); },
         failure(ErrorKind::Damaged, "mini FAT chain of stream \"Workbook\" loops at sector 0"), "lo-biff8.xls"},
        {"mini stream beyond the FAT", [](Bytes& b) { put32(b, entryAt(b, 0) + 116, 0x00FFFFF0); },
         failure(ErrorKind::Damaged, "FAT chain of the mini stream starts at 0xFFFFF0"), "lo-biff8.xls"},
        {"no mini FAT", [](Bytes& b) { put32(b, 60, kEndOfChain); },
         failure(ErrorKind::Damaged, "mini FAT chain of stream \"Workbook\" starts at 0x0000"), "lo-biff8.xls"},
    };
    for (const auto& c : cases) {
        // Read anew for each case, because the patch changes the bytes.
        Bytes file = fixture(c.file);
        c.patch(file);
        expectOutcome(file, c.want, c.what);
    }
}

// A stream whose chain holds less than its stated size gives what the chain
// holds, marked truncated: the record layer then reports where the records
// stop, and whatever cells lie before the cut stay searchable.
TEST(OpenWorkbookStream, SizesThatLieAreClippedToTheChain) {
    // A constant that is passed on by value, so the lambdas below can use it without capturing it.
    const std::size_t workbook = 1;
    // The chain and the size limit each other. An end mark in the FAT entry of sector 9 leaves ten
    // sectors, 10 * 512 = 5120 bytes, which is short of the stated 8192 and so truncated; a stated
    // 5000 cuts the last sector used and is not. In version 3 the high half of the size is
    // ignored. A mini stream of 640 bytes holds ten mini sectors of 64.
    const struct {
        const char* what;
        const char* file;
        Patch patch;
        Expected want;
    } cases[] = {
        {"size beyond the chain", "xlwt-basic.xls", [](Bytes& b) { put32(b, entryAt(b, workbook) + 120, 0xFFFFFFF0); },
         stream(8192, 0x0600, true)},
        {"size within the chain", "xlwt-basic.xls", [](Bytes& b) { put32(b, entryAt(b, workbook) + 120, 5000); },
         stream(5000, 0x0600)},
        {"version 3 size with a high half", "xlwt-basic.xls",
         [](Bytes& b) { put32(b, entryAt(b, workbook) + 124, 0xFFFFFFFF); }, stream(8192, 0x0600)},
        {"chain ends early", "xlwt-basic.xls", [](Bytes& b) { put32(b, fatEntryAt(b, 9), kEndOfChain); },
         stream(5120, 0x0600, true)},
        {"mini stream container shorter than the stream", "lo-biff8.xls",
         [](Bytes& b) { put32(b, entryAt(b, 0) + 120, 640); }, stream(640, 0x0600, true)},
    };
    for (const auto& c : cases) {
        Bytes file = fixture(c.file);
        c.patch(file);
        expectOutcome(file, c.want, c.what);
    }
}

// A compound file laid out anew around a real workbook stream, for what the
// fixtures' writers never produce: 4096-byte sectors, DIFAT sectors (more
// than 109 FAT sectors), a stream stored back to front. The FAT sectors come
// first, then the DIFAT sectors, the directory, and the stream.
struct Layout {
    // A power of two: 9 gives 512-byte sectors and a version 3 header, 12 gives 4096-byte sectors
    // and version 4.
    unsigned sectorShift = 9;
    // May be far more than the stream needs; above 109 it forces DIFAT sectors into being.
    std::size_t fatSectors = 1;
    bool backToFront = false;
};

// Builds the file in the order header, FAT list, DIFAT sectors, FAT, stream, directory entries.
// The stream must have at least 4096 bytes: a shorter one would belong in a mini stream, and this
// layout has none.
Bytes layOut(std::span<const std::uint8_t> stream, const Layout& layout) {
    const std::size_t size = std::size_t{1} << layout.sectorShift;
    const std::size_t perSector = size / 4;
    const std::size_t fat = layout.fatSectors;
    // The last slot of a DIFAT sector links to the next one, which leaves 127 of 128 for FAT
    // sectors with 512-byte sectors. Rounded up, 120 FAT sectors need (11 + 126) / 127 = 1 and 364
    // need (255 + 126) / 127 = 3.
    const std::size_t difat = fat > 109 ? (fat - 109 + perSector - 2) / (perSector - 1) : 0;
    const std::size_t directory = fat + difat;
    const std::size_t first = directory + 1;
    const std::size_t count = (stream.size() + size - 1) / size;
    // A sector without a FAT entry would make setFat write past the FAT, into the sectors behind
    // it.
    EXPECT_GE(fat * perSector, first + count) << "too few FAT sectors for the layout";
    // The header takes up a whole sector of its own, so sector 0 starts one sector into the file.
    auto at = [&](std::size_t sector) { return (sector + 1) * size; };
    // The sector that holds a piece of the stream. With 16 pieces from sector 2 on, back to front
    // puts piece 0 in sector 17 and piece 15 in sector 2.
    auto home = [&](std::size_t piece) {
        return static_cast<std::uint32_t>(layout.backToFront ? first + count - 1 - piece : first + piece);
    };

    // Zero-filled, so that the fields not written below, such as the mini FAT sector count, read
    // as 0.
    Bytes b(at(first + count), 0);
    const std::uint8_t signature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::copy(std::begin(signature), std::end(signature), b.begin());
    put16(b, 24, 0x3E);
    put16(b, 26, layout.sectorShift == 12 ? 4 : 3);
    put16(b, 28, 0xFFFE);
    put16(b, 30, static_cast<std::uint16_t>(layout.sectorShift));
    put16(b, 32, 6);
    // The number of directory sectors, which version 3 does not record and leaves at 0.
    put32(b, 40, layout.sectorShift == 12 ? 1 : 0);
    put32(b, 44, u32(fat));
    put32(b, 48, u32(directory));
    // The size from which a stream lies in ordinary sectors instead of the mini stream.
    put32(b, 56, 4096);
    put32(b, 60, kEndOfChain);
    put32(b, 68, difat > 0 ? u32(fat) : kEndOfChain);
    put32(b, 72, u32(difat));
    // The header has room for 109 FAT sectors, numbered from 0 here; slots left over are marked
    // free.
    for (std::size_t i = 0; i < 109; ++i) put32(b, 76 + 4 * i, i < fat ? u32(i) : kFreeSector);
    for (std::size_t k = 0; k < difat; ++k) {
        for (std::size_t j = 0; j + 1 < perSector; ++j) {
            // Carries on where the header's list stops: the first slot of the first DIFAT sector
            // names FAT sector 109, and that of the second one 109 + 127 = 236.
            std::size_t listed = 109 + k * (perSector - 1) + j;
            put32(b, at(fat + k) + 4 * j, listed < fat ? u32(listed) : kFreeSector);
        }
        put32(b, at(fat + k) + size - 4, k + 1 < difat ? u32(fat + k + 1) : kEndOfChain);
    }

    // The FAT sectors are sectors 0 and up, so the entry's place follows by division: with 128
    // entries to a sector, sector 365 has slot 109 of FAT sector 2.
    auto setFat = [&](std::size_t sector, std::uint32_t next) {
        put32(b, at(sector / perSector) + 4 * (sector % perSector), next);
    };
    // First marks the whole FAT free; the loops below then overwrite the entries in use, so this
    // has to come before them.
    for (std::size_t s = 0; s < fat * perSector; ++s) setFat(s, kFreeSector);
    // FAT sectors are marked 0xFFFFFFFD and DIFAT sectors 0xFFFFFFFC in the FAT, as they belong to
    // no chain.
    for (std::size_t s = 0; s < fat; ++s) setFat(s, 0xFFFFFFFD);
    for (std::size_t s = fat; s < directory; ++s) setFat(s, 0xFFFFFFFC);
    setFat(directory, kEndOfChain);
    for (std::size_t piece = 0; piece < count; ++piece) {
        // Links the pieces in stream order, whatever their order in the file: back to front, the
        // chain runs from sector 17 down to 2.
        setFat(home(piece), piece + 1 < count ? home(piece + 1) : kEndOfChain);
        // The last piece may be shorter than a sector; the rest of its sector stays zero.
        auto chunk = stream.subspan(piece * size, std::min(size, stream.size() - piece * size));
        std::copy(chunk.begin(), chunk.end(), b.begin() + static_cast<std::ptrdiff_t>(at(home(piece))));
    }

    // Writes a directory entry without siblings. The size goes into the low half only, and the
    // high half stays 0 from the zero fill.
    auto entry = [&](std::size_t index, std::u16string_view name, std::uint8_t type, std::uint32_t child,
                     std::uint32_t start, std::size_t bytes) {
        std::size_t e = at(directory) + 128 * index;
        for (std::size_t i = 0; i < name.size(); ++i) put16(b, e + 2 * i, name[i]);
        put16(b, e + 64, static_cast<std::uint16_t>(2 * (name.size() + 1)));
        b[e + 66] = type;
        put32(b, e + 68, kFreeSector);
        put32(b, e + 72, kFreeSector);
        put32(b, e + 76, child);
        put32(b, e + 116, start);
        put32(b, e + 120, u32(bytes));
    };
    // Type 5 is the root and type 2 a stream. The root's child field leads to entry 1, and its
    // start and size say that there is no mini stream.
    entry(0, u"Root Entry", 5, 1, kEndOfChain, 0);
    entry(1, u"Workbook", 2, kFreeSector, home(0), stream.size());
    return b;
}

Bytes basicStream() {
    Bytes file = fixture("xlwt-basic.xls");
    auto s = openWorkbookStream(file);
    EXPECT_TRUE(s.ok());
    // Copies the bytes out, because the stream may be a view into `file`, which ends with this
    // function.
    return s.ok() ? Bytes(s.value().bytes.begin(), s.value().bytes.end()) : Bytes{};
}

TEST(OpenWorkbookStream, ReadsEveryLayout) {
    const Bytes payload = basicStream();
    // Stops here if the fixture could not be read, since basicStream then returns no bytes.
    ASSERT_EQ(payload.size(), 8192u);
    // The stream stays in place where its sectors follow one another, and is gathered where they
    // run backwards, whatever the sector size or the length of the FAT. The last layout has 364
    // FAT sectors, so its third DIFAT sector lists a single one.
    const struct {
        const char* what;
        Layout layout;
        bool inPlace;
    } cases[] = {
        {"512-byte sectors", {9, 1, false}, true},
        {"512-byte sectors back to front", {9, 1, true}, false},
        {"4096-byte sectors", {12, 1, false}, true},
        {"4096-byte sectors back to front", {12, 1, true}, false},
        {"FAT listed in the header and one DIFAT sector", {9, 120, true}, false},
        {"FAT listed in the header and three DIFAT sectors", {9, 109 + 2 * 127 + 1, false}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes file = layOut(payload, c.layout);
        auto got = openWorkbookStream(file);
        ASSERT_TRUE(got.ok()) << got.error().message();
        EXPECT_TRUE(std::equal(got.value().bytes.begin(), got.value().bytes.end(), payload.begin(), payload.end()));
        EXPECT_EQ(got.value().gathered.empty(), c.inPlace);
        EXPECT_FALSE(got.value().truncated);
    }
}

TEST(OpenWorkbookStream, BrokenLayoutsAreDamagedOrCut) {
    const Bytes payload = basicStream();
    // This fills the header's list and both DIFAT sectors exactly, so one FAT sector more would
    // need a further link.
    const std::size_t fat = 109 + 127 + 127;  // two full DIFAT sectors, in sectors 363 and 364
    // The link is the last four bytes of a DIFAT sector, just before the start of the next sector
    // at (sector + 2) * 512.
    auto difatLink = [](std::size_t sector) { return (sector + 2) * 512 - 4; };
    // The cut files keep what still lies before the cut. With 4096-byte sectors, 4096 + 100 bytes
    // less leave 3996 of the stream's 8192. Back to front, the stream's first piece is the last
    // sector of the file, so 300 bytes less leave 512 - 300 = 212 and the chain gives nothing
    // more.
    const struct {
        const char* what;
        Layout layout;
        Patch patch;
        Expected want;
    } cases[] = {
        {"DIFAT chain loops",
         {9, fat},
         [&](Bytes& b) {
             // Points the second DIFAT sector back at the first. The raised count on the next line
             // asks for one FAT sector more than the two list, which gives a reader cause to
             // follow the link.
             put32(b, difatLink(fat + 1), u32(fat));
             put32(b, 44, u32(fat + 1));
         },
         failure(ErrorKind::Damaged, "DIFAT chain loops at sector 363")},
        {"DIFAT chain leaves the file",
         {9, fat},
         [&](Bytes& b) { put32(b, difatLink(fat), 0x00FFFFF0); },
         failure(ErrorKind::Damaged, "DIFAT chain reaches sector 0xFFFFF0")},
        {"4096-byte sectors, file cut inside the header sector",
         {12, 1},
         [](Bytes& b) { b.resize(2048); },
         failure(ErrorKind::Damaged, "file of 2048 bytes ends within the header's 4096-byte sector")},
        {"4096-byte sectors, file cut inside the stream",
         {12, 1},
         [](Bytes& b) { b.resize(b.size() - 4096 - 100); },
         stream(4096 - 100, 0x0600, true)},
        {"4096-byte sectors, a stream size of 2^64 - 1",
         {12, 1},
         [](Bytes& b) {
             // Header and FAT sector take 4096 bytes each, and the workbook is the second entry of
             // 128 bytes.
             const std::size_t workbookEntry = 2 * 4096 + 128;  // the directory is sector 1
             put32(b, workbookEntry + 120, 0xFFFFFFFF);
             // Version 4 uses all 64 bits of the size, unlike version 3, so this high half counts
             // and the stream comes back as truncated.
             put32(b, workbookEntry + 124, 0xFFFFFFFF);
         },
         stream(8192, 0x0600, true)},
        {"512-byte sectors, file cut inside the stream",
         {9, 1, false},
         [](Bytes& b) { b.resize(b.size() - 1000); },
         stream(8192 - 1000, 0x0600, true)},
        {"back to front, file cut inside the stream's first sector",
         {9, 1, true},
         [](Bytes& b) { b.resize(b.size() - 300); },
         stream(212, 0x0600, true)},
    };
    for (const auto& c : cases) {
        Bytes file = layOut(payload, c.layout);
        c.patch(file);
        expectOutcome(file, c.want, c.what);
    }
}

// One line of the corpus oracle, reduced to what the container decides. The
// oracle's keys are sorted, and an encrypted file repeats some of them inside
// "decrypted" before the top-level ones, so the last occurrence is the file's.
struct OracleLine {
    std::string path, container;
    bool readable = false;  // the oracle's own reader read it
    int biff = 0;
    std::size_t worksheets = 0;
};

// Finds a value by plain text search, so it relies on the oracle writing a colon and one space
// after the key. A missing key gives an empty string, and escapes within a string value are not
// decoded.
std::string lastValue(const std::string& line, const std::string& key) {
    std::size_t at = line.rfind("\"" + key + "\": ");
    if (at == std::string::npos) return "";
    // Skips the key with its two quotes, the colon and the space: for "biff" these are 8
    // characters.
    at += key.size() + 4;
    if (line[at] == '"') return line.substr(at + 1, line.find('"', at + 1) - at - 1);
    // Numbers, true, false and null run up to the next comma or closing brace.
    return line.substr(at, line.find_first_of(",}", at) - at);
}

OracleLine parseOracleLine(const std::string& line) {
    OracleLine o;
    o.path = lastValue(line, "path");
    o.container = lastValue(line, "container");
    o.readable = lastValue(line, "xlrd_ok") == "true";
    std::string biff = lastValue(line, "biff");
    // A missing or null version becomes 0, as std::stoi would throw on either.
    o.biff = biff.empty() || biff == "null" ? 0 : std::stoi(biff);
    for (std::size_t at = line.find("\"kind\": \"worksheet\""); at != std::string::npos;
         at = line.find("\"kind\": \"worksheet\"", at + 1))
        ++o.worksheets;
    return o;
}

// EOF records met walking the record headers from the start, up to `wanted`.
std::size_t countEofRecords(std::span<const std::uint8_t> stream, std::size_t wanted) {
    ByteCursor c(stream);
    std::size_t eofs = 0;
    while (eofs < wanted && c.has(4)) {
        std::uint16_t id = c.u16();
        // Stops at a record whose stated length runs past the end, without counting it, so a
        // stream cut inside a record comes out short.
        if (!c.skip(c.u16())) break;
        if (id == 0x000A) ++eofs;
    }
    return eofs;
}

// Every readable OLE2 file of the corpus gives its whole workbook stream (its
// records lead from the first BOF through the EOF of every worksheet, with
// the BIFF version the oracle saw); bare BIFF files are their own stream;
// foreign files are no workbook; nothing crashes.
TEST(OpenWorkbookStream, CorpusFilesGiveTheirStreams) {
    const std::filesystem::path corpus = SORVANEK_CORPUS_DIR;
    std::ifstream oracle(corpus / "oracle.jsonl");
    // The corpus is optional: without its oracle the test counts as skipped, not as failed.
    if (!oracle) GTEST_SKIP() << "no corpus at " << corpus;

    // Complaints are gathered and reported together at the end, so one bad file does not hide the
    // others.
    std::vector<std::string> wrong;
    std::size_t compound = 0, bare = 0, foreign = 0;
    for (std::string line; std::getline(oracle, line);) {
        OracleLine o = parseOracleLine(line);
        Bytes file = testing::fileData(corpus / o.path);
        auto got = openWorkbookStream(file);
        std::string outcome =
            got.ok() ? "a stream of " + std::to_string(got.value().bytes.size()) + " bytes" : got.error().message();
        auto complain = [&](const std::string& what) { wrong.push_back(o.path + ": " + what + ", got " + outcome); };

        // An OLE2 file that the oracle's reader could not read falls through all the branches: it
        // is opened above, but no outcome is asked of it.
        if (o.container == "ole2" && o.readable) {
            ++compound;
            if (!got.ok()) {
                complain("expected its workbook stream");
                continue;
            }
            auto bytes = got.value().bytes;
            // BIFF5 and BIFF7 share the version 0x0500, so the oracle's number cannot be compared
            // directly.
            const std::uint16_t version = o.biff == 8 ? 0x0600 : 0x0500;
            // One EOF closes the workbook's globals and one more each worksheet, so a file with
            // three worksheets must reach four.
            const std::size_t wanted = 1 + o.worksheets;
            if (got.value().truncated) complain("stream cut short");
            if (ByteCursor(bytes).u16() != 0x0809 || bofVersion(bytes) != version)
                complain("expected a BIFF" + std::to_string(o.biff) + " BOF");
            if (countEofRecords(bytes, wanted) < wanted)
                complain("records end before " + std::to_string(wanted) + " EOF records");
        } else if (o.container == "biff-raw") {
            ++bare;
            // Compares addresses as well as sizes, so a copy of the file would not pass.
            if (!got.ok() || got.value().bytes.data() != file.data() || got.value().bytes.size() != file.size())
                complain("expected the whole file as its stream");
        } else if (o.container != "ole2") {
            ++foreign;
            if (got.ok() || got.error().kind != ErrorKind::NotWorkbook) complain("expected not a workbook");
        }
    }
    // Lower bounds on the files seen, so that an empty or shortened oracle cannot pass without
    // checking anything.
    EXPECT_GE(compound, 390u);
    EXPECT_GE(bare, 10u);
    EXPECT_GE(foreign, 4u);
    for (const auto& w : wrong) ADD_FAILURE() << w;
}

}  // namespace
}  // namespace sorvanek::xls
