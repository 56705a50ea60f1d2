#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "xls/filepass_record.h"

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

    Rc4BlockCipher(Rc4BlockCipher&&) noexcept;
    Rc4BlockCipher& operator=(Rc4BlockCipher&&) noexcept;
    ~Rc4BlockCipher();

    // Decrypts, in place, `size` bytes that lie at `streamOffset` in the
    // workbook stream. Cheapest when the calls go forward through the stream.
    void decrypt(std::uint8_t* bytes, std::size_t size, std::size_t streamOffset);

private:
    enum class Hash : std::uint8_t { Md5, Sha1 };
    struct KeyStream;

    // `base` is what each block's key is hashed from, with the block number.
    Rc4BlockCipher(Hash hash, std::array<std::uint8_t, 20> base, std::size_t baseSize, unsigned keyBits);

    void startBlock(std::size_t block);
    bool verifies(std::span<const std::uint8_t> encryptedVerifier, std::span<const std::uint8_t> encryptedHash);

    Hash hash_;
    std::array<std::uint8_t, 20> base_;
    std::size_t baseSize_;
    unsigned keyBits_;
    std::unique_ptr<KeyStream> stream_;
};

}  // namespace sorvanek::xls
