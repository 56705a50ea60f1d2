/*
 * Feeds MD5, SHA-1 and RC4 to nettle, keeping its context types out of the header.
 */
#include <nettle/arcfour.h>
#include <nettle/md5.h>
#include <nettle/sha1.h>

#include "xls/decryption/crypto_primitives.h"

namespace sorvanek::xls {

// A mismatch with nettle's sizes stops the build here instead of cutting a digest short at run
// time.
static_assert(MD5_DIGEST_SIZE == std::tuple_size_v<Md5Digest>);
static_assert(SHA1_DIGEST_SIZE == std::tuple_size_v<Sha1Digest>);
static_assert(ARCFOUR_MAX_KEY_SIZE == Rc4::kMaxKeySize);

Md5Digest md5(std::initializer_list<std::span<const std::uint8_t>> parts) {
    md5_ctx context;
    md5_init(&context);
    for (const auto part : parts) md5_update(&context, part.size(), part.data());
    Md5Digest digest{};
    md5_digest(&context, digest.size(), digest.data());
    return digest;
}

Sha1Digest sha1(std::initializer_list<std::span<const std::uint8_t>> parts) {
    sha1_ctx context;
    sha1_init(&context);
    for (const auto part : parts) sha1_update(&context, part.size(), part.data());
    Sha1Digest digest{};
    sha1_digest(&context, digest.size(), digest.data());
    return digest;
}

struct Rc4::State {
    arcfour_ctx context;
};

// Moving hands over the state and leaves the source with a null pointer, so a moved-from Rc4 must
// be assigned to before setKey or crypt is called.
Rc4::Rc4() : state_(std::make_unique<State>()) {}
Rc4::Rc4(Rc4&&) noexcept = default;
Rc4& Rc4::operator=(Rc4&&) noexcept = default;
Rc4::~Rc4() = default;

void Rc4::setKey(std::span<const std::uint8_t> key) { arcfour_set_key(&state_->context, key.size(), key.data()); }

// Encrypts in place. The context keeps its position, so two calls of 16 bytes give the same result
// as one of 32.
void Rc4::crypt(std::uint8_t* bytes, std::size_t size) { arcfour_crypt(&state_->context, size, bytes, bytes); }

}  // namespace sorvanek::xls
