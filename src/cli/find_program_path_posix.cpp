/*
 * Reads the /proc/self/exe link into a buffer that doubles while the answer may be cut, and falls
 * back to the bare command name.
 */
#include "find_program_path.h"

#include <unistd.h>

#include <vector>

namespace sorvanek::app {

std::string programPath() {
    std::vector<char> buffer(4096);
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t size = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (size < 0) break;
        // readlink cuts silently and adds no NUL, so a result filling the buffer may be
        // incomplete; only a shorter one is taken.
        if (static_cast<std::size_t>(size) < buffer.size()) return std::string(buffer.data(), static_cast<std::size_t>(size));
        buffer.resize(buffer.size() * 2);
    }
    return "sorvanek-find";
}

}  // namespace sorvanek::app
