#pragma once

#include <absl/container/flat_hash_map.h>
#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <thread>

#include "index/index_error.h"
#include "index/text_digest.h"

namespace sorvanek::index {

using TextIds = absl::flat_hash_map<TextDigest, std::int64_t>;

// Reads the digest of every text an SQLite index holds, with its id, on a
// thread and a connection of its own: an update run starts it as it opens
// the index, and the tree is walked meanwhile.
class TextDigestLoader {
public:
    explicit TextDigestLoader(std::string path);
    ~TextDigestLoader();  // waits for the thread
    TextDigestLoader(const TextDigestLoader&) = delete;
    TextDigestLoader& operator=(const TextDigestLoader&) = delete;

    // Waits for the reading; the texts as they were when it began.
    IndexStatus take(TextIds& out);

private:
    void load(const std::string& path);

    TextIds ids_;
    IndexStatus failure_;
    std::thread thread_;
};

// The same, on the caller's connection.
IndexStatus loadTextDigests(sqlite3* db, TextIds& out);

}  // namespace sorvanek::index
