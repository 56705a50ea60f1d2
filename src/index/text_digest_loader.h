#pragma once

#include <absl/container/flat_hash_map.h>
#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "index/index_error.h"
#include "index/text_digest.h"

namespace sorvanek::index {

// The id of each stored text by its digest, in parts by the digest's first
// byte, so that several threads can fill it at once.
class TextIds {
public:
    std::optional<std::int64_t> find(const TextDigest& digest) const;
    void emplace(const TextDigest& digest, std::int64_t id) { partOf(digest).emplace(digest, id); }
    void erase(const TextDigest& digest) { partOf(digest).erase(digest); }
    void clear();

private:
    friend class TextDigestLoader;
    static constexpr std::size_t kParts = 16;
    using Part = absl::flat_hash_map<TextDigest, std::int64_t>;
    static std::size_t partNumber(const TextDigest& digest) { return digest.bytes[0] % kParts; }
    Part& partOf(const TextDigest& digest) { return parts_[partNumber(digest)]; }

    std::array<Part, kParts> parts_;
};

// Reads the digest of every text an SQLite index holds, with its id, on
// threads and connections of its own: an update run starts it as it opens
// the index, and the tree is walked meanwhile. Each thread reads and digests
// a range of ids, then fills parts of the map from what all of them read.
class TextDigestLoader {
public:
    TextDigestLoader(std::string path, std::int64_t lastId, unsigned threads);
    ~TextDigestLoader();  // waits for the threads
    TextDigestLoader(const TextDigestLoader&) = delete;
    TextDigestLoader& operator=(const TextDigestLoader&) = delete;

    // Waits for the reading; the texts as they were when it began.
    IndexStatus take(TextIds& out);

private:
    using Read = std::vector<std::pair<TextDigest, std::int64_t>>;
    void readRange(std::size_t part, std::int64_t after, std::int64_t upTo);
    void fill(std::size_t part);

    const std::string path_;
    std::vector<Read> read_;
    std::vector<IndexStatus> failures_;
    TextIds ids_;
    std::vector<std::thread> threads_;
};

// The same, on the caller's connection and thread.
IndexStatus loadTextDigests(sqlite3* db, TextIds& out);

}  // namespace sorvanek::index
