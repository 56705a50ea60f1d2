#pragma once

#include <optional>
#include <string>

namespace sorvanek::testing {

// A PostgreSQL server of the test program's own: made with initdb in a
// temporary directory, started with pg_ctl on a Unix socket there (no TCP
// port), stopped and removed when the program ends. Started on first use.
// As root (CI) the server runs as the user "nobody", since initdb refuses
// root.
class PostgresqlServer {
public:
    // The running server, or nothing (and why, in `why`) when none can be
    // had here: no server programs installed.
    static PostgresqlServer* shared(std::string& why);

    // A connection URI to a new, empty database of its own.
    std::optional<std::string> newDatabase();

    // What psql prints for `sql` in the database `uri` (unaligned, tuples
    // only), or nothing when it fails.
    std::optional<std::string> psql(const std::string& uri, const std::string& sql);

    ~PostgresqlServer();

private:
    PostgresqlServer() = default;
    bool start(std::string& why);

    std::string bin_;
    std::string directory_;
    bool running_ = false;
    int databases_ = 0;
};

}  // namespace sorvanek::testing
