#include <windows.h>

#include <bcrypt.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <utility>

#include "xls/decryption/crypto_primitives.h"

namespace sorvanek::xls {

namespace {

// The system's hash providers, opened once for the process: opening one
// costs far more than hashing the few bytes of a block key.
BCRYPT_ALG_HANDLE provider(LPCWSTR algorithm) {
    BCRYPT_ALG_HANDLE handle = nullptr;
    if (BCryptOpenAlgorithmProvider(&handle, algorithm, nullptr, 0) != 0) return nullptr;
    return handle;
}

BCRYPT_ALG_HANDLE md5Provider() {
    static const BCRYPT_ALG_HANDLE handle = provider(BCRYPT_MD5_ALGORITHM);
    return handle;
}

BCRYPT_ALG_HANDLE sha1Provider() {
    static const BCRYPT_ALG_HANDLE handle = provider(BCRYPT_SHA1_ALGORITHM);
    return handle;
}

// The digest of the parts; all zero bytes when the system cannot hash, which
// then verifies no password, so the workbook counts as encrypted.
template <typename Digest>
Digest hashParts(BCRYPT_ALG_HANDLE algorithm, std::initializer_list<std::span<const std::uint8_t>> parts) {
    Digest digest{};
    BCRYPT_HASH_HANDLE hash = nullptr;
    if (algorithm == nullptr || BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0) != 0) return digest;
    bool hashed = true;
    for (const auto part : parts) {
        // BCryptHashData takes a 32-bit count and a non-const pointer that it
        // only reads from.
        std::span<const std::uint8_t> rest = part;
        while (hashed && !rest.empty()) {
            const auto count = static_cast<ULONG>(std::min<std::size_t>(rest.size(), ULONG{1} << 30));
            hashed = BCryptHashData(hash, const_cast<PUCHAR>(rest.data()), count, 0) == 0;
            rest = rest.subspan(count);
        }
    }
    if (!hashed || BCryptFinishHash(hash, digest.data(), static_cast<ULONG>(digest.size()), 0) != 0) digest = {};
    BCryptDestroyHash(hash);
    return digest;
}

}  // namespace

Md5Digest md5(std::initializer_list<std::span<const std::uint8_t>> parts) {
    return hashParts<Md5Digest>(md5Provider(), parts);
}

Sha1Digest sha1(std::initializer_list<std::span<const std::uint8_t>> parts) {
    return hashParts<Sha1Digest>(sha1Provider(), parts);
}

// RC4 is our own here: the system's (CNG) has it, wine's has not, and the
// cipher is a few lines.
struct Rc4::State {
    std::array<std::uint8_t, 256> permutation{};
    std::uint8_t i = 0;
    std::uint8_t j = 0;
};

Rc4::Rc4() : state_(std::make_unique<State>()) {}
Rc4::Rc4(Rc4&&) noexcept = default;
Rc4& Rc4::operator=(Rc4&&) noexcept = default;
Rc4::~Rc4() = default;

void Rc4::setKey(std::span<const std::uint8_t> key) {
    State& s = *state_;
    std::iota(s.permutation.begin(), s.permutation.end(), std::uint8_t{0});
    s.i = 0;
    s.j = 0;
    if (key.empty()) return;
    std::uint8_t j = 0;
    for (std::size_t i = 0; i < s.permutation.size(); ++i) {
        j = static_cast<std::uint8_t>(j + s.permutation[i] + key[i % key.size()]);
        std::swap(s.permutation[i], s.permutation[j]);
    }
}

void Rc4::crypt(std::uint8_t* bytes, std::size_t size) {
    State& s = *state_;
    for (std::size_t k = 0; k < size; ++k) {
        s.i = static_cast<std::uint8_t>(s.i + 1);
        s.j = static_cast<std::uint8_t>(s.j + s.permutation[s.i]);
        std::swap(s.permutation[s.i], s.permutation[s.j]);
        bytes[k] ^= s.permutation[static_cast<std::uint8_t>(s.permutation[s.i] + s.permutation[s.j])];
    }
}

}  // namespace sorvanek::xls
