#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

namespace sorvanek::index {

// What tells one stored text from another without its bytes: the first 16
// bytes of its SHA-256. A writer of workbooks cannot make two texts share
// one (as it could with a checksum), so the index takes texts of one digest
// for one text.
struct TextDigest {
    std::array<std::uint8_t, 16> bytes{};
    friend bool operator==(const TextDigest&, const TextDigest&) = default;

    // The digest is uniform already: its first word is as good a hash as any.
    template <typename H>
    friend H AbslHashValue(H state, const TextDigest& digest) {
        std::uint64_t word = 0;
        std::memcpy(&word, digest.bytes.data(), sizeof word);
        return H::combine(std::move(state), word);
    }
};

TextDigest digestOf(std::string_view text);

}  // namespace sorvanek::index
