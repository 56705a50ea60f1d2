/*
 * Shortens the SHA-256 by asking nettle for just as many bytes as the digest array holds.
 */
#include "index/text_digest.h"

#include <nettle/sha2.h>

namespace sorvanek::index {

TextDigest digestOf(std::string_view text) {
    sha256_ctx context;
    sha256_init(&context);
    sha256_update(&context, text.size(), reinterpret_cast<const std::uint8_t*>(text.data()));
    TextDigest digest;
    sha256_digest(&context, digest.bytes.size(), digest.bytes.data());
    return digest;
}

}  // namespace sorvanek::index
