#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace sorvanek::index {

// Why an index cannot be used or written.
struct IndexError {
    enum class Kind : std::uint8_t {
        CannotOpen,  // no such index file, a server that cannot be reached or refuses the connection
        NotIndex,    // a file or database that is no index of this program's, or a damaged one
        Failed,      // a statement the database refused while the index was read or written
    };
    Kind kind = Kind::Failed;
    std::string context;  // the database's own words, with what was being done

    std::string message() const;
};

// Nothing when the step went well.
using IndexStatus = std::optional<IndexError>;

}  // namespace sorvanek::index
