/*
 * Checks the decryption of workbook streams from four sides: whole fixtures against another tool's
 * output, streams cut or built by hand, the parsing of FILEPASS bodies, and a corpus of real
 * files. Files pass through workbookStream, which takes the workbook stream out of its container,
 * and then through decryptWorkbookStream. Where another decryption exists the bytes are compared;
 * for the corpus the result goes through readWorkbook instead, with its FILEPASS hidden, and must
 * give no fault. The corpus tests skip themselves when its oracle.jsonl is not there.
 */
#include "xls/biff/workbook_decryption.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "support/fixtures.h"
#include "xls/biff/workbook_stream.h"
#include "xls/decryption/filepass_record.h"
#include "xls/biff/record_reader.h"
#include "sorvanek/xls/workbook_file.h"
#include "sorvanek/xls/workbook_reader.h"
#include "xls/decryption/xor_obfuscation.h"

namespace sorvanek::xls {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Stored low byte first, so it appears as 2F 00 in the streams written out by hand below.
constexpr std::uint16_t kFilePass = 0x002F;

// A file that can't be loaded or opened marks the test as failed and gives an empty stream, since
// ADD_FAILURE does not leave the function. The caller then runs on with no bytes, so its own
// failure may follow the one that tells the cause.
Bytes workbookStream(const std::filesystem::path& path) {
    auto file = loadWorkbookFile(path.string());
    if (!file) {
        ADD_FAILURE() << path << ": " << file.error().message();
        return {};
    }
    auto stream = openWorkbookStream(file.value().bytes());
    if (!stream) {
        ADD_FAILURE() << path << ": " << stream.error().message();
        return {};
    }
    // Copied out, because `file` and `stream` both end with this function.
    return Bytes(stream.value().bytes.begin(), stream.value().bytes.end());
}

Bytes fixtureStream(const std::string& name) { return workbookStream(testing::fixturePath(name)); }

// Where the FILEPASS record lies, header included.
struct Span {
    // A half-open range: `end` is the first offset past the body. Left at 0 and 0 the range is
    // empty, so no offset counts as inside it.
    std::size_t begin = 0;
    std::size_t end = 0;
};

// Works on an encrypted stream as well as on a decrypted one, because BIFF encryption leaves the
// record headers in clear.
Span filePassRecord(const Bytes& stream) {
    RecordReader records(stream);
    Record record;
    while (records.next(record)) {
        // The 4 is the header, two bytes of type and two of length, which the body's size leaves
        // out. A body of 54 bytes at offset 20 gives 20 to 78.
        if (record.opcode == kFilePass) return {record.offset, record.offset + 4 + record.body.size()};
    }
    ADD_FAILURE() << "no FILEPASS record";
    return {};
}

// ---------------------------------------------------------------------------
// Workbooks that LibreOffice encrypted, against msoffcrypto-tool's decryption

struct FixtureCase {
    const char* encrypted;
    // A bare pointer carries no length, so the text has to end in a NUL, that of
    // kDefaultPassword.data() included.
    const char16_t* password;
    const char* decrypted;  // written by msoffcrypto-tool
};

// GoogleTest finds this by the argument's namespace and names a failing case by its file; without
// it the struct would be printed as raw bytes.
void PrintTo(const FixtureCase& c, std::ostream* out) { *out << c.encrypted; }

// Holds nothing of its own; it only ties the parameter type to the suite.
class DecryptFixture : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(DecryptFixture, EqualsAnIndependentDecryption) {
    const FixtureCase& c = GetParam();
    const Bytes encrypted = fixtureStream(c.encrypted);
    const Bytes expected = fixtureStream(c.decrypted);
    // Asserted rather than expected: the loop below indexes both streams with one offset. The
    // sizes can agree because decryption replaces bytes in place and adds or drops none.
    ASSERT_EQ(encrypted.size(), expected.size());

    auto result = decryptWorkbookStream(encrypted, c.password);
    ASSERT_TRUE(result.ok()) << result.error().message();
    EXPECT_EQ(result.value().method, EncryptionMethod::Rc4);
    const Bytes& plain = result.value().bytes;
    ASSERT_EQ(plain.size(), encrypted.size());

    // msoffcrypto-tool blanks FILEPASS, which we keep as it was.
    const Span filePass = filePassRecord(encrypted);
    // Compared byte by byte so that the first difference stops the test and tells its offset,
    // which leads to the record that went wrong.
    for (std::size_t i = 0; i < plain.size(); ++i) {
        const bool inFilePass = i >= filePass.begin && i < filePass.end;
        ASSERT_EQ(plain[i], inFilePass ? encrypted[i] : expected[i]) << "stream offset " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    LibreOffice, DecryptFixture,
    ::testing::Values(FixtureCase{"encrypted-rc4-default-password.xls", kDefaultPassword.data(),
                                "encrypted-rc4-default-password.decrypted.xls"},
                    FixtureCase{"encrypted-other-password.xls", u"sorvanek", "encrypted-other-password.decrypted.xls"}));

// The message depends on what was tried: a failed default password is named as such, another one
// is just "the password". The last case differs from a known spelling by its lower-case letters
// alone, and is refused too. Offset 0x14 is where FILEPASS starts behind a BOF of 4 + 16 = 20
// bytes.
TEST(DecryptWorkbookStream, AnotherPasswordIsRefused) {
    struct Case {
        const char* file;
        const char16_t* password;
        const char* context;
    };
    const Case cases[] = {
        {"encrypted-other-password.xls", kDefaultPassword.data(), "RC4, not the default password (record 0x002F at 0x14)"},
        {"encrypted-rc4-default-password.xls", u"sorvanek", "RC4, not the password (record 0x002F at 0x14)"},
        {"encrypted-rc4-default-password.xls", u"velvetsweatshop", "RC4, not the password (record 0x002F at 0x14)"},
    };
    for (const Case& c : cases) {
        auto result = decryptWorkbookStream(fixtureStream(c.file), c.password);
        ASSERT_FALSE(result.ok()) << c.file;
        EXPECT_EQ(result.error().kind, ErrorKind::Encrypted) << c.file;
        EXPECT_EQ(result.error().context, c.context) << c.file;
    }
}

// A stream cut anywhere is decrypted as far as its whole records go, or
// refused when it ends before its FILEPASS is complete; never read beyond.
TEST(DecryptWorkbookStream, CutStreams) {
    const Bytes stream = fixtureStream("encrypted-rc4-default-password.xls");
    // With no password argument the default one is tried, which is the one this fixture was
    // encrypted with.
    auto full = decryptWorkbookStream(stream);
    ASSERT_TRUE(full.ok());
    const Span filePass = filePassRecord(stream);

    struct Case {
        std::size_t size;
        bool decrypts;
    };
    // The limit lies exactly at the end of FILEPASS: one byte less and the key's data is
    // incomplete, while a stream that ends right there has nothing left to decrypt and succeeds.
    const Case cases[] = {
        {0, false},
        {3, false},                    // inside the BOF header
        {filePass.begin + 2, false},   // inside the FILEPASS header
        {filePass.end - 1, false},     // FILEPASS one byte short
        {filePass.end, true},          // nothing after FILEPASS
        {stream.size() / 2, true},     // in the middle of a record
        {stream.size() - 1, true},
    };
    for (const Case& c : cases) {
        const std::span<const std::uint8_t> cut(stream.data(), c.size);
        auto result = decryptWorkbookStream(cut);
        ASSERT_EQ(result.ok(), c.decrypts) << "cut at " << c.size;
        if (!result.ok()) {
            EXPECT_EQ(result.error().kind, ErrorKind::Damaged) << "cut at " << c.size;
            // A refused stream has no bytes to compare, and the checks below would ask for its
            // value.
            continue;
        }
        const Bytes& plain = result.value().bytes;
        ASSERT_EQ(plain.size(), c.size);
        // Every whole record reads as in the full stream; the cut one stays as it was.
        RecordReader records(cut);
        Record record;
        // Ends up as the offset just past the last record that fits in the cut. A last whole
        // record at 100 with a body of 20 bytes gives 100 + 4 + 20 = 124, and what lies from 124
        // on belongs to the cut record.
        std::size_t whole = 0;
        while (records.next(record)) whole = record.offset + 4 + record.body.size();
        EXPECT_TRUE(std::equal(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(whole),
                               full.value().bytes.begin()))
            << "cut at " << c.size;
        // The tail is compared with the encrypted input, not with the full decryption. When the
        // cut falls on a record's end the tail is empty and this holds by itself.
        EXPECT_TRUE(std::equal(plain.begin() + static_cast<std::ptrdiff_t>(whole), plain.end(),
                               stream.begin() + static_cast<std::ptrdiff_t>(whole)))
            << "cut at " << c.size;
    }
}

// The first stream opens with a FILEPASS, but without a BOF ahead of it that counts as damage. In
// the second a FILEPASS lies behind the EOF, outside the globals, and must not be found. The third
// has its FILEPASS in place, but its BOF type 0x0409 is that of BIFF4, so it is reported as
// encrypted rather than damaged.
TEST(DecryptWorkbookStream, StreamsWithoutFilePass) {
    struct Case {
        const char* name;
        Bytes stream;
        ErrorKind kind;
        const char* context;
    };
    const Case cases[] = {
        {"no BOF", {0x2F, 0x00, 0x04, 0x00, 1, 2, 3, 4}, ErrorKind::Damaged,
         "the workbook stream does not begin with a BOF record"},
        {"EOF before FILEPASS",
         {0x09, 0x08, 0x04, 0x00, 0x00, 0x06, 0x05, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x2F, 0x00, 0x02, 0x00, 0, 0},
         ErrorKind::Damaged, "no FILEPASS record in the workbook globals"},
        {"BIFF4", {0x09, 0x04, 0x06, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x2F, 0x00, 0x04, 0x00, 1, 2, 3, 4},
         ErrorKind::Encrypted, "unsupported encryption: BIFF4 FILEPASS"},
    };
    for (const Case& c : cases) {
        auto result = decryptWorkbookStream(c.stream);
        ASSERT_FALSE(result.ok()) << c.name;
        EXPECT_EQ(result.error().kind, c.kind) << c.name;
        EXPECT_EQ(result.error().context, c.context) << c.name;
    }
}

// ---------------------------------------------------------------------------
// FILEPASS layouts

class BodyBuilder {
public:
    // Low byte first whatever the host's byte order; returning the builder lets a body be written
    // as one chain in the order of its fields.
    BodyBuilder& u16(std::uint16_t v) {
        bytes.push_back(static_cast<std::uint8_t>(v));
        bytes.push_back(static_cast<std::uint8_t>(v >> 8));
        return *this;
    }
    // Low half first, so 0x6801 is written as 01 68 00 00.
    BodyBuilder& u32(std::uint32_t v) { return u16(static_cast<std::uint16_t>(v)).u16(static_cast<std::uint16_t>(v >> 16)); }
    BodyBuilder& fill(std::size_t n, std::uint8_t v) {
        bytes.insert(bytes.end(), n, v);
        return *this;
    }
    // Read straight off a temporary builder, which lasts to the end of the full expression: long
    // enough to be copied into a Bytes or to serve as an argument, but not to be kept by
    // reference.
    Bytes bytes;
};

// The defaults make a record that parses; a test changes one field, so that a refusal can come
// from that field alone.
struct CryptoApiFields {
    std::uint32_t headerSize = 32 + 4;  // the fixed fields and a two-character provider name
    std::uint32_t flags = 0x04;
    std::uint32_t algorithm = 0x6801;
    std::uint32_t hashAlgorithm = 0x8004;
    std::uint32_t keyBits = 128;
    std::uint32_t saltSize = 16;
    std::uint32_t hashSize = 20;
    // How many hash bytes are really written, apart from the `hashSize` the record claims. 19 here
    // with 20 claimed makes a record one byte short.
    std::size_t hashBytes = 20;
};

// Type 1 and version 4.2, flags and header size take 14 bytes; the header takes 36, eight 32-bit
// fields and the name "P" with its NUL; salt size, salt, verifier, hash size and hash take 4 + 16
// + 16 + 4 + 20 = 60. That is 110 bytes with the defaults.
Bytes cryptoApiBody(const CryptoApiFields& f) {
    BodyBuilder b;
    b.u16(1).u16(4).u16(2).u32(f.flags).u32(f.headerSize);
    b.u32(f.flags).u32(0).u32(f.algorithm).u32(f.hashAlgorithm).u32(f.keyBits).u32(1).u32(0).u32(0);
    b.u16(u'P').u16(0);
    // Sixteen bytes of salt are written whatever `saltSize` says, so a wrong size contradicts the
    // record without moving the fields behind it. The fill values differ, so that a field read
    // from the wrong place shows.
    b.u32(f.saltSize).fill(16, 0x5A).fill(16, 0xA5).u32(f.hashSize).fill(f.hashBytes, 0x3C);
    return b.bytes;
}

TEST(ParseFilePass, DecodesEachMethod) {
    // BIFF5 has no type field: the key comes first, then the verifier. BIFF8 puts a type of 0
    // ahead of the same two values, as the next case has it.
    const Bytes biff5 = BodyBuilder().u16(0x147A).u16(0x83AF).bytes;
    auto xor5 = parseFilePass(biff5, 5);
    ASSERT_TRUE(xor5.ok());
    ASSERT_TRUE(std::holds_alternative<XorObfuscationInfo>(xor5.value()));
    EXPECT_EQ(std::get<XorObfuscationInfo>(xor5.value()).key, 0x147A);
    EXPECT_EQ(std::get<XorObfuscationInfo>(xor5.value()).verifier, 0x83AF);

    auto xor8 = parseFilePass(BodyBuilder().u16(0).u16(0x147A).u16(0x83AF).bytes, 8);
    ASSERT_TRUE(xor8.ok());
    EXPECT_EQ(std::get<XorObfuscationInfo>(xor8.value()).verifier, 0x83AF);

    // Salt, verifier and verifier hash are filled with 1, 2 and 3. Reading the salt's last byte
    // and the hash's first one finds a field that starts or ends a byte off.
    auto rc4 = parseFilePass(BodyBuilder().u16(1).u16(1).u16(1).fill(16, 1).fill(16, 2).fill(16, 3).bytes, 8);
    ASSERT_TRUE(rc4.ok());
    ASSERT_TRUE(std::holds_alternative<Rc4Info>(rc4.value()));
    EXPECT_EQ(std::get<Rc4Info>(rc4.value()).salt[15], 1);
    EXPECT_EQ(std::get<Rc4Info>(rc4.value()).encryptedVerifierHash[0], 3);

    struct KeyCase {
        std::uint32_t stored;
        unsigned used;
    };
    // A stored key size of 0 stands for 40 bits; the other sizes are used as stored.
    for (const KeyCase k : {KeyCase{128, 128}, KeyCase{40, 40}, KeyCase{0, 40}, KeyCase{56, 56}}) {
        CryptoApiFields fields;
        fields.keyBits = k.stored;
        auto api = parseFilePass(cryptoApiBody(fields), 8);
        ASSERT_TRUE(api.ok()) << k.stored << ": " << api.error().context;
        ASSERT_TRUE(std::holds_alternative<Rc4CryptoApiInfo>(api.value()));
        const auto& info = std::get<Rc4CryptoApiInfo>(api.value());
        EXPECT_EQ(info.keyBits, k.used);
        // The first byte of one field and the last bytes of the other two pin down where the
        // header ends and how long each field is.
        EXPECT_EQ(info.salt[0], 0x5A);
        EXPECT_EQ(info.encryptedVerifier[15], 0xA5);
        EXPECT_EQ(info.encryptedVerifierHash[19], 0x3C);
    }
}

TEST(ParseFilePass, RefusesMalformedAndUnknownRecords) {
    // Takes a function that spoils a valid set of fields, and gives the body built from them.
    auto api = [](auto change) {
        CryptoApiFields fields;
        change(fields);
        return cryptoApiBody(fields);
    };
    struct Case {
        const char* name;
        Bytes body;
        int biff;
        // Damaged is for a record that is too short or contradicts itself, Encrypted for one that
        // is sound but names a method that isn't supported.
        ErrorKind kind;
    };
    // The header sizes are chosen around the 96 bytes that follow the field itself. 31 is less
    // than the 32 of the fixed fields and 4000 is more than there are. 76 fits, but leaves 20
    // bytes where salt, verifier and hash need 60. 0xFFFFFFFF would wrap to 13 if added to offset
    // 14 in 32 bits. Among the key sizes 36 is too small, 136 too large, and 44 lies between but
    // is no whole number of bytes.
    const Case cases[] = {
        {"BIFF5 short", {0x7A, 0x14, 0xAF}, 5, ErrorKind::Damaged},
        {"no type", {0x01}, 8, ErrorKind::Damaged},
        {"BIFF8 XOR short", BodyBuilder().u16(0).u16(0x147A).bytes, 8, ErrorKind::Damaged},
        {"unknown type", BodyBuilder().u16(2).u16(1).u16(1).bytes, 8, ErrorKind::Encrypted},
        {"no version", BodyBuilder().u16(1).u16(1).bytes, 8, ErrorKind::Damaged},
        {"RC4 short", BodyBuilder().u16(1).u16(1).u16(1).fill(47, 0).bytes, 8, ErrorKind::Damaged},
        {"RC4 version 1.2", BodyBuilder().u16(1).u16(1).u16(2).fill(48, 0).bytes, 8, ErrorKind::Encrypted},
        {"version 5.2", BodyBuilder().u16(1).u16(5).u16(2).fill(48, 0).bytes, 8, ErrorKind::Encrypted},
        {"header size under its fields", api([](CryptoApiFields& f) { f.headerSize = 31; }), 8, ErrorKind::Damaged},
        {"header size past the record", api([](CryptoApiFields& f) { f.headerSize = 4000; }), 8, ErrorKind::Damaged},
        {"header size 0xFFFFFFFF", api([](CryptoApiFields& f) { f.headerSize = 0xFFFFFFFF; }), 8, ErrorKind::Damaged},
        {"header eats the verifier", api([](CryptoApiFields& f) { f.headerSize = 36 + 40; }), 8, ErrorKind::Damaged},
        {"36-bit key", api([](CryptoApiFields& f) { f.keyBits = 36; }), 8, ErrorKind::Damaged},
        {"44-bit key", api([](CryptoApiFields& f) { f.keyBits = 44; }), 8, ErrorKind::Damaged},
        {"136-bit key", api([](CryptoApiFields& f) { f.keyBits = 136; }), 8, ErrorKind::Damaged},
        {"AES flag", api([](CryptoApiFields& f) { f.flags = 0x24; }), 8, ErrorKind::Encrypted},
        {"no CryptoAPI flag", api([](CryptoApiFields& f) { f.flags = 0; }), 8, ErrorKind::Encrypted},
        {"AES-128 cipher", api([](CryptoApiFields& f) { f.algorithm = 0x660E; }), 8, ErrorKind::Encrypted},
        {"MD5 hash", api([](CryptoApiFields& f) { f.hashAlgorithm = 0x8003; }), 8, ErrorKind::Encrypted},
        {"salt size 15", api([](CryptoApiFields& f) { f.saltSize = 15; }), 8, ErrorKind::Damaged},
        {"hash size 16", api([](CryptoApiFields& f) { f.hashSize = 16; }), 8, ErrorKind::Damaged},
        {"hash cut short", api([](CryptoApiFields& f) { f.hashBytes = 19; }), 8, ErrorKind::Damaged},
    };
    for (const Case& c : cases) {
        auto result = parseFilePass(c.body, c.biff);
        ASSERT_FALSE(result.ok()) << c.name;
        EXPECT_EQ(result.error().kind, c.kind) << c.name << ": " << result.error().context;
    }
}

// ---------------------------------------------------------------------------
// XOR obfuscation's derived values

TEST(XorObfuscation, PasswordBytesTakeOneByteACharacter) {
    // A character gives its low byte, or its high byte when the low one is 0: U+4E2D becomes 2D
    // and U+0100 becomes 01. Only the first 15 characters count, so the 18 of the last case lose
    // "fgh".
    EXPECT_EQ(XorObfuscation::passwordBytes(u"password"), "password");
    EXPECT_EQ(XorObfuscation::passwordBytes(u"\u4E2D\u0100"), "\x2D\x01");
    EXPECT_EQ(XorObfuscation::passwordBytes(u"0123456789abcdefgh"), "0123456789abcde");
}

TEST(XorObfuscation, KeyAndVerifierOfPasswordsExcelUsed) {
    // Both values as Excel stored them in the FILEPASS of workbooks it
    // protected with "password" (the corpus's two XOR files).
    EXPECT_EQ(XorObfuscation::keyFor("password"), 0x147A);
    EXPECT_EQ(XorObfuscation::verifierFor("password"), 0x83AF);
    // Both stored values have to match: a key or a verifier that is off by one is enough for a
    // refusal, and so is an empty password.
    EXPECT_TRUE(XorObfuscation::forPassword(u"password", 0x147A, 0x83AF).has_value());
    EXPECT_FALSE(XorObfuscation::forPassword(u"password", 0x147B, 0x83AF).has_value());
    EXPECT_FALSE(XorObfuscation::forPassword(u"password", 0x147A, 0x83AE).has_value());
    EXPECT_FALSE(XorObfuscation::forPassword(u"", 0x147A, 0x83AF).has_value());
}

// ---------------------------------------------------------------------------
// The real-world corpus, read in place

const std::filesystem::path kCorpus = SORVANEK_CORPUS_DIR;

struct OracleEntry {
    // Relative to kCorpus.
    std::string path;
    bool defaultPassword = false;
};

// The encrypted files that oracle.jsonl lists. Its records are flat enough
// for a search of the three keys that matter here.
std::vector<OracleEntry> encryptedCorpusFiles() {
    std::vector<OracleEntry> entries;
    std::ifstream oracle(kCorpus / "oracle.jsonl");
    std::string line;
    while (std::getline(oracle, line)) {
        // Matched as plain text, with one space after the colon; a line written in another spacing
        // would be passed over.
        if (line.find("\"encrypted\": true") == std::string::npos) continue;
        const std::string key = "\"path\": \"";
        const std::size_t start = line.find(key);
        if (start == std::string::npos) continue;
        const std::size_t begin = start + key.size();
        // The path runs to the next quote, so it must hold no escaped one. From "path":
        // "files/a.xls" this takes files/a.xls.
        const std::size_t end = line.find('"', begin);
        if (end == std::string::npos) continue;
        entries.push_back({line.substr(begin, end - begin),
                           line.find("\"default_password\": \"yes\"") != std::string::npos});
    }
    return entries;
}

// Keeps the messages, not just their number, so that a failing test can show the first fault.
class FaultCounter final : public CellSink {
public:
    Flow cell(const Cell&) override {
        ++cells;
        return Flow::Continue;
    }
    void fault(const Error& error) override { faults.push_back(error.message()); }
    std::size_t cells = 0;
    std::vector<std::string> faults;
};

// The decrypted stream, read by the reader as a bare stream once its
// FILEPASS is hidden: a wrong key stream anywhere breaks some record.
void expectReadsCleanly(Bytes plain, const std::string& what) {
    const Span filePass = filePassRecord(plain);
    // Only the type is overwritten. The length stays, so the reader steps over the body as an
    // unknown record's and finds the next one where it was. Left in place, the FILEPASS would mark
    // the plain stream as encrypted.
    plain[filePass.begin] = 0;
    plain[filePass.begin + 1] = 0;
    FaultCounter sink;
    const auto error = readWorkbook(plain, sink);
    // What stands behind << is evaluated only when the expectation fails, so neither the error nor
    // the first fault is asked for when there is none.
    EXPECT_FALSE(error.has_value()) << what << ": " << error->message();
    EXPECT_TRUE(sink.faults.empty()) << what << ": " << sink.faults.front();
}

TEST(DecryptCorpus, DefaultPasswordFilesOpenAndOthersStayEncrypted) {
    if (!std::filesystem::exists(kCorpus / "oracle.jsonl")) GTEST_SKIP() << "no corpus at " << kCorpus;
    const auto entries = encryptedCorpusFiles();
    // Without this, an oracle whose lines the search no longer matches would leave the loop with
    // nothing to check.
    ASSERT_FALSE(entries.empty());
    std::size_t opened = 0;
    for (const OracleEntry& entry : entries) {
        // No password is passed, so just the default one is tried on each file.
        auto result = decryptWorkbookStream(workbookStream(kCorpus / entry.path));
        if (entry.defaultPassword) {
            ASSERT_TRUE(result.ok()) << entry.path << ": " << result.error().message();
            expectReadsCleanly(std::move(result.value().bytes), entry.path);
            ++opened;
        } else {
            ASSERT_FALSE(result.ok()) << entry.path;
            // A file under another password has to be told from a broken one: Damaged would be the
            // wrong answer here.
            EXPECT_EQ(result.error().kind, ErrorKind::Encrypted) << entry.path;
        }
    }
    // Both totals are tied to the corpus and its oracle: adding or removing an encrypted file
    // means changing them here. They also catch a search that misses some of the lines.
    EXPECT_EQ(opened, 5u);
    EXPECT_EQ(entries.size(), 16u);
}

// Most of the corpus's other encrypted files were protected with
// "password": the paths that the default password never reaches.
TEST(DecryptCorpus, FilesOfAKnownPassword) {
    if (!std::filesystem::exists(kCorpus / "oracle.jsonl")) GTEST_SKIP() << "no corpus at " << kCorpus;
    struct Case {
        const char* path;
        EncryptionMethod method;
    };
    // Covers the three methods; the CryptoAPI files include a 40-bit key.
    const Case cases[] = {
        {"files/ExcelDataReader+ExcelDataReader/src/TestData/Test_git_issue_242_xor_pwd_password.xls",
         EncryptionMethod::XorObfuscation},  // BIFF5
        {"files/SheetJS+test_files/biff5/password_2002_40_xor.xls", EncryptionMethod::XorObfuscation},
        {"files/jmcnamara+spreadsheet-parseexcel/t/excel_files/encrypted.xls", EncryptionMethod::Rc4},
        {"files/SheetJS+test_files/password_2002_40_972000.xls", EncryptionMethod::Rc4},
        {"files/ExcelDataReader+ExcelDataReader/src/TestData/Test_git_issue_477_crypto_keylength40.xls",
         EncryptionMethod::Rc4CryptoApi},  // 40-bit key
        {"files/SheetJS+test_files/password_2002_40_dhsc.xls", EncryptionMethod::Rc4CryptoApi},
        {"files/SheetJS+test_files/password_2002_128_enhanced.xls", EncryptionMethod::Rc4CryptoApi},
        {"files/SheetJS+test_files/password_2002_128_enhrsa.xls", EncryptionMethod::Rc4CryptoApi},
        {"files/ExcelDataReader+ExcelDataReader/src/TestData/Test_git_issue_242_std_rc4_pwd_password.xls",
         EncryptionMethod::Rc4CryptoApi},
    };
    for (const Case& c : cases) {
        auto result = decryptWorkbookStream(workbookStream(kCorpus / c.path), u"password");
        ASSERT_TRUE(result.ok()) << c.path << ": " << result.error().message();
        // Opening is not enough: the method that was recognised has to be the one the file uses.
        EXPECT_EQ(result.value().method, c.method) << c.path;
        // There is no plain copy to compare with, so reading the records without a fault stands in
        // for it. The bytes are moved, as `result` isn't used again.
        expectReadsCleanly(std::move(result.value().bytes), c.path);
    }
}

}  // namespace
}  // namespace sorvanek::xls
