/*
 * Turns a password and the salt into a base value, checks it against the stored verifier, then
 * decrypts workbook bytes in place with RC4. Both forPassword overloads build a cipher and return
 * it only if verifies() accepts it. decrypt() and verifies() share one KeyStream, which
 * startBlock() rekeys from the base and a block number. RC4 runs forward only, so the KeyStream
 * tracks its offset and going back means rekeying.
 */
#include "xls/rc4_block_cipher.h"

#include <nettle/arcfour.h>
#include <nettle/md5.h>
#include <nettle/sha1.h>

#include <algorithm>
#include <vector>

namespace sorvanek::xls {

namespace {

// RC4 encryption hashes only the first 40 bits of what it derives.
constexpr std::size_t kTruncatedSize = 5;
constexpr std::size_t kMaxKeySize = 16;
constexpr std::size_t kVerifierSize = 16;

// Low byte first whatever the host's byte order, as the hashes run over these bytes: u"A" gives 41
// 00.
std::vector<std::uint8_t> utf16le(std::u16string_view text) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() * 2);
    for (const char16_t unit : text) {
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return bytes;
}

// The block number as it enters the key hash: 258 gives 02 01 00 00.
std::array<std::uint8_t, 4> littleEndian32(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

struct Md5 {
    md5_ctx context;
    Md5() { md5_init(&context); }
    Md5& add(std::span<const std::uint8_t> bytes) {
        md5_update(&context, bytes.size(), bytes.data());
        return *this;
    }
    std::array<std::uint8_t, MD5_DIGEST_SIZE> digest() {
        std::array<std::uint8_t, MD5_DIGEST_SIZE> out{};
        md5_digest(&context, out.size(), out.data());
        return out;
    }
};

struct Sha1 {
    sha1_ctx context;
    Sha1() { sha1_init(&context); }
    Sha1& add(std::span<const std::uint8_t> bytes) {
        sha1_update(&context, bytes.size(), bytes.data());
        return *this;
    }
    std::array<std::uint8_t, SHA1_DIGEST_SIZE> digest() {
        std::array<std::uint8_t, SHA1_DIGEST_SIZE> out{};
        sha1_digest(&context, out.size(), out.data());
        return out;
    }
};

}  // namespace

struct Rc4BlockCipher::KeyStream {
    // Defined here so that the header needs no nettle types. The RC4 state matches `block` and
    // `position` only while `started` is true.
    arcfour_ctx rc4;
    std::size_t block = 0;
    std::size_t position = 0;  // stream offset of the next key stream byte
    bool started = false;
    // Takes the output of skipped key stream bytes; its contents are never used. One block is
    // enough, since a skip stays within a block.
    std::array<std::uint8_t, kBlockSize> scratch{};
};

// `base` has room for a whole SHA-1 digest; `baseSize` says how much of it is hashed, 5 bytes for
// MD5 and 20 for SHA-1.
Rc4BlockCipher::Rc4BlockCipher(Hash hash, std::array<std::uint8_t, 20> base, std::size_t baseSize,
                               unsigned keyBits)
    : hash_(hash), base_(base), baseSize_(baseSize), keyBits_(keyBits), stream_(std::make_unique<KeyStream>()) {}

// The moves and the destructor are defaulted here because unique_ptr needs the complete KeyStream
// to delete it. A moved-from cipher has no KeyStream and must not decrypt.
Rc4BlockCipher::Rc4BlockCipher(Rc4BlockCipher&&) noexcept = default;
Rc4BlockCipher& Rc4BlockCipher::operator=(Rc4BlockCipher&&) noexcept = default;
Rc4BlockCipher::~Rc4BlockCipher() = default;

std::optional<Rc4BlockCipher> Rc4BlockCipher::forPassword(std::u16string_view password, const Rc4Info& info) {
    const auto passwordHash = Md5().add(utf16le(password)).digest();
    Md5 intermediate;
    // One running MD5 takes the 5 hash bytes and the salt 16 times over; it is not a digest of
    // digests.
    for (int i = 0; i < 16; ++i)
        intermediate.add(std::span(passwordHash).first(kTruncatedSize)).add(info.salt);
    const auto hashed = intermediate.digest();

    std::array<std::uint8_t, 20> base{};
    std::copy_n(hashed.begin(), kTruncatedSize, base.begin());
    // The MD5 branch of startBlock() always makes a 16-byte key and doesn't read the 128 given
    // here.
    Rc4BlockCipher cipher(Hash::Md5, base, kTruncatedSize, 128);
    if (!cipher.verifies(info.encryptedVerifier, info.encryptedVerifierHash)) return std::nullopt;
    return cipher;
}

std::optional<Rc4BlockCipher> Rc4BlockCipher::forPassword(std::u16string_view password,
                                                          const Rc4CryptoApiInfo& info) {
    // The salt goes in before the password, and the whole digest is kept as the base.
    const auto hashed = Sha1().add(info.salt).add(utf16le(password)).digest();
    Rc4BlockCipher cipher(Hash::Sha1, hashed, hashed.size(), info.keyBits);
    if (!cipher.verifies(info.encryptedVerifier, info.encryptedVerifierHash)) return std::nullopt;
    return cipher;
}

void Rc4BlockCipher::startBlock(std::size_t block) {
    const auto number = littleEndian32(static_cast<std::uint32_t>(block));
    const std::span<const std::uint8_t> base(base_.data(), baseSize_);
    std::array<std::uint8_t, kMaxKeySize> key{};
    std::size_t keySize = kMaxKeySize;
    if (hash_ == Hash::Md5) {
        const auto digest = Md5().add(base).add(number).digest();
        std::copy_n(digest.begin(), kMaxKeySize, key.begin());
    } else {
        // A 40-bit key is used as a 128-bit one whose last 88 bits are 0;
        // longer keys are used at their own length.
        const auto digest = Sha1().add(base).add(number).digest();
        // 128 bits take 16 of the digest's 20 bytes. 40 bits take 5, and the zeros `key` began
        // with fill the rest.
        const std::size_t bytes = keyBits_ / 8;
        std::copy_n(digest.begin(), bytes, key.begin());
        if (keyBits_ != 40) keySize = bytes;
    }
    arcfour_set_key(&stream_->rc4, keySize, key.data());
    stream_->block = block;
    // A fresh key stream stands at the start of its block, so block 3 begins at offset 3072.
    stream_->position = block * kBlockSize;
    stream_->started = true;
}

bool Rc4BlockCipher::verifies(std::span<const std::uint8_t> encryptedVerifier,
                              std::span<const std::uint8_t> encryptedHash) {
    startBlock(0);
    std::array<std::uint8_t, kVerifierSize> verifier{};
    std::array<std::uint8_t, SHA1_DIGEST_SIZE> hash{};
    std::copy_n(encryptedVerifier.begin(), verifier.size(), verifier.begin());
    // The stored hash may differ in length from the digest; the copy is bounded here, and the size
    // comparison below then rejects a mismatch.
    const std::size_t hashSize = std::min(encryptedHash.size(), hash.size());
    std::copy_n(encryptedHash.begin(), hashSize, hash.begin());
    // The verifier and its hash are one run of the key stream.
    arcfour_crypt(&stream_->rc4, verifier.size(), verifier.data(), verifier.data());
    arcfour_crypt(&stream_->rc4, hashSize, hash.data(), hash.data());
    // The check has used up the start of block 0's key stream, so decrypt() has to key that block
    // anew.
    stream_->started = false;

    if (hash_ == Hash::Md5) {
        const auto expected = Md5().add(verifier).digest();
        return hashSize == expected.size() && std::equal(expected.begin(), expected.end(), hash.begin());
    }
    const auto expected = Sha1().add(verifier).digest();
    return hashSize == expected.size() && std::equal(expected.begin(), expected.end(), hash.begin());
}

void Rc4BlockCipher::decrypt(std::uint8_t* bytes, std::size_t size, std::size_t streamOffset) {
    KeyStream& stream = *stream_;
    while (size > 0) {
        const std::size_t block = streamOffset / kBlockSize;
        // Rekeys for another block or a step backwards; a forward step within the block keeps the
        // running state.
        if (!stream.started || block != stream.block || streamOffset < stream.position) startBlock(block);
        // Key stream bytes of clear bytes before this point are spent unused.
        const std::size_t skipped = streamOffset - stream.position;
        arcfour_crypt(&stream.rc4, skipped, stream.scratch.data(), stream.scratch.data());
        // Stops at the block's end, where the key changes: 3000 bytes at offset 1000 go in runs of
        // 24, 1024, 1024 and 928.
        const std::size_t run = std::min(size, (block + 1) * kBlockSize - streamOffset);
        arcfour_crypt(&stream.rc4, run, bytes, bytes);
        stream.position = streamOffset + run;
        streamOffset += run;
        bytes += run;
        size -= run;
    }
}

}  // namespace sorvanek::xls
