#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>

namespace sorvanek::xls {

// The hashes and the stream cipher that encrypted workbooks use: nettle's on
// POSIX systems (crypto_primitives_posix.cpp); on Windows the system's
// hashes (CNG) and an RC4 of our own (crypto_primitives_windows.cpp).
// Nothing else here knows which.

using Md5Digest = std::array<std::uint8_t, 16>;
using Sha1Digest = std::array<std::uint8_t, 20>;

// The digest of the parts, one after the other.
Md5Digest md5(std::initializer_list<std::span<const std::uint8_t>> parts);
Sha1Digest sha1(std::initializer_list<std::span<const std::uint8_t>> parts);

class Rc4 {
public:
    static constexpr std::size_t kMaxKeySize = 256;

    Rc4();
    Rc4(Rc4&&) noexcept;
    Rc4& operator=(Rc4&&) noexcept;
    ~Rc4();

    // Starts the key stream anew; `key` holds 1 to kMaxKeySize bytes.
    void setKey(std::span<const std::uint8_t> key);
    // XORs the next `size` bytes of the key stream into `bytes`.
    void crypt(std::uint8_t* bytes, std::size_t size);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace sorvanek::xls
