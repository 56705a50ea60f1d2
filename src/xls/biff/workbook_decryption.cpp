/*
 * Makes a decrypted copy of a workbook stream for a given password. decryptWorkbookStream checks
 * the BOF, walks to FILEPASS, has cipherFor build a cipher from that record and the password, and
 * then passes the records after it to decryptRecord, which changes their bytes in the copy. One
 * reader serves the whole walk, so whatever precedes FILEPASS is copied unchanged. Record headers
 * are not decrypted either, which is why the original stream can be walked for its offsets while
 * the copy is written.
 */
#include "xls/biff/workbook_decryption.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "xls/biff/biff_opcodes.h"
#include "xls/decryption/filepass_record.h"
#include "xls/decryption/rc4_block_cipher.h"
#include "xls/record_context.h"
#include "xls/biff/record_reader.h"
#include "xls/biff/workbook_globals.h"
#include "xls/decryption/xor_obfuscation.h"

namespace sorvanek::xls {

namespace {

constexpr std::size_t kHeaderSize = 4;
constexpr std::size_t kSheetOffsetSize = 4;  // BOUNDSHEET's offset of the sheet's BOF

// Records that the application must read before it knows the password, or
// that tell other users who holds the file.
bool staysClear(std::uint16_t opcode) {
    switch (opcode) {
        case opcode::kBof:
        case opcode::kFilePass:
        case opcode::kInterfaceHdr:
        case opcode::kRrdHead:
        case opcode::kUsrExcl:
        case opcode::kFileLock:
        case opcode::kRrdInfo: return true;
        default: return false;
    }
}

using Cipher = std::variant<XorObfuscation, Rc4BlockCipher>;

std::optional<Cipher> cipherFor(const EncryptionInfo& info, std::u16string_view password) {
    if (const auto* xorInfo = std::get_if<XorObfuscationInfo>(&info)) {
        if (auto cipher = XorObfuscation::forPassword(password, xorInfo->key, xorInfo->verifier))
            return Cipher{std::move(*cipher)};
        return std::nullopt;
    }
    std::optional<Rc4BlockCipher> cipher;
    // std::get throws when `info` holds another alternative, so a new kind of encryption needs its
    // own branch here.
    if (const auto* rc4Info = std::get_if<Rc4Info>(&info))
        cipher = Rc4BlockCipher::forPassword(password, *rc4Info);
    else
        cipher = Rc4BlockCipher::forPassword(password, std::get<Rc4CryptoApiInfo>(info));
    if (!cipher) return std::nullopt;
    return Cipher{std::move(*cipher)};
}

EncryptionMethod methodOf(const EncryptionInfo& info) {
    // The cases are positions in the EncryptionInfo variant: reordering its alternatives would
    // change the answers without a compile error.
    switch (info.index()) {
        case 0: return EncryptionMethod::XorObfuscation;
        case 1: return EncryptionMethod::Rc4;
        default: return EncryptionMethod::Rc4CryptoApi;
    }
}

// Decrypts the part of a record's body that is encrypted, in `out`, which
// holds a copy of the stream the record was read from.
void decryptRecord(Cipher& cipher, const Record& record, std::vector<std::uint8_t>& out) {
    if (staysClear(record.opcode)) return;
    std::size_t first = 0;
    // The sheet offset at the start of a BOUNDSHEET body stays as it is. For a 20-byte body whose
    // header is at 100, decryption starts at 108 and covers 16 bytes. The minimum keeps the size
    // below from wrapping when the body is shorter than 4 bytes.
    if (record.opcode == opcode::kBoundSheet) first = std::min(kSheetOffsetSize, record.body.size());
    const std::size_t offset = record.offset + kHeaderSize + first;
    const std::size_t size = record.body.size() - first;
    if (size == 0) return;
    std::uint8_t* bytes = out.data() + offset;
    // Both ciphers take the position in the stream, not in the record; the XOR one also needs the
    // length of the whole body, clear bytes included.
    if (auto* obfuscation = std::get_if<XorObfuscation>(&cipher))
        obfuscation->decrypt(bytes, size, offset, record.body.size());
    else
        std::get<Rc4BlockCipher>(cipher).decrypt(bytes, size, offset);
}

}  // namespace

Result<DecryptedStream> decryptWorkbookStream(std::span<const std::uint8_t> stream, std::u16string_view password) {
    RecordReader records(stream);
    const std::optional<Bof> bof = readBof(records);
    if (!bof) return makeError(ErrorKind::Damaged, "the workbook stream does not begin with a BOF record");
    if (bof->biffVersion < 5)
        return makeError(ErrorKind::Encrypted,
                         "unsupported encryption: BIFF" + std::to_string(bof->biffVersion) + " FILEPASS");

    // FILEPASS belongs to the workbook globals; encryption starts after it.
    Record record;
    bool found = false;
    // `found` is tested before next() is called again, so `record` still holds FILEPASS after the
    // loop. An EOF ends the search before it can reach a sheet's substream.
    while (!found && records.next(record)) {
        if (record.opcode == opcode::kEof) break;
        found = record.opcode == opcode::kFilePass;
    }
    if (!found) return makeError(ErrorKind::Damaged, "no FILEPASS record in the workbook globals");

    const std::string where = describeRecord(record.opcode, record.offset);
    Result<EncryptionInfo> info = parseFilePass(record.body, bof->biffVersion);
    if (!info) return makeError(info.error().kind, where + ": " + info.error().context);

    std::optional<Cipher> cipher = cipherFor(info.value(), password);
    if (!cipher) {
        const char* why = password == kDefaultPassword ? "not the default password" : "not the password";
        return makeError(ErrorKind::Encrypted,
                         std::string(encryptionMethodName(info.value())) + ", " + why + " (" + where + ")");
    }

    DecryptedStream result;
    result.method = methodOf(info.value());
    // The copy has the stream's length and layout, so record.offset, taken from the original, is
    // valid as an index into it.
    result.bytes.assign(stream.begin(), stream.end());
    while (records.next(record)) decryptRecord(*cipher, record, result.bytes);
    return result;
}

}  // namespace sorvanek::xls
