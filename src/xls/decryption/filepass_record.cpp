/*
 * Turns the body of a FILEPASS record into one of three parameter sets, without checking a
 * password. parseFilePass reads the type and version, then hands the same cursor on, so each
 * parser starts at the first byte its caller left unread. Reads are done in groups and the
 * cursor's state is tested afterwards, before the values go into a result. Failures come in two
 * kinds: a record that is malformed, and one that is readable but names a method not handled here.
 */
#include "xls/decryption/filepass_record.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "xls/byte_cursor.h"

namespace sorvanek::xls {

namespace {

constexpr std::uint16_t kTypeXor = 0x0000;
constexpr std::uint16_t kTypeRc4 = 0x0001;

// The CryptoAPI encryption header: eight 32-bit fields, then the name of
// the cryptographic provider that wrote the file, which nothing here needs.
constexpr std::uint32_t kCryptoApiHeaderFixedSize = 32;
constexpr std::uint32_t kFlagCryptoApi = 0x04;
constexpr std::uint32_t kFlagAes = 0x20;
constexpr std::uint32_t kAlgorithmRc4 = 0x6801;
constexpr std::uint32_t kAlgorithmSha1 = 0x8004;
constexpr std::uint32_t kSaltSize = 16;
constexpr std::uint32_t kSha1Size = 20;

// Formats that use one value ignore the second argument. Text beyond 95 characters is cut off, so
// messages must stay short.
std::string formatted(const char* format, unsigned a, unsigned b = 0) {
    char text[96];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

Error damaged(const char* what) { return makeError(ErrorKind::Damaged, std::string("FILEPASS ") + what); }

// Reported as Encrypted rather than Damaged, so that a caller can tell a sound file with an
// unknown method from a broken one.
Error unsupported(std::string what) { return makeError(ErrorKind::Encrypted, "unsupported encryption: " + what); }

// Copies no more than the shorter of the two holds; bytes of `out` beyond that keep their old
// values.
template <std::size_t N>
void copyInto(std::array<std::uint8_t, N>& out, std::span<const std::uint8_t> in) {
    std::copy_n(in.begin(), std::min(N, in.size()), out.begin());
}

// The key and verifier are the first four bytes of a BIFF5 body, but bytes 2 to 5 of a BIFF8 one,
// where the type comes first.
Result<EncryptionInfo> parseXor(ByteCursor& cursor) {
    XorObfuscationInfo info;
    info.key = cursor.u16();
    info.verifier = cursor.u16();
    if (!cursor.ok()) return damaged("too short for XOR obfuscation");
    return EncryptionInfo{info};
}

// Type and version take the first 6 bytes, so the three 16-byte fields begin at 6, 22 and 38 and
// the body needs at least 54 bytes.
Result<EncryptionInfo> parseRc4(ByteCursor& cursor) {
    Rc4Info info;
    const auto salt = cursor.bytes(16);
    const auto verifier = cursor.bytes(16);
    const auto verifierHash = cursor.bytes(16);
    if (!cursor.ok()) return damaged("too short for RC4 encryption");
    copyInto(info.salt, salt);
    copyInto(info.encryptedVerifier, verifier);
    copyInto(info.encryptedVerifierHash, verifierHash);
    return EncryptionInfo{info};
}

// Two cursors are at work: `header` is confined to the encryption header, while `cursor` goes on
// to the verifier behind it. That way the provider's name, whose length varies, is skipped without
// being read.
Result<EncryptionInfo> parseRc4CryptoApi(ByteCursor& cursor) {
    cursor.u32();  // a copy of the header's flags
    const std::uint32_t headerSize = cursor.u32();
    if (!cursor.ok()) return damaged("too short for RC4 CryptoAPI encryption");
    // Must come before the header is cut out, since the size is taken from the file and may be
    // smaller than the fixed fields or larger than what is left.
    if (headerSize < kCryptoApiHeaderFixedSize || !cursor.has(headerSize))
        return damaged(formatted("encryption header size %u does not fit the record", headerSize).c_str());

    ByteCursor header = cursor.sub(headerSize);
    const std::uint32_t flags = header.u32();
    header.u32();  // size of extra data, unused
    const std::uint32_t algorithm = header.u32();
    const std::uint32_t hashAlgorithm = header.u32();
    std::uint32_t keyBits = header.u32();
    if (!header.ok()) return damaged("encryption header cut short");
    // Flags of 0x04 pass; 0x24 is refused because the AES bit is set too.
    if ((flags & kFlagCryptoApi) == 0 || (flags & kFlagAes) != 0)
        return unsupported(formatted("CryptoAPI header flags 0x%08X", flags));
    // 0 leaves the choice to the flags, which said RC4 and SHA-1 just above.
    if (algorithm != 0 && algorithm != kAlgorithmRc4) return unsupported(formatted("cipher 0x%04X", algorithm));
    if (hashAlgorithm != 0 && hashAlgorithm != kAlgorithmSha1)
        return unsupported(formatted("hash 0x%04X", hashAlgorithm));
    // A stated size of 0 stands for 40 bits. The check after it keeps the key to 5 to 16 whole
    // bytes, which the block cipher relies on when it copies keyBits / 8 bytes into a 16-byte key:
    // 56 passes as 7 bytes, 60 is damaged.
    if (keyBits == 0) keyBits = 40;
    if (keyBits < 40 || keyBits > 128 || keyBits % 8 != 0)
        return damaged(formatted("key size of %u bits", keyBits).c_str());

    Rc4CryptoApiInfo info;
    info.keyBits = keyBits;
    const std::uint32_t saltSize = cursor.u32();
    // The size is judged only if it could be read; a record that ends here is reported as cut
    // short further down, not as having a wrong salt size.
    if (cursor.ok() && saltSize != kSaltSize) return damaged(formatted("salt size %u, not 16", saltSize).c_str());
    const auto salt = cursor.bytes(kSaltSize);
    const auto verifier = cursor.bytes(16);
    const std::uint32_t hashSize = cursor.u32();
    if (cursor.ok() && hashSize != kSha1Size)
        return damaged(formatted("verifier hash size %u, not 20", hashSize).c_str());
    const auto verifierHash = cursor.bytes(kSha1Size);
    if (!cursor.ok()) return damaged("encryption verifier cut short");
    copyInto(info.salt, salt);
    copyInto(info.encryptedVerifier, verifier);
    copyInto(info.encryptedVerifierHash, verifierHash);
    return EncryptionInfo{info};
}

}  // namespace

Result<EncryptionInfo> parseFilePass(std::span<const std::uint8_t> body, int biffVersion) {
    ByteCursor cursor(body);
    // BIFF5 knows XOR obfuscation alone and names no method.
    if (biffVersion < 8) return parseXor(cursor);

    const std::uint16_t type = cursor.u16();
    if (!cursor.ok()) return damaged("too short for its encryption type");
    if (type == kTypeXor) return parseXor(cursor);
    if (type != kTypeRc4) return unsupported(formatted("encryption type %u", type));

    const std::uint16_t major = cursor.u16();
    const std::uint16_t minor = cursor.u16();
    if (!cursor.ok()) return damaged("too short for its encryption version");
    // Version 1.1 has the fixed layout, and 2.2, 3.2 and 4.2 the one with a header. Any other
    // pair, such as 1.2, is unsupported.
    if (major == 1 && minor == 1) return parseRc4(cursor);
    if (major >= 2 && major <= 4 && minor == 2) return parseRc4CryptoApi(cursor);
    return unsupported(formatted("RC4 encryption version %u.%u", major, minor));
}

// The cases follow the order of the alternatives in EncryptionInfo, so reordering the variant
// means changing them as well.
const char* encryptionMethodName(const EncryptionInfo& info) {
    switch (info.index()) {
        case 0: return "XOR obfuscation";
        case 1: return "RC4";
        default: return "RC4 CryptoAPI";
    }
}

}  // namespace sorvanek::xls
