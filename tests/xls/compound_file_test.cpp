#include "xls/compound_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "xls/byte_cursor.h"

// The real-world corpus beside the project (see its README).
#ifndef SORVANEK_CORPUS
#define SORVANEK_CORPUS SORVANEK_FIXTURES "/../../../shared/corpus"
#endif

namespace sorvanek::xls {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFreeSector = 0xFFFFFFFF;

Bytes readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

Bytes fixture(const std::string& name) {
    Bytes bytes = readFile(std::filesystem::path(SORVANEK_FIXTURES) / name);
    EXPECT_TRUE(name == "empty.xls" || !bytes.empty()) << name;
    return bytes;
}

std::uint32_t get32(const Bytes& b, std::size_t at) { return loadLE32(b.data() + at); }

void put16(Bytes& b, std::size_t at, std::uint16_t v) {
    b.at(at) = static_cast<std::uint8_t>(v);
    b.at(at + 1) = static_cast<std::uint8_t>(v >> 8);
}

void put32(Bytes& b, std::size_t at, std::uint32_t v) {
    put16(b, at, static_cast<std::uint16_t>(v));
    put16(b, at + 2, static_cast<std::uint16_t>(v >> 16));
}

// Where things lie in the 512-byte-sector fixtures: the header's fields, the
// first FAT sector, the first directory sector.
std::size_t sectorAt(std::uint32_t sector) { return (std::size_t{sector} + 1) * 512; }
std::size_t fatEntryAt(const Bytes& b, std::uint32_t sector) { return sectorAt(get32(b, 76)) + 4 * std::size_t{sector}; }
std::size_t entryAt(const Bytes& b, std::size_t index) { return sectorAt(get32(b, 48)) + 128 * index; }

void setEntryName(Bytes& b, std::size_t index, std::u16string_view name) {
    std::size_t at = entryAt(b, index);
    std::fill(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + 64), 0);
    for (std::size_t i = 0; i < name.size(); ++i) put16(b, at + 2 * i, name[i]);
    put16(b, at + 64, static_cast<std::uint16_t>(2 * (name.size() + 1)));
}

std::uint16_t bofVersion(std::span<const std::uint8_t> stream) {
    ByteCursor c(stream);
    c.skip(4);
    return c.u16();
}

// What openWorkbookStream should give: a stream of `size` bytes with a BIFF8
// (0x0600) or BIFF5 (0x0500) BOF, or an error whose context holds `context`.
struct Expected {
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

void expectOutcome(const Bytes& file, const Expected& want, const std::string& label) {
    SCOPED_TRACE(label);
    auto got = openWorkbookStream(file);
    if (!want.ok) {
        ASSERT_FALSE(got.ok());
        EXPECT_EQ(got.error().kind, want.kind) << got.error().message();
        EXPECT_NE(got.error().context.find(want.context), std::string::npos) << got.error().context;
        return;
    }
    ASSERT_TRUE(got.ok()) << got.error().message();
    const WorkbookStream& s = got.value();
    EXPECT_EQ(s.bytes.size(), want.size);
    EXPECT_EQ(s.truncated, want.truncated);
    EXPECT_EQ(ByteCursor(s.bytes).u16(), 0x0809);
    EXPECT_EQ(bofVersion(s.bytes), want.version);
}

TEST(OpenWorkbookStream, FixturesGiveTheirStreamOrWhyNot) {
    const struct {
        const char* file;
        Expected want;
    } cases[] = {
        {"xlwt-basic.xls", stream(8192, 0x0600)},
        {"lo-biff8.xls", stream(3857, 0x0600)},        // in the mini stream
        {"gnumeric-biff7.xls", stream(3890, 0x0500)},  // "Book", in the mini stream
        {"gnumeric-dual-stream.xls", stream(4121, 0x0600)},  // "Workbook" chosen over "Book"
        {"bare-biff8.xls", stream(6582, 0x0600)},
        {"bare-biff7.xls", stream(3890, 0x0500)},
        {"cyclic-fat.xls", failure(ErrorKind::Damaged, "FAT chain of stream \"Workbook\" loops at sector 1")},
        {"fat-sector-out-of-range.xls", failure(ErrorKind::Damaged, "FAT chain of stream \"Workbook\" reaches 0xFFFFF0")},
        {"truncated.xls", failure(ErrorKind::Damaged, "FAT sector 0 is 0x0010, beyond the file's 9 sectors")},
        {"no-workbook-stream.xls", failure(ErrorKind::NotWorkbook, "compound file without a workbook stream")},
        {"not-a-workbook-zip.xls", failure(ErrorKind::NotWorkbook, "zip archive")},
        {"not-a-workbook-html.xls", failure(ErrorKind::NotWorkbook, "HTML")},
        {"not-a-workbook-text.xls", failure(ErrorKind::NotWorkbook, "text")},
        {"empty.xls", failure(ErrorKind::NotWorkbook, "empty file")},
    };
    for (const auto& c : cases) expectOutcome(fixture(c.file), c.want, c.file);
}

TEST(OpenWorkbookStream, ContiguousSectorsAreViewedInPlace) {
    Bytes file = fixture("xlwt-basic.xls");
    auto got = openWorkbookStream(file);
    ASSERT_TRUE(got.ok());
    EXPECT_TRUE(got.value().gathered.empty());
    EXPECT_EQ(got.value().bytes.data(), file.data() + sectorAt(0));

    Bytes bare = fixture("bare-biff8.xls");
    auto whole = openWorkbookStream(bare);
    ASSERT_TRUE(whole.ok());
    EXPECT_EQ(whole.value().bytes.data(), bare.data());
    EXPECT_EQ(whole.value().bytes.size(), bare.size());
}

TEST(OpenWorkbookStream, ForeignBytesAreNamed) {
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

    const Bytes bareBiff2 = {0x09, 0x00, 0x04, 0x00, 0x02, 0x00, 0x10, 0x00};
    auto got = openWorkbookStream(bareBiff2);
    ASSERT_TRUE(got.ok());
    EXPECT_EQ(got.value().bytes.size(), bareBiff2.size());
}

TEST(OpenWorkbookStream, StreamNamesIgnoreLetterCase) {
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
        expectOutcome(file, c.want, std::string(c.name.begin(), c.name.end()));
    }
}

using Patch = std::function<void(Bytes&)>;

TEST(OpenWorkbookStream, BrokenHeadersAndChainsAreDamaged) {
    const std::size_t workbook = 1;  // xlwt-basic.xls: the root, then "Workbook" in sectors 0-15
    const struct {
        const char* what;
        Patch patch;
        Expected want;
        const char* file = "xlwt-basic.xls";
    } cases[] = {
        {"byte order mark stored swapped", [](Bytes& b) { put16(b, 28, 0xFEFF); }, stream(8192, 0x0600)},
        {"byte order mark", [](Bytes& b) { put16(b, 28, 0x1234); }, failure(ErrorKind::Damaged, "byte order mark 0x1234")},
        {"sector shift", [](Bytes& b) { put16(b, 30, 10); }, failure(ErrorKind::Damaged, "sector shift 10")},
        {"mini sector shift", [](Bytes& b) { put16(b, 32, 7); }, failure(ErrorKind::Damaged, "mini sector shift 7")},
        {"4096-byte sectors in a short file",
         [](Bytes& b) {
             put16(b, 26, 4);
             put16(b, 30, 12);
             b.resize(4000);
         },
         failure(ErrorKind::Damaged, "ends within the header's 4096-byte sector")},
        {"header cut short", [](Bytes& b) { b.resize(300); }, failure(ErrorKind::Damaged, "header cut short at 300 bytes")},
        {"FAT sector count lies", [](Bytes& b) { put32(b, 44, 0xFFFFFFFF); }, stream(8192, 0x0600)},
        {"FAT sector beyond the file",
         [](Bytes& b) { put32(b, 76, 0x00FFFFF0); },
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
        Bytes file = fixture(c.file);
        c.patch(file);
        expectOutcome(file, c.want, c.what);
    }
}

// A stream whose chain holds less than its stated size gives what the chain
// holds, marked truncated: the record layer then reports where the records
// stop, and whatever cells lie before the cut stay searchable.
TEST(OpenWorkbookStream, SizesThatLieAreClippedToTheChain) {
    const std::size_t workbook = 1;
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

}  // namespace
}  // namespace sorvanek::xls
