/*
 * Derives RC4 keys from a password and decrypts a workbook stream with them, block by block. Each
 * forPassword overload hashes the password and salt into a base, builds a cipher on it and returns
 * it only if the record's verifier checks out. decrypt then maps stream offsets to blocks, and
 * startBlock hashes the base with the block number into a fresh key. The cipher remembers where it
 * stands in the key stream, so decrypt changes its state and forward calls avoid keying again.
 */
#include "xls/decryption/rc4_block_cipher.h"

#include <algorithm>
#include <vector>

namespace sorvanek::xls {

namespace {

// RC4 encryption hashes only the first 40 bits of what it derives.
constexpr std::size_t kTruncatedSize = 5;
constexpr std::size_t kSaltRepeats = 16;
constexpr std::size_t kKeySize = 16;
constexpr std::size_t kVerifierSize = 16;

// Splits each unit by shifts, so the hashed bytes are the same whatever the machine's byte order.
// No terminator is added.
std::vector<std::uint8_t> utf16le(std::u16string_view text) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() * 2);
    for (const char16_t unit : text) {
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return bytes;
}

std::array<std::uint8_t, 4> littleEndian32(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

}  // namespace

// The base is copied, as the digest it comes from is a local of the caller, and is limited to the
// 20 bytes that base_ holds.
Rc4BlockCipher::Rc4BlockCipher(Hash hash, std::span<const std::uint8_t> base, unsigned keyBits)
    : hash_(hash), baseSize_(std::min(base.size(), base_.size())), keyBits_(keyBits) {
    std::copy_n(base.begin(), baseSize_, base_.begin());
}

// Hashes 16 repeats of 5 digest bytes and the 16-byte salt, 336 bytes in all, and keeps 5 bytes of
// the result as the base. The 128 passed on has no effect, since startBlock reads keyBits_ only
// for SHA-1.
std::optional<Rc4BlockCipher> Rc4BlockCipher::forPassword(std::u16string_view password, const Rc4Info& info) {
    const Md5Digest passwordHash = md5({utf16le(password)});
    std::vector<std::uint8_t> repeated;
    repeated.reserve(kSaltRepeats * (kTruncatedSize + info.salt.size()));
    for (std::size_t i = 0; i < kSaltRepeats; ++i) {
        repeated.insert(repeated.end(), passwordHash.begin(), passwordHash.begin() + kTruncatedSize);
        repeated.insert(repeated.end(), info.salt.begin(), info.salt.end());
    }
    const Md5Digest hashed = md5({repeated});
    Rc4BlockCipher cipher(Hash::Md5, std::span(hashed).first(kTruncatedSize), 128);
    if (!cipher.verifies(info.encryptedVerifier, info.encryptedVerifierHash)) return std::nullopt;
    return cipher;
}

std::optional<Rc4BlockCipher> Rc4BlockCipher::forPassword(std::u16string_view password,
                                                          const Rc4CryptoApiInfo& info) {
    // The salt goes before the password, and all 20 digest bytes become the base.
    const Sha1Digest hashed = sha1({info.salt, utf16le(password)});
    Rc4BlockCipher cipher(Hash::Sha1, hashed, info.keyBits);
    if (!cipher.verifies(info.encryptedVerifier, info.encryptedVerifierHash)) return std::nullopt;
    return cipher;
}

// Leaves the key stream at the block's first byte, with position_ to match: block 2 starts at
// offset 2048. With SHA-1, 56 bits give a 7-byte key, while 40 bits give 5 digest bytes and 11
// zeros.
void Rc4BlockCipher::startBlock(std::size_t block) {
    const auto number = littleEndian32(static_cast<std::uint32_t>(block));
    const std::span<const std::uint8_t> base(base_.data(), baseSize_);
    std::array<std::uint8_t, kKeySize> key{};
    std::size_t keySize = kKeySize;
    if (hash_ == Hash::Md5) {
        const Md5Digest digest = md5({base, number});
        std::copy_n(digest.begin(), kKeySize, key.begin());
    } else {
        // A 40-bit key is used as a 128-bit one whose last 88 bits are 0;
        // longer keys are used at their own length.
        const Sha1Digest digest = sha1({base, number});
        const std::size_t bytes = keyBits_ / 8;
        std::copy_n(digest.begin(), bytes, key.begin());
        if (keyBits_ != 40) keySize = bytes;
    }
    rc4_.setKey(std::span(key).first(keySize));
    block_ = block;
    position_ = block * kBlockSize;
    started_ = true;
}

bool Rc4BlockCipher::verifies(std::span<const std::uint8_t> encryptedVerifier,
                              std::span<const std::uint8_t> encryptedHash) {
    std::array<std::uint8_t, kVerifierSize> verifier{};
    std::array<std::uint8_t, std::tuple_size_v<Sha1Digest>> hash{};
    if (encryptedVerifier.size() != verifier.size() || encryptedHash.size() > hash.size()) return false;
    std::copy(encryptedVerifier.begin(), encryptedVerifier.end(), verifier.begin());
    std::copy(encryptedHash.begin(), encryptedHash.end(), hash.begin());
    // The verifier and its hash are one run of block 0's key stream.
    startBlock(0);
    rc4_.crypt(verifier.data(), verifier.size());
    rc4_.crypt(hash.data(), encryptedHash.size());
    // The check has used up 32 or 36 bytes of block 0's key stream while position_ still says 0.
    // Clearing the flag makes the first decrypt key the block again; without it, data in block 0
    // would come out wrong.
    started_ = false;

    if (hash_ == Hash::Md5) {
        const Md5Digest expected = md5({verifier});
        return encryptedHash.size() == expected.size() && std::equal(expected.begin(), expected.end(), hash.begin());
    }
    const Sha1Digest expected = sha1({verifier});
    return encryptedHash.size() == expected.size() && std::equal(expected.begin(), expected.end(), hash.begin());
}

// Works in runs that end at block borders: 100 bytes at offset 1000 become 24 bytes in block 0 and
// 76 in block 1, each under its own key.
void Rc4BlockCipher::decrypt(std::uint8_t* bytes, std::size_t size, std::size_t streamOffset) {
    while (size > 0) {
        const std::size_t block = streamOffset / kBlockSize;
        // RC4 cannot run backwards, so an offset before position_ restarts the block as well.
        // Afterwards the gap to skip lies within one block and fits scratch_.
        if (!started_ || block != block_ || streamOffset < position_) startBlock(block);
        // Key stream bytes of clear bytes before this point are spent unused.
        rc4_.crypt(scratch_.data(), streamOffset - position_);
        const std::size_t run = std::min(size, (block + 1) * kBlockSize - streamOffset);
        rc4_.crypt(bytes, run);
        position_ = streamOffset + run;
        streamOffset += run;
        bytes += run;
        size -= run;
    }
}

}  // namespace sorvanek::xls
