#include "index/postgresql_index_store.h"

#include <libpq-fe.h>

#include <string_view>
#include <unordered_map>
#include <utility>

#include "index/index_schema.h"
#include "index/postgresql_connection.h"

namespace sorvanek::index {

namespace {

// The tables, as in SQLite but for the server's ways: a text (and a sheet
// name) stored once as its bytes, unique by its digest (a btree holds no
// long text), its folded form under pg_trgm's trigram index; cells by
// number. Made in one transaction with the extension.
constexpr std::string_view kSchema = R"sql(
CREATE EXTENSION IF NOT EXISTS pg_trgm;
CREATE TABLE sorvanek_index(format integer NOT NULL);
CREATE TABLE roots(id bigserial PRIMARY KEY, path bytea NOT NULL UNIQUE);
CREATE TABLE workbooks(
  id bigserial PRIMARY KEY, root bigint NOT NULL, walk bigint NOT NULL,
  path bytea NOT NULL UNIQUE, directory bytea NOT NULL,
  volume bigint NOT NULL, inode bigint NOT NULL, size bigint NOT NULL, modified bigint NOT NULL,
  outcome smallint NOT NULL, reason text NOT NULL, partial boolean NOT NULL);
CREATE INDEX workbooks_by_root ON workbooks(root, walk);
CREATE TABLE texts(id bigserial PRIMARY KEY, text bytea NOT NULL, folded text NOT NULL);
CREATE UNIQUE INDEX texts_by_digest ON texts((md5(text)));
CREATE TABLE cells(
  workbook bigint NOT NULL, place integer NOT NULL, sheet bigint NOT NULL,
  "row" integer NOT NULL, col integer NOT NULL, text bigint NOT NULL,
  PRIMARY KEY(workbook, place));
CREATE TABLE directory_faults(root bigint NOT NULL, path bytea NOT NULL, reason text NOT NULL);
)sql";

// The few workbooks not read whole, which a query names whether they match
// or not.
constexpr std::string_view kFaultedIndex = "CREATE INDEX workbooks_faulted ON workbooks(root, walk) WHERE outcome <> 0";

// What a query finds texts and cells by, which a load of many workbooks
// builds once at its end (deferIndexes).
constexpr std::string_view kLoadIndexes =
    "CREATE INDEX IF NOT EXISTS texts_by_trigram ON texts USING gin (folded gin_trgm_ops);"
    "CREATE INDEX IF NOT EXISTS cells_by_text ON cells(text)";

// The folded form as the server can hold it: text without NUL and in valid
// UTF-8. What is dropped is dropped from keyword and text alike, so a text
// that holds the keyword still holds it after; the search's own comparison
// then confirms each.
std::string storable(std::string_view folded) {
    std::string out;
    out.reserve(folded.size());
    for (std::size_t at = 0; at < folded.size();) {
        const auto byte = static_cast<unsigned char>(folded[at]);
        std::size_t length = byte < 0x80 ? 1 : byte >= 0xF0 && byte < 0xF5 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC2 && byte < 0xE0 ? 2 : 0;
        if (length == 0 || at + length > folded.size()) {
            ++at;
            continue;
        }
        bool valid = true;
        for (std::size_t i = 1; i < length; ++i) valid = valid && (static_cast<unsigned char>(folded[at + i]) & 0xC0) == 0x80;
        if (!valid) {
            ++at;
            continue;
        }
        if (!(length == 1 && byte == 0)) out.append(folded.substr(at, length));
        at += length;
    }
    return out;
}

// A field of COPY's text form: bytes as a bytea's hex, text escaped.
void appendCopyBytes(std::string_view bytes, std::string& out) {
    constexpr char kDigits[] = "0123456789abcdef";
    out += "\\\\x";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        out.push_back(kDigits[byte >> 4]);
        out.push_back(kDigits[byte & 15]);
    }
}

void appendCopyText(std::string_view text, std::string& out) {
    for (const char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default: out.push_back(c); break;
        }
    }
}

// A LIKE pattern that holds `text` anywhere, its wildcards escaped.
std::string containing(std::string_view text) {
    std::string pattern = "%";
    for (const char c : text) {
        if (c == '%' || c == '_' || c == '\\') pattern.push_back('\\');
        pattern.push_back(c);
    }
    pattern.push_back('%');
    return pattern;
}

class PostgresqlIndexStore final : public IndexStore {
public:
    explicit PostgresqlIndexStore(PGconn* connection) : connection_(connection) {}
    ~PostgresqlIndexStore() override { PQfinish(connection_); }

    IndexStatus begin() override { return command("BEGIN", "begin"); }
    IndexStatus beginRead() override { return command("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY", "begin"); }
    IndexStatus commit() override { return command("COMMIT", "commit"); }
    void rollback() override {
        PgResult(PQexec(connection_, "ROLLBACK"));
        textIds_.clear();
    }

    IndexStatus roots(std::vector<IndexRoot>& out) override {
        PgParameters none;
        PgResult result;
        if (IndexStatus failure = query("SELECT id, path FROM roots ORDER BY id", none, result, "reading the roots"))
            return failure;
        for (int row = 0; row < PQntuples(result.get()); ++row) {
            out.push_back(IndexRoot{pgInteger(result.get(), row, 0), pgBytes(result.get(), row, 1)});
        }
        return std::nullopt;
    }

    IndexStatus makeRoot(const std::string& path, std::int64_t& id) override {
        PgParameters p;
        p.bytes(path);
        PgResult result;
        if (IndexStatus failure = query("INSERT INTO roots(path) VALUES($1) ON CONFLICT (path) DO UPDATE SET path = EXCLUDED.path "
                                        "RETURNING id",
                                        p, result, "adding a root")) {
            return failure;
        }
        id = pgInteger(result.get(), 0, 0);
        return std::nullopt;
    }

    IndexStatus dropRoot(std::int64_t id) override {
        PgParameters p;
        p.integer(id);
        PgResult result;
        if (IndexStatus failure = query("DELETE FROM roots WHERE id = $1", p, result, "dropping a root")) return failure;
        return query("DELETE FROM directory_faults WHERE root = $1", p, result, "dropping a root's faults");
    }

    IndexStatus workbooksUnder(const std::string& prefix, std::vector<KnownWorkbook>& out) override {
        PgParameters p;
        p.bytes(prefix);
        PgResult result;
        if (IndexStatus failure = query("SELECT id, path, volume, inode, size, modified, outcome FROM workbooks "
                                        "WHERE substring(path FROM 1 FOR length($1)) = $1",
                                        p, result, "reading the workbooks")) {
            return failure;
        }
        for (int row = 0; row < PQntuples(result.get()); ++row) {
            const PGresult* r = result.get();
            out.push_back(KnownWorkbook{pgInteger(r, row, 0), pgBytes(r, row, 1),
                                        FileStamp{static_cast<std::uint64_t>(pgInteger(r, row, 2)),
                                                  static_cast<std::uint64_t>(pgInteger(r, row, 3)),
                                                  static_cast<std::uint64_t>(pgInteger(r, row, 4)), pgInteger(r, row, 5)},
                                        static_cast<Outcome>(pgInteger(r, row, 6))});
        }
        return std::nullopt;
    }

    IndexStatus removeWorkbook(std::int64_t id) override {
        PgParameters p;
        p.integer(id);
        PgResult result;
        if (IndexStatus failure = query("DELETE FROM cells WHERE workbook = $1", p, result, "removing cells")) return failure;
        return query("DELETE FROM workbooks WHERE id = $1", p, result, "removing a workbook");
    }

    IndexStatus placeWorkbook(std::int64_t id, std::int64_t root, std::int64_t order, const std::string& path,
                              const std::string& directory) override {
        PgParameters p;
        p.integer(id);
        p.integer(root);
        p.integer(order);
        p.bytes(path);
        p.bytes(directory);
        PgResult result;
        return query("UPDATE workbooks SET root = $2, walk = $3, path = $4, directory = $5 WHERE id = $1", p, result,
                     "placing a workbook");
    }

    IndexStatus putWorkbook(std::int64_t root, std::int64_t order, const WorkbookRecord& record) override {
        PgParameters find;
        find.bytes(record.path);
        PgResult found;
        if (IndexStatus failure = query("SELECT id FROM workbooks WHERE path = $1", find, found, "finding a workbook"))
            return failure;
        if (PQntuples(found.get()) > 0) {
            if (IndexStatus failure = removeWorkbook(pgInteger(found.get(), 0, 0))) return failure;
        }
        PgParameters p;
        p.integer(root);
        p.integer(order);
        p.bytes(record.path);
        p.bytes(record.directory);
        p.integer(static_cast<std::int64_t>(record.stamp.volume));
        p.integer(static_cast<std::int64_t>(record.stamp.inode));
        p.integer(static_cast<std::int64_t>(record.stamp.size));
        p.integer(record.stamp.modified);
        p.integer(static_cast<std::int64_t>(record.outcome));
        p.text(storable(record.reason));
        p.integer(record.partial ? 1 : 0);
        PgResult added;
        if (IndexStatus failure =
                query("INSERT INTO workbooks(root, walk, path, directory, volume, inode, size, modified, outcome, reason, "
                      "partial) VALUES($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11 <> 0) RETURNING id",
                      p, added, "adding a workbook")) {
            return failure;
        }
        const std::int64_t id = pgInteger(added.get(), 0, 0);
        if (record.cells.empty()) return std::nullopt;

        std::vector<std::int64_t> sheets;
        std::vector<std::int64_t> texts;
        if (IndexStatus failure = internTexts(record, sheets, texts)) return failure;
        std::string rows;
        for (std::size_t place = 0; place < record.cells.size(); ++place) {
            const ReadCell& cell = record.cells[place];
            if (cell.sheet >= sheets.size() || cell.text >= texts.size()) {
                return IndexError{IndexError::Kind::Failed, "a cell of " + record.path + " holds no text it was read with"};
            }
            rows += std::to_string(id) + '\t' + std::to_string(place) + '\t' + std::to_string(sheets[cell.sheet]) + '\t' +
                    std::to_string(cell.row) + '\t' + std::to_string(cell.col) + '\t' + std::to_string(texts[cell.text]) +
                    '\n';
        }
        return copy("COPY cells FROM STDIN", rows, "adding cells");
    }

    // Shared by several servers: only a load that at least doubles the
    // index drops them, and each is looked for before it is made, as
    // making it waits for every writer.
    IndexStatus deferIndexes(std::size_t adding) override {
        PgParameters none;
        PgResult held;
        if (IndexStatus failure = query("SELECT count(*) FROM workbooks", none, held, "counting the workbooks")) return failure;
        if (static_cast<std::size_t>(pgInteger(held.get(), 0, 0)) > adding) return std::nullopt;
        return command("DROP INDEX IF EXISTS texts_by_trigram; DROP INDEX IF EXISTS cells_by_text", "deferring the indexes");
    }

    IndexStatus completeIndexes() override {
        PgResult missing(PQexec(connection_, "SELECT to_regclass('texts_by_trigram') IS NULL OR to_regclass('cells_by_text') IS NULL"));
        if (PQresultStatus(missing.get()) != PGRES_TUPLES_OK) return failed(missing.get(), "reading the database");
        if (PQgetvalue(missing.get(), 0, 0)[0] != 't') return std::nullopt;
        // The memory that lets the trigram index be built in one pass.
        const std::string build = "SET maintenance_work_mem = '512MB';" + std::string(kLoadIndexes) + "; RESET maintenance_work_mem";
        return command(build.c_str(), "building the indexes");
    }

    IndexStatus setDirectoryFaults(std::int64_t root, const std::vector<DirectoryFault>& faults) override {
        PgParameters p;
        p.integer(root);
        PgResult result;
        if (IndexStatus failure = query("DELETE FROM directory_faults WHERE root = $1", p, result, "dropping directory faults"))
            return failure;
        for (const DirectoryFault& fault : faults) {
            PgParameters add;
            add.integer(root);
            add.bytes(fault.path);
            add.text(storable(fault.reason));
            if (IndexStatus failure = query("INSERT INTO directory_faults VALUES($1, $2, $3)", add, result,
                                            "adding a directory fault")) {
                return failure;
            }
        }
        return std::nullopt;
    }

    // Several servers may write at once, and a text that one is about to
    // use may have no cell yet: such a sweep belongs to a quiet hour, by
    // hand (README), not to every run.
    IndexStatus dropUnusedTexts() override { return std::nullopt; }

    IndexStatus workbooksOf(std::int64_t root, std::vector<IndexedWorkbook>& out) override {
        PgParameters p;
        p.integer(root);
        const std::string sql = "SELECT " + std::string(kQueriedColumns) + " FROM workbooks WHERE root = $1 ORDER BY walk";
        return readWorkbooks(sql.c_str(), p, root, out);
    }

    // Each part by an index of its own: the listed ones by their ids, the
    // faulted ones by theirs (where an index made before it has none, by the
    // root's).
    IndexStatus workbooksAmong(std::int64_t root, const std::vector<std::int64_t>& ids,
                               std::vector<IndexedWorkbook>& out) override {
        PgParameters p;
        p.integer(root);
        p.integers(ids);
        const std::string columns(kQueriedColumns);
        const std::string sql = "SELECT " + columns + " FROM workbooks WHERE id = ANY($2) AND root = $1 "
                                "UNION ALL SELECT " + columns + " FROM workbooks "
                                "WHERE root = $1 AND outcome <> 0 AND NOT id = ANY($2) ORDER BY 2";
        return readWorkbooks(sql.c_str(), p, root, out);
    }

    IndexStatus directoryFaults(std::int64_t root, std::vector<DirectoryFault>& out) override {
        PgParameters p;
        p.integer(root);
        PgResult result;
        if (IndexStatus failure = query("SELECT path, reason FROM directory_faults WHERE root = $1 ORDER BY ctid", p,
                                        result, "reading the directory faults")) {
            return failure;
        }
        for (int row = 0; row < PQntuples(result.get()); ++row) {
            out.push_back(DirectoryFault{pgBytes(result.get(), row, 0), PQgetvalue(result.get(), row, 1)});
        }
        return std::nullopt;
    }

    // pg_trgm's index answers the LIKE for three characters or more; the
    // server goes through the texts for a shorter one.
    IndexStatus textsContaining(const std::string& folded,
                                const std::function<void(std::int64_t, std::string_view)>& take) override {
        PgParameters p;
        p.text(containing(storable(folded)));
        PgResult result;
        if (IndexStatus failure = query("SELECT id, text FROM texts WHERE folded LIKE $1", p, result, "looking up the texts"))
            return failure;
        for (int row = 0; row < PQntuples(result.get()); ++row) {
            take(pgInteger(result.get(), row, 0), pgBytes(result.get(), row, 1));
        }
        return std::nullopt;
    }

    IndexStatus cellsWithTexts(const std::vector<std::int64_t>& ids, bool firstOnly, const CellVisitor& visit) override {
        PgParameters p;
        p.integers(ids);
        if (!firstOnly) {
            return visitCells("SELECT c.workbook, c.place, s.text, c.\"row\", c.col, t.text FROM cells c "
                              "JOIN texts t ON t.id = c.text JOIN texts s ON s.id = c.sheet "
                              "WHERE c.text = ANY($1)",
                              p, visit);
        }
        PgParameters none;
        PgResult counted;
        if (IndexStatus failure = query("SELECT count(*) FROM workbooks", none, counted, "counting the workbooks")) {
            return failure;
        }
        // Texts more than the workbooks (a keyword of a character or two):
        // each workbook's cells in their order up to the first that holds
        // one, rather than every cell of every text, then the first of each.
        if (static_cast<std::int64_t>(ids.size()) > pgInteger(counted.get(), 0, 0)) {
            return visitCells("SELECT c.workbook, c.place, s.text, c.\"row\", c.col, t.text FROM workbooks w "
                              "CROSS JOIN LATERAL (SELECT * FROM cells WHERE workbook = w.id AND text = ANY($1) "
                              "ORDER BY place LIMIT 1) c "
                              "JOIN texts t ON t.id = c.text JOIN texts s ON s.id = c.sheet",
                              p, visit);
        }
        // The first of each workbook picked before the texts are joined.
        return visitCells("SELECT c.workbook, c.place, s.text, c.\"row\", c.col, t.text FROM "
                          "(SELECT DISTINCT ON (workbook) * FROM cells WHERE text = ANY($1) "
                          "ORDER BY workbook, place) c "
                          "JOIN texts t ON t.id = c.text JOIN texts s ON s.id = c.sheet",
                          p, visit);
    }

    IndexStatus allCells(bool firstOnly, const CellVisitor& visit) override {
        PgParameters none;
        // Each workbook's first cell by the cells' key, where a filter on
        // the place alone would go through every cell.
        return visitCells(firstOnly ? "SELECT c.workbook, c.place, s.text, c.\"row\", c.col, t.text FROM workbooks w "
                                      "CROSS JOIN LATERAL (SELECT * FROM cells WHERE workbook = w.id ORDER BY place LIMIT 1) c "
                                      "JOIN texts t ON t.id = c.text JOIN texts s ON s.id = c.sheet"
                                    : "SELECT c.workbook, c.place, s.text, c.\"row\", c.col, t.text FROM cells c "
                                      "JOIN texts t ON t.id = c.text JOIN texts s ON s.id = c.sheet",
                          none, visit);
    }

    IndexStatus check() {
        PgResult exists(PQexec(connection_, "SELECT to_regclass('sorvanek_index') IS NOT NULL"));
        if (PQresultStatus(exists.get()) != PGRES_TUPLES_OK) return failed(exists.get(), "reading the database");
        if (PQgetvalue(exists.get(), 0, 0)[0] != 't') return IndexError{IndexError::Kind::NotIndex, "absent"};
        PgResult format(PQexec(connection_, "SELECT format FROM sorvanek_index"));
        if (PQresultStatus(format.get()) != PGRES_TUPLES_OK || PQntuples(format.get()) != 1) {
            return IndexError{IndexError::Kind::NotIndex, "a damaged index"};
        }
        const std::int64_t found = pgInteger(format.get(), 0, 0);
        if (found != kPostgresqlIndexFormat) return formatRefused(found, kPostgresqlIndexFormat);
        return std::nullopt;
    }

    // A database that holds tables of another program's is refused: an
    // index is made only in one that is empty.
    IndexStatus create() {
        PgResult tables(PQexec(connection_, "SELECT count(*) FROM pg_catalog.pg_tables WHERE schemaname = current_schema()"));
        if (PQresultStatus(tables.get()) != PGRES_TUPLES_OK) return failed(tables.get(), "reading the database");
        if (pgInteger(tables.get(), 0, 0) != 0) return IndexError{IndexError::Kind::NotIndex, "a database of another kind"};
        if (IndexStatus failure = command("BEGIN", "creating the index")) return failure;
        std::string schema(kSchema);
        schema += std::string(kFaultedIndex) + ";" + std::string(kLoadIndexes) + ";";
        schema += "INSERT INTO sorvanek_index VALUES(" + std::to_string(kPostgresqlIndexFormat) + ");";
        if (IndexStatus failure = command(schema.c_str(), "creating the index")) {
            rollback();
            return failure;
        }
        return commit();
    }

    // An index made before queries looked up the faulted workbooks on their
    // own gets their index from its next update run; a query answers
    // without it. Looked for first, as making it waits for every writer.
    IndexStatus addFaultedIndex() {
        PgResult missing(PQexec(connection_, "SELECT to_regclass('workbooks_faulted') IS NULL"));
        if (PQresultStatus(missing.get()) != PGRES_TUPLES_OK) return failed(missing.get(), "reading the database");
        if (PQgetvalue(missing.get(), 0, 0)[0] != 't') return std::nullopt;
        return command(std::string(kFaultedIndex).c_str(), "indexing the faulted workbooks");
    }

private:
    IndexError failed(const PGresult* result, std::string_view doing) const {
        const char* message = result != nullptr ? PQresultErrorMessage(result) : PQerrorMessage(connection_);
        std::string text = message != nullptr && *message != '\0' ? message : PQerrorMessage(connection_);
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
        return IndexError{IndexError::Kind::Failed, std::string(doing) + ": " + text};
    }

    IndexStatus command(const char* sql, std::string_view doing) {
        const PgResult result(PQexec(connection_, sql));
        if (PQresultStatus(result.get()) != PGRES_COMMAND_OK) return failed(result.get(), doing);
        return std::nullopt;
    }

    IndexStatus query(const char* sql, PgParameters& parameters, PgResult& result, std::string_view doing) {
        const int count = parameters.count();
        const char* const* values = parameters.values();
        result.reset(PQexecParams(connection_, sql, count, parameters.types(), values, parameters.lengths(), parameters.formats(), 0));
        const ExecStatusType status = PQresultStatus(result.get());
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) return failed(result.get(), doing);
        return std::nullopt;
    }

    IndexStatus copy(const char* sql, const std::string& rows, std::string_view doing) {
        PgResult started(PQexec(connection_, sql));
        if (PQresultStatus(started.get()) != PGRES_COPY_IN) return failed(started.get(), doing);
        if (PQputCopyData(connection_, rows.data(), static_cast<int>(rows.size())) != 1 ||
            PQputCopyEnd(connection_, nullptr) != 1) {
            return failed(nullptr, doing);
        }
        const PgResult ended(PQgetResult(connection_));
        if (PQresultStatus(ended.get()) != PGRES_COMMAND_OK) return failed(ended.get(), doing);
        // Bounded: libpq gives a null result once the command is done.
        while (PGresult* more = PQgetResult(connection_)) PQclear(more);
        return std::nullopt;
    }

    // The ids of the workbook's texts and sheet names, those not met before
    // in this run sent once through a temporary table.
    IndexStatus internTexts(const WorkbookRecord& record, std::vector<std::int64_t>& sheets,
                            std::vector<std::int64_t>& texts) {
        std::vector<std::pair<const std::string*, std::string>> pending;  // text, folded
        std::unordered_map<std::string_view, std::size_t> pendingAt;
        const auto want = [&](const std::string& text, const std::string& folded) {
            if (textIds_.count(text) != 0 || pendingAt.count(text) != 0) return;
            pendingAt.emplace(text, pending.size());
            pending.emplace_back(&text, storable(folded));
        };
        for (const std::string& sheet : record.sheets) want(sheet, sheet);
        for (const ReadText& text : record.texts) want(text.text, text.folded);
        if (!pending.empty()) {
            if (IndexStatus failure = command("CREATE TEMP TABLE IF NOT EXISTS pending(n integer, text bytea, folded text) "
                                              "ON COMMIT DELETE ROWS",
                                              "listing the texts")) {
                return failure;
            }
            std::string rows;
            for (std::size_t i = 0; i < pending.size(); ++i) {
                rows += std::to_string(i);
                rows.push_back('\t');
                appendCopyBytes(*pending[i].first, rows);
                rows.push_back('\t');
                appendCopyText(pending[i].second, rows);
                rows.push_back('\n');
            }
            if (IndexStatus failure = copy("COPY pending FROM STDIN", rows, "listing the texts")) return failure;
            PgParameters none;
            PgResult added;
            // In the order of their digests, so that runs that write at once
            // take the texts' locks in one order. Those added are known by
            // what the statement answers; only a workbook with texts stored
            // before has them looked up.
            if (IndexStatus failure = query("INSERT INTO texts(text, folded) SELECT text, folded FROM pending "
                                            "ORDER BY md5(text) ON CONFLICT ((md5(text))) DO NOTHING RETURNING id, text",
                                            none, added, "adding texts")) {
                return failure;
            }
            for (int row = 0; row < PQntuples(added.get()); ++row) {
                textIds_[pgBytes(added.get(), row, 1)] = pgInteger(added.get(), row, 0);
            }
            if (static_cast<std::size_t>(PQntuples(added.get())) < pending.size()) {
                PgResult result;
                // Each by the digest's index: the planner, knowing nothing of
                // the temporary table, would otherwise digest every stored text.
                if (IndexStatus failure = query("SELECT p.n, (SELECT t.id FROM texts t WHERE md5(t.text) = md5(p.text) "
                                                "AND t.text = p.text) FROM pending p",
                                                none, result, "finding texts")) {
                    return failure;
                }
                for (int row = 0; row < PQntuples(result.get()); ++row) {
                    const auto n = static_cast<std::size_t>(pgInteger(result.get(), row, 0));
                    if (n < pending.size() && PQgetisnull(result.get(), row, 1) == 0) {
                        textIds_[*pending[n].first] = pgInteger(result.get(), row, 1);
                    }
                }
            }
            // Emptied as a new file: the rows a DELETE leaves behind would be read
            // again by every later workbook of the transaction.
            if (IndexStatus failure = command("TRUNCATE pending", "listing the texts")) return failure;
        }
        sheets.clear();
        texts.clear();
        const auto idOf = [&](const std::string& text, std::vector<std::int64_t>& ids) {
            const auto found = textIds_.find(text);
            if (found == textIds_.end()) return false;
            ids.push_back(found->second);
            return true;
        };
        for (const std::string& sheet : record.sheets) {
            if (!idOf(sheet, sheets)) return IndexError{IndexError::Kind::Failed, "a text the server did not keep"};
        }
        for (const ReadText& text : record.texts) {
            if (!idOf(text.text, texts)) return IndexError{IndexError::Kind::Failed, "a text the server did not keep"};
        }
        if (textIds_.size() >= kRememberedTexts) textIds_.clear();
        return std::nullopt;
    }

    // The columns of a workbook as a query weighs it (readWorkbooks).
    static constexpr std::string_view kQueriedColumns =
        "id, walk, path, directory, volume, inode, outcome, reason, partial";

    IndexStatus readWorkbooks(const char* sql, PgParameters& parameters, std::int64_t root,
                              std::vector<IndexedWorkbook>& out) {
        PgResult result;
        if (IndexStatus failure = query(sql, parameters, result, "reading the workbooks")) return failure;
        const PGresult* r = result.get();
        for (int row = 0; row < PQntuples(r); ++row) {
            IndexedWorkbook w;
            w.id = pgInteger(r, row, 0);
            w.root = root;
            w.order = pgInteger(r, row, 1);
            w.path = pgBytes(r, row, 2);
            w.directory = pgBytes(r, row, 3);
            w.volume = static_cast<std::uint64_t>(pgInteger(r, row, 4));
            w.inode = static_cast<std::uint64_t>(pgInteger(r, row, 5));
            w.outcome = static_cast<Outcome>(pgInteger(r, row, 6));
            w.reason = PQgetvalue(r, row, 7);
            w.partial = PQgetvalue(r, row, 8)[0] == 't';
            out.push_back(std::move(w));
        }
        return std::nullopt;
    }

    IndexStatus visitCells(const char* sql, PgParameters& parameters, const CellVisitor& visit) {
        PgResult result;
        if (IndexStatus failure = query(sql, parameters, result, "reading the cells")) return failure;
        const PGresult* r = result.get();
        CellRecord cell;
        for (int row = 0; row < PQntuples(r); ++row) {
            cell.sheet = pgBytes(r, row, 2);
            cell.row = static_cast<std::uint32_t>(pgInteger(r, row, 3));
            cell.col = static_cast<std::uint32_t>(pgInteger(r, row, 4));
            cell.text = pgBytes(r, row, 5);
            visit(pgInteger(r, row, 0), pgInteger(r, row, 1), cell);
        }
        return std::nullopt;
    }

    static constexpr std::size_t kRememberedTexts = std::size_t{1} << 20;

    PGconn* connection_;
    std::unordered_map<std::string, std::int64_t> textIds_;
};

}  // namespace

IndexStatus openPostgresqlIndex(const std::string& uri, bool create, std::unique_ptr<IndexStore>& out) {
    PGconn* connection = PQconnectdb(uri.c_str());
    if (PQstatus(connection) != CONNECTION_OK) {
        std::string message = connection != nullptr ? PQerrorMessage(connection) : "out of memory";
        while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
        PQfinish(connection);
        return IndexError{IndexError::Kind::CannotOpen, message};
    }
    PgResult(PQexec(connection, "SET client_min_messages = warning"));
    // A query's statements each take a millisecond or less, but the planner,
    // misjudging how many cells a text has, would compile them first: some
    // 30 ms each.
    if (!create) PgResult(PQexec(connection, "SET jit = off"));
    auto store = std::make_unique<PostgresqlIndexStore>(connection);
    IndexStatus status = store->check();
    if (status && create && status->kind == IndexError::Kind::NotIndex && status->context == "absent") {
        status = store->create();
    } else if (!status && create) {
        status = store->addFaultedIndex();
    } else if (status && status->context == "absent") {
        status = IndexError{IndexError::Kind::NotIndex, "a database without an index"};
    }
    if (status) return status;
    out = std::move(store);
    return std::nullopt;
}

}  // namespace sorvanek::index
