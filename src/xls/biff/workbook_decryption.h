#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "sorvanek/xls/error.h"

namespace sorvanek::xls {

// The password that the spreadsheet application tries by itself: a workbook
// saved write-protected or "read-only recommended" is encrypted with it and
// opens without a prompt.
inline constexpr std::u16string_view kDefaultPassword = u"VelvetSweatshop";

enum class EncryptionMethod : std::uint8_t { XorObfuscation, Rc4, Rc4CryptoApi };

struct DecryptedStream {
    // The workbook stream with the same layout: every record header as it
    // was, every record body in the clear. FILEPASS is still there.
    std::vector<std::uint8_t> bytes;
    EncryptionMethod method = EncryptionMethod::Rc4;
};

// Decrypts a BIFF5 or BIFF8 workbook stream whose globals hold a FILEPASS
// record, with the method that record names: XOR obfuscation, RC4, or RC4
// CryptoAPI. Records before FILEPASS and those that the format keeps in the
// clear (BOF, FILEPASS, INTERFACEHDR, FILELOCK, USREXCL, RRDINFO, RRDHEAD,
// and the sheet offset at the start of BOUNDSHEET) are copied unchanged.
//
// Encrypted when the password does not open the stream or the method is one
// the reader does not know; Damaged when the stream has no BOF or FILEPASS
// where they belong, or FILEPASS is malformed. Time and memory grow with the
// stream's size alone.
Result<DecryptedStream> decryptWorkbookStream(std::span<const std::uint8_t> stream,
                                              std::u16string_view password = kDefaultPassword);

}  // namespace sorvanek::xls
