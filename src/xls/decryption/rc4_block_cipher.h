#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "xls/decryption/crypto_primitives.h"
#include "xls/decryption/filepass_record.h"

namespace sorvanek::xls {

// RC4 over a workbook stream: the stream is cut into 1024-byte blocks by
// stream position, and each block has a key of its own, hashed from the
// password, the salt and the block's number. Bytes that stay in the clear
// still use up their part of the key stream.
class Rc4BlockCipher {
public:
    static constexpr std::size_t kBlockSize = 1024;

    // The cipher for `password` when it decrypts the FILEPASS verifier to
    // a value with the stored hash; nothing for any other password.
    static std::optional<Rc4BlockCipher> forPassword(std::u16string_view password, const Rc4Info& info);
    static std::optional<Rc4BlockCipher> forPassword(std::u16string_view password, const Rc4CryptoApiInfo& info);

    // Decrypts, in place, `size` bytes that lie at `streamOffset` in the
    // workbook stream. Cheapest when the calls go forward through the stream.
    void decrypt(std::uint8_t* bytes, std::size_t size, std::size_t streamOffset);

private:
    enum class Hash : std::uint8_t { Md5, Sha1 };

    // `base` is what each block's key is hashed from, with the block number.
    Rc4BlockCipher(Hash hash, std::span<const std::uint8_t> base, unsigned keyBits);

    void startBlock(std::size_t block);
    bool verifies(std::span<const std::uint8_t> encryptedVerifier, std::span<const std::uint8_t> encryptedHash);

    Hash hash_;
    std::array<std::uint8_t, 20> base_{};
    std::size_t baseSize_ = 0;
    unsigned keyBits_;
    Rc4 rc4_;
    std::size_t block_ = 0;
    std::size_t position_ = 0;  // stream offset of the next key stream byte
    bool started_ = false;
    std::array<std::uint8_t, kBlockSize> scratch_{};
};

}  // namespace sorvanek::xls
