#include "xls/decryption/xor_obfuscation.h"

namespace sorvanek::xls {

namespace {

// Sizes the three tables: one starting key per length, seven matrix rows per character, and
// padding enough for a one-character password.
constexpr std::size_t kMaxPasswordLength = 15;

// The method's constants: a starting key for each password length, the
// matrix that each password bit selects a row of, and the bytes that fill
// the array behind a password shorter than 15 characters.
constexpr std::uint16_t kInitialCode[kMaxPasswordLength] = {
    0xE1F0, 0x1D0F, 0xCC9C, 0x84C0, 0x110C, 0x0E10, 0xF1CE, 0x313E,
    0x1872, 0xE139, 0xD40F, 0x84F9, 0x280C, 0xA96A, 0x4EC3,
};

constexpr std::uint16_t kXorMatrix[kMaxPasswordLength * 7] = {
    0xAEFC, 0x4DD9, 0x9BB2, 0x2745, 0x4E8A, 0x9D14, 0x2A09, 0x7B61, 0xF6C2, 0xFDA5, 0xEB6B, 0xC6F7, 0x9DCF,
    0x2BBF, 0x4563, 0x8AC6, 0x05AD, 0x0B5A, 0x16B4, 0x2D68, 0x5AD0, 0x0375, 0x06EA, 0x0DD4, 0x1BA8, 0x3750,
    0x6EA0, 0xDD40, 0xD849, 0xA0B3, 0x5147, 0xA28E, 0x553D, 0xAA7A, 0x44D5, 0x6F45, 0xDE8A, 0xAD35, 0x4A4B,
    0x9496, 0x390D, 0x721A, 0xEB23, 0xC667, 0x9CEF, 0x29FF, 0x53FE, 0xA7FC, 0x5FD9, 0x47D3, 0x8FA6, 0x0F6D,
    0x1EDA, 0x3DB4, 0x7B68, 0xF6D0, 0xB861, 0x60E3, 0xC1C6, 0x93AD, 0x377B, 0x6EF6, 0xDDEC, 0x45A0, 0x8B40,
    0x06A1, 0x0D42, 0x1A84, 0x3508, 0x6A10, 0xAA51, 0x4483, 0x8906, 0x022D, 0x045A, 0x08B4, 0x1168, 0x76B4,
    0xED68, 0xCAF1, 0x85C3, 0x1BA7, 0x374E, 0x6E9C, 0x3730, 0x6E60, 0xDCC0, 0xA9A1, 0x4363, 0x86C6, 0x1DAD,
    0x3331, 0x6662, 0xCCC4, 0x89A9, 0x0373, 0x06E6, 0x0DCC, 0x1021, 0x2042, 0x4084, 0x8108, 0x1231, 0x2462,
    0x48C4,
};

constexpr std::uint8_t kPadding[kMaxPasswordLength] = {
    0xBB, 0xFF, 0xFF, 0xBA, 0xFF, 0xFF, 0xB9, 0x80, 0x00, 0xBE, 0x0F, 0x00, 0xBF, 0x0F, 0x00,
};

// The cast drops what the left shift pushes beyond eight bits: 0x01 rotated by 1 is 0x80.
std::uint8_t rotateRight(std::uint8_t value, unsigned bits) {
    return static_cast<std::uint8_t>((value >> bits) | (value << (8 - bits)));
}

}  // namespace

// Takes the low byte of each unit, or the high byte when the low one is 0: U+0100 gives 0x01.
// Units after the fifteenth are ignored, so longer passwords that begin alike are equal here.
std::string XorObfuscation::passwordBytes(std::u16string_view password) {
    std::string bytes;
    for (const char16_t unit : password.substr(0, kMaxPasswordLength)) {
        const auto low = static_cast<std::uint8_t>(unit & 0xFF);
        bytes.push_back(static_cast<char>(low != 0 ? low : static_cast<std::uint8_t>(unit >> 8)));
    }
    return bytes;
}

// Walks the characters and the matrix backwards together, testing bits 6 to 0; bit 7 has no
// influence. For "A" (0x41), 0xE1F0 is XORed with the last row, 0x48C4, for bit 6 and with 0x1021,
// six rows earlier, for bit 0, which gives 0xB915.
std::uint16_t XorObfuscation::keyFor(std::string_view passwordBytes) {
    if (passwordBytes.empty() || passwordBytes.size() > kMaxPasswordLength) return 0;
    std::uint16_t key = kInitialCode[passwordBytes.size() - 1];
    // The last character meets the matrix's last rows, seven bits each.
    std::size_t row = std::size(kXorMatrix);
    for (auto it = passwordBytes.rbegin(); it != passwordBytes.rend(); ++it) {
        auto character = static_cast<std::uint8_t>(*it);
        for (int bit = 0; bit < 7; ++bit) {
            --row;
            if ((character & 0x40) != 0) key ^= kXorMatrix[row];
            character = static_cast<std::uint8_t>(character << 1);
        }
    }
    return key;
}

std::uint16_t XorObfuscation::verifierFor(std::string_view passwordBytes) {
    // The password's length leads the bytes, which are taken last first.
    std::uint16_t verifier = 0;
    // Rotates a 15-bit value left by one, bit 14 coming back as bit 0, then XORs the byte in. For
    // "A" the steps give 0x0041, then 0x0083 with the length, and the final XOR makes it 0xCEC8.
    auto step = [&verifier](std::uint8_t byte) {
        const std::uint16_t carry = (verifier & 0x4000) != 0 ? 1 : 0;
        verifier = static_cast<std::uint16_t>((((verifier << 1) & 0x7FFF) | carry) ^ byte);
    };
    for (auto it = passwordBytes.rbegin(); it != passwordBytes.rend(); ++it) step(static_cast<std::uint8_t>(*it));
    step(static_cast<std::uint8_t>(passwordBytes.size()));
    return static_cast<std::uint16_t>(verifier ^ 0xCE4B);
}

std::optional<XorObfuscation> XorObfuscation::forPassword(std::u16string_view password, std::uint16_t key,
                                                          std::uint16_t verifier) {
    const std::string bytes = passwordBytes(password);
    // Ruling out an empty password first matters because keyFor returns 0 for it, which a stored
    // key of 0 would match.
    if (bytes.empty() || keyFor(bytes) != key || verifierFor(bytes) != verifier) return std::nullopt;

    // Even positions take the key's low byte, odd ones its high byte.
    const std::uint8_t keyBytes[2] = {static_cast<std::uint8_t>(key & 0xFF), static_cast<std::uint8_t>(key >> 8)};
    std::array<std::uint8_t, 16> array{};
    // Padding is read from its start, right behind the password. For "A" with key 0xB915, entry 0
    // is 0x41 ^ 0x15 = 0x54, rotated to 0x2A, and entry 1 is 0xBB ^ 0xB9 = 0x02, rotated to 0x01.
    for (std::size_t i = 0; i < array.size(); ++i) {
        const auto source = i < bytes.size() ? static_cast<std::uint8_t>(bytes[i]) : kPadding[i - bytes.size()];
        array[i] = rotateRight(static_cast<std::uint8_t>(source ^ keyBytes[i % 2]), 1);
    }
    return XorObfuscation(array);
}

void XorObfuscation::decrypt(std::uint8_t* bytes, std::size_t size, std::size_t streamOffset,
                             std::size_t recordSize) const {
    // The record's size shifts the starting point, so a record handled in pieces needs the same
    // recordSize for each piece, with that piece's own offset. Offset 20 and size 10 start at
    // entry 14, then go on to 15 and 0.
    std::size_t index = (streamOffset + recordSize) % array_.size();
    for (std::size_t i = 0; i < size; ++i) {
        // The XOR must come before the rotation; swapping them gives different bytes.
        bytes[i] = rotateRight(static_cast<std::uint8_t>(bytes[i] ^ array_[index]), 5);
        index = (index + 1) % array_.size();
    }
}

}  // namespace sorvanek::xls
