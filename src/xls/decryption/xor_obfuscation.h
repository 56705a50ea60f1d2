#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sorvanek::xls {

// The XOR obfuscation of BIFF5 and BIFF8 workbooks: a 16-byte array made
// from the password, applied to record bodies byte by byte.
class XorObfuscation {
public:
    // The password as the method sees it: one byte per character (its low
    // byte, or its high byte when the low one is 0), at most 15 of them.
    static std::string passwordBytes(std::u16string_view password);

    // The 16-bit key and verifier that FILEPASS stores for a password.
    static std::uint16_t keyFor(std::string_view passwordBytes);
    static std::uint16_t verifierFor(std::string_view passwordBytes);

    // The obfuscation for `password` when both FILEPASS values match it.
    static std::optional<XorObfuscation> forPassword(std::u16string_view password, std::uint16_t key,
                                                     std::uint16_t verifier);

    // Decrypts, in place, `size` bytes that lie at `streamOffset` in the
    // workbook stream inside a record whose body is `recordSize` bytes long:
    // the array position of a byte follows from those two numbers.
    void decrypt(std::uint8_t* bytes, std::size_t size, std::size_t streamOffset, std::size_t recordSize) const;

private:
    explicit XorObfuscation(const std::array<std::uint8_t, 16>& array) : array_(array) {}

    std::array<std::uint8_t, 16> array_;
};

}  // namespace sorvanek::xls
