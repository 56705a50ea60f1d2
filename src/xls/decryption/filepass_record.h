#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <variant>

#include "sorvanek/xls/error.h"

namespace sorvanek::xls {

// What a FILEPASS record says about how the rest of the workbook stream is
// protected, decoded from the record's layout.

// The 16-bit key and password verifier of XOR obfuscation (BIFF5 and BIFF8).
struct XorObfuscationInfo {
    std::uint16_t key = 0;
    std::uint16_t verifier = 0;
};

// RC4 with MD5 key derivation, the "Office 97/2000 compatible" encryption.
struct Rc4Info {
    std::array<std::uint8_t, 16> salt{};
    std::array<std::uint8_t, 16> encryptedVerifier{};
    std::array<std::uint8_t, 16> encryptedVerifierHash{};  // MD5 of the verifier
};

// RC4 keyed through SHA-1, as the CryptoAPI providers of Excel 2002 and later write it.
struct Rc4CryptoApiInfo {
    unsigned keyBits = 40;  // 40 to 128, a multiple of 8
    std::array<std::uint8_t, 16> salt{};
    std::array<std::uint8_t, 16> encryptedVerifier{};
    std::array<std::uint8_t, 20> encryptedVerifierHash{};  // SHA-1 of the verifier
};

using EncryptionInfo = std::variant<XorObfuscationInfo, Rc4Info, Rc4CryptoApiInfo>;

// Decodes the body of a FILEPASS record of a BIFF5 (biffVersion 5) or BIFF8
// workbook. Damaged when a field does not fit the record or contradicts
// another; Encrypted when the record names a method the reader does not
// know. The error context says what is wrong; the caller adds where.
Result<EncryptionInfo> parseFilePass(std::span<const std::uint8_t> body, int biffVersion);

// "XOR obfuscation", "RC4", "RC4 CryptoAPI"
const char* encryptionMethodName(const EncryptionInfo& info);

}  // namespace sorvanek::xls
