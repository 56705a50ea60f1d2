#include "index/sqlite_index_store.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <string_view>
#include <functional>
#include <iterator>
#include <optional>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "index/index_schema.h"
#include "index/packed_cells.h"
#include "index/sqlite_readers.h"
#include "index/sqlite_statement.h"
#include "index/text_digest_loader.h"
#include "text/folded_needle.h"

namespace sorvanek::index {

namespace {

// The tables. A text that repeats is stored once (`texts`, found again by
// its digest, which the writer holds in memory), with its folded form where
// that differs; the trigram index over the folded forms finds the texts that
// may hold a keyword of three characters or more, and keeps neither them nor
// their lengths. A workbook's cells are one packed value (packed_cells.h),
// and `postings` says which texts a workbook holds: an inverted index of
// its own, whose words are the texts' ids and whose rows are the
// workbooks. It keeps each text's workbooks as a list of steps between
// their ids, some 0.12 of the two b-trees (by workbook, by text) it
// replaces, and writes a transaction's postings as one segment that it
// merges with others later, where a b-tree by text took them on pages all
// over it. It keeps no words of its own: a workbook's are taken from
// its cells to remove it (postingWords).
constexpr std::string_view kSchema = R"sql(
CREATE TABLE sorvanek_index(format INTEGER NOT NULL);
CREATE TABLE roots(id INTEGER PRIMARY KEY, path BLOB NOT NULL UNIQUE);
CREATE TABLE workbooks(
  id INTEGER PRIMARY KEY, root INTEGER NOT NULL, walk INTEGER NOT NULL,
  path BLOB NOT NULL UNIQUE, directory BLOB NOT NULL,
  volume INTEGER NOT NULL, inode INTEGER NOT NULL, size INTEGER NOT NULL, modified INTEGER NOT NULL,
  outcome INTEGER NOT NULL, reason TEXT NOT NULL, partial INTEGER NOT NULL);
CREATE INDEX workbooks_by_root ON workbooks(root, walk);
CREATE TABLE sheets(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE);
CREATE TABLE texts(id INTEGER PRIMARY KEY, text TEXT NOT NULL, folded TEXT);
CREATE VIRTUAL TABLE text_trigrams USING fts5(folded, content='', tokenize='trigram case_sensitive 1', detail=none,
  columnsize=0);
CREATE TABLE cells(workbook INTEGER PRIMARY KEY, packed BLOB NOT NULL);
CREATE VIRTUAL TABLE postings USING fts5(texts, content='', tokenize='ascii', detail=none, columnsize=0);
CREATE TABLE directory_faults(root INTEGER NOT NULL, path BLOB NOT NULL, reason TEXT NOT NULL);
)sql";

// The few workbooks not read whole, which a query names whether they match
// or not.
constexpr std::string_view kFaultedIndex =
    "CREATE INDEX IF NOT EXISTS workbooks_faulted ON workbooks(root, walk) WHERE outcome <> 0";

// The postings of a workbook whose cells hold the texts `texts`: each id
// once, in order, as a word.
std::string postingWords(std::vector<std::int64_t>& texts) {
    std::sort(texts.begin(), texts.end());
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    std::string words;
    for (const std::int64_t text : texts) {
        if (!words.empty()) words.push_back(' ');
        words += std::to_string(text);
    }
    return words;
}

// The postings' query for any of `texts`.
std::string anyPosting(const std::int64_t* texts, std::size_t count) {
    std::string query;
    for (std::size_t i = 0; i < count; ++i) {
        if (!query.empty()) query += " OR ";
        query += std::to_string(texts[i]);
    }
    return query;
}

// Every trigram of `folded` (at least three characters), each a quoted
// token, all of them required: the index keeps no positions, so this finds
// a superset of the texts that hold the whole, which the caller narrows.
std::string trigramQuery(std::string_view folded) {
    std::vector<std::size_t> starts;
    for (std::size_t at = 0; at < folded.size(); ++at) {
        if ((static_cast<unsigned char>(folded[at]) & 0xC0) != 0x80) starts.push_back(at);
    }
    starts.push_back(folded.size());
    std::string query;
    for (std::size_t i = 0; i + 3 < starts.size(); ++i) {
        if (!query.empty()) query.push_back(' ');
        query.push_back('"');
        for (const char c : folded.substr(starts[i], starts[i + 3] - starts[i])) {
            if (c == '"') query.push_back('"');
            query.push_back(c);
        }
        query.push_back('"');
    }
    return query;
}

// The first byte string greater than every string that begins with
// `prefix`: the end of a range scan over a prefix. A prefix of 0xFF bytes
// alone has none; such a range runs to the end.
std::string prefixEnd(std::string prefix) {
    while (!prefix.empty()) {
        auto& last = reinterpret_cast<unsigned char&>(prefix.back());
        if (last != 0xFF) {
            ++last;
            return prefix;
        }
        prefix.pop_back();
    }
    return prefix;
}

// The packed cells of one workbook after another, read where they lie
// rather than as one value each.
class PackedCellsBlob {
public:
    explicit PackedCellsBlob(sqlite3* db) : db_(db) {}
    ~PackedCellsBlob() {
        if (blob_ != nullptr) sqlite3_blob_close(blob_);
    }
    PackedCellsBlob(const PackedCellsBlob&) = delete;
    PackedCellsBlob& operator=(const PackedCellsBlob&) = delete;

    int open(std::int64_t workbook) {
        if (blob_ != nullptr) return sqlite3_blob_reopen(blob_, workbook);
        return sqlite3_blob_open(db_, "main", "cells", "packed", workbook, 0, &blob_);
    }
    int size() const { return sqlite3_blob_bytes(blob_); }
    int read(char* into, int count, int offset) { return sqlite3_blob_read(blob_, into, count, offset); }

private:
    sqlite3* db_;
    sqlite3_blob* blob_ = nullptr;
};

// Texts by their ids.
using Texts = std::unordered_map<std::int64_t, std::string>;

// Texts in the order of their ids, as a scan of many gives them: a short
// keyword's may be a million, which a vector holds without a node each.
using SortedTexts = std::vector<std::pair<std::int64_t, std::string>>;

const std::string* findText(const SortedTexts& texts, std::int64_t id) {
    const auto at = std::lower_bound(texts.begin(), texts.end(), id,
                                     [](const std::pair<std::int64_t, std::string>& t, std::int64_t v) { return t.first < v; });
    return at != texts.end() && at->first == id ? &at->second : nullptr;
}

// The ids of texts, asked one by one for millions of cells: a bit for each
// id from the least to the greatest, or, where they lie too far apart for
// that, the ids in order.
class TextSet {
public:
    // `ids` in order.
    explicit TextSet(std::vector<std::int64_t> ids) {
        if (ids.empty()) return;
        least_ = ids.front();
        greatest_ = ids.back();
        any_ = true;
        const std::uint64_t span = offset(greatest_);
        if (span / 64 <= std::max<std::uint64_t>(ids.size() * 4, 1u << 16)) {
            bits_.assign(span / 64 + 1, 0);
            for (const std::int64_t id : ids) bits_[offset(id) / 64] |= std::uint64_t{1} << (offset(id) % 64);
            return;
        }
        ids_ = std::move(ids);
    }

    bool holds(std::int64_t id) const {
        if (!any_ || id < least_ || id > greatest_) return false;
        if (bits_.empty()) return std::binary_search(ids_.begin(), ids_.end(), id);
        const std::uint64_t at = offset(id);
        return ((bits_[at / 64] >> (at % 64)) & 1) != 0;
    }

private:
    // Unsigned, which no id of a damaged index can overflow.
    std::uint64_t offset(std::int64_t id) const {
        return static_cast<std::uint64_t>(id) - static_cast<std::uint64_t>(least_);
    }

    std::vector<std::int64_t> ids_;
    std::vector<std::uint64_t> bits_;
    std::int64_t least_ = 0;
    std::int64_t greatest_ = 0;
    bool any_ = false;
};

constexpr int kFirstPart = 4096;
constexpr int kLargestPart = 1 << 20;

IndexError failedReading(sqlite3* db, std::string_view what) {
    return IndexError{IndexError::Kind::Failed, std::string(what) + ": " + sqlite3_errmsg(db)};
}

// Hands the cells of `workbook` to `take` as unpackCells does. For a first
// match the value is read a part at a time, larger each time, so that what
// lies after the match is not read at all; `part` is reused from one
// workbook to the next.
template <typename Take>
IndexStatus readCells(sqlite3* db, PackedCellsBlob& blob, std::string& part, std::int64_t workbook, bool firstOnly,
                      bool& damaged, Take&& take) {
    if (blob.open(workbook) != SQLITE_OK) return failedReading(db, "reading the cells");
    const int size = blob.size();
    int wanted = firstOnly ? kFirstPart : size;
    int offset = 0;
    std::size_t at = 0;
    std::int64_t row = 0;
    std::int64_t place = 0;
    part.clear();
    // Bounded: each pass reads more of the value, and the last ends.
    for (;;) {
        const int count = std::min(wanted, size - offset);
        const std::size_t kept = part.size();
        part.resize(kept + static_cast<std::size_t>(count));
        if (count > 0 && blob.read(part.data() + kept, count, offset) != SQLITE_OK) {
            return failedReading(db, "reading the cells");
        }
        offset += count;
        PackedCell cell;
        while (at < part.size()) {
            const PackedRead read = readPackedCell(part, at, row, cell);
            if (read == PackedRead::Damaged || (read == PackedRead::Short && offset == size)) {
                damaged = true;
                return std::nullopt;
            }
            if (read == PackedRead::Short) break;
            if (!take(place++, cell)) return std::nullopt;
        }
        if (offset == size) return std::nullopt;
        part.erase(0, at);
        at = 0;
        wanted = std::min(wanted * 2, kLargestPart);
    }
}

// A cell that holds a text wanted, with its workbook and its place there.
struct FoundCell {
    std::int64_t workbook;
    std::int64_t place;
    PackedCell cell;
};

// What one reader found of the cells wanted.
struct CellsFound {
    std::vector<FoundCell> cells;
    bool damaged = false;
};

// The cells holding a text of `wanted` (or each workbook's first of them)
// of the workbooks of `workbooks` that `next` hands out, one after another
// to whichever reader asks.
IndexStatus findCells(sqlite3* db, const std::vector<std::int64_t>& workbooks, std::atomic<std::size_t>& next,
                      bool firstOnly, const TextSet& wanted, CellsFound& out) {
    PackedCellsBlob blob(db);
    std::string part;
    for (std::size_t i; !out.damaged && (i = next.fetch_add(1)) < workbooks.size();) {
        const std::int64_t workbook = workbooks[i];
        if (IndexStatus failure =
                readCells(db, blob, part, workbook, firstOnly, out.damaged, [&](std::int64_t place, const PackedCell& cell) {
                    if (!wanted.holds(cell.text)) return true;
                    out.cells.push_back(FoundCell{workbook, place, cell});
                    return !firstOnly;
                })) {
            return failure;
        }
    }
    return std::nullopt;
}

// A stretch of text ids, from `from` to `to`, and the texts in it that hold
// a keyword.
struct TextStretch {
    std::int64_t from;
    std::int64_t to;
    std::vector<std::pair<std::int64_t, std::string>> texts;
};

// Every stored text whose folded form holds `folded` byte for byte, of the
// stretches `next` hands out, looked at by the database itself; with a
// `keyword`, only those that hold it as the search has it, confirmed here by
// a needle of this reader's own.
IndexStatus scanTexts(sqlite3* db, const std::string& folded, const std::string* keyword,
                      std::vector<TextStretch>& stretches, std::atomic<std::size_t>& next) {
    std::optional<text::FoldedNeedle> needle;
    if (keyword != nullptr) needle.emplace().update(*keyword);
    SqliteStatement s;
    if (s.prepare(db, "SELECT id, text FROM texts WHERE id >= ?1 AND id <= ?2 "
                      "AND instr(CAST(coalesce(folded, text) AS BLOB), CAST(?3 AS BLOB)) > 0 ORDER BY id") != SQLITE_OK) {
        return failedReading(db, "reading the texts");
    }
    for (std::size_t i; (i = next.fetch_add(1)) < stretches.size();) {
        TextStretch& stretch = stretches[i];
        s.bind(1, stretch.from);
        s.bind(2, stretch.to);
        s.bindText(3, folded);
        int code;
        while ((code = s.step()) == SQLITE_ROW) {
            const std::string_view text = s.text(1);
            if (!needle || needle->isContainedIn(text)) stretch.texts.emplace_back(s.integer(0), std::string(text));
        }
        if (code != SQLITE_DONE) return failedReading(db, "reading the texts");
        s.reset();
    }
    return std::nullopt;
}

class SqliteIndexStore final : public IndexStore {

public:
    explicit SqliteIndexStore(sqlite3* db) : db_(db) {}
    // A query shares the reading of much of the index among readers of
    // its own.
    void readWithOthers(const std::string& path) { readers_ = std::make_unique<SqliteReaders>(path); }
    // The statements are finalized after this, which sqlite3_close_v2 awaits.
    ~SqliteIndexStore() override { sqlite3_close_v2(db_); }

    IndexStatus begin() override {
        if (IndexStatus failure = execute("BEGIN IMMEDIATE", "begin")) return failure;
        // Another run that wrote meanwhile may have added or swept texts:
        // what this one holds in memory is then read again.
        SqliteStatement& version = statement(Query::DataVersion, "PRAGMA data_version");
        const int code = version.step();
        const std::int64_t now = code == SQLITE_ROW ? version.integer(0) : -1;
        if (IndexStatus failure = done(version, code, "begin")) {
            rollback();
            return failure;
        }
        if (now != dataVersion_) forgetTexts();
        dataVersion_ = now;
        return std::nullopt;
    }
    IndexStatus commit() override {
        IndexStatus status = execute("COMMIT", "commit");
        if (!status) {
            addedTexts_.clear();
            addedSheets_.clear();
        }
        return status;
    }
    void rollback() override {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        for (const TextDigest& digest : addedTexts_) textIds_.erase(digest);
        for (const std::string& name : addedSheets_) sheetIds_.erase(name);
        addedTexts_.clear();
        addedSheets_.clear();
        sheetNames_.clear();
    }

    IndexStatus beginRead() override {
        handed_.clear();
        if (readers_) readers_->mark();
        return execute("BEGIN", "begin");
    }

    IndexStatus roots(std::vector<IndexRoot>& out) override {
        SqliteStatement& s = statement(Query::Roots, "SELECT id, path FROM roots ORDER BY id");
        int code;
        while ((code = s.step()) == SQLITE_ROW) out.push_back(IndexRoot{s.integer(0), std::string(s.bytes(1))});
        return done(s, code, "reading the roots");
    }

    IndexStatus makeRoot(const std::string& path, std::int64_t& id) override {
        SqliteStatement& find = statement(Query::FindRoot, "SELECT id FROM roots WHERE path = ?");
        find.bindBlob(1, path);
        int code = find.step();
        if (code == SQLITE_ROW) {
            id = find.integer(0);
            find.reset();
            return std::nullopt;
        }
        if (IndexStatus failure = done(find, code, "finding a root")) return failure;
        SqliteStatement& add = statement(Query::AddRoot, "INSERT INTO roots(path) VALUES(?)");
        add.bindBlob(1, path);
        code = add.step();
        id = sqlite3_last_insert_rowid(db_);
        return done(add, code, "adding a root");
    }

    IndexStatus dropRoot(std::int64_t id) override {
        SqliteStatement& s = statement(Query::DropRoot, "DELETE FROM roots WHERE id = ?");
        s.bind(1, id);
        const int code = s.step();
        if (IndexStatus failure = done(s, code, "dropping a root")) return failure;
        SqliteStatement& faults = statement(Query::DropFaults, "DELETE FROM directory_faults WHERE root = ?");
        faults.bind(1, id);
        const int faultsCode = faults.step();
        return done(faults, faultsCode, "dropping a root's faults");
    }

    IndexStatus workbooksUnder(const std::string& prefix, std::vector<KnownWorkbook>& out) override {
        SqliteStatement& s = statement(Query::Under,
                                       "SELECT id, path, volume, inode, size, modified, outcome FROM workbooks "
                                       "WHERE path >= ?1 AND (?2 = x'' OR path < ?2)");
        s.bindBlob(1, prefix);
        s.bindBlob(2, prefixEnd(prefix));
        int code;
        while ((code = s.step()) == SQLITE_ROW) {
            KnownWorkbook known;
            known.id = s.integer(0);
            known.path = std::string(s.bytes(1));
            known.stamp = FileStamp{static_cast<std::uint64_t>(s.integer(2)), static_cast<std::uint64_t>(s.integer(3)),
                                    static_cast<std::uint64_t>(s.integer(4)), s.integer(5)};
            known.outcome = static_cast<Outcome>(s.integer(6));
            out.push_back(std::move(known));
        }
        return done(s, code, "reading the workbooks");
    }

    IndexStatus removeWorkbook(std::int64_t id) override {
        if (IndexStatus failure = dropCells(id)) return failure;
        SqliteStatement& s = statement(Query::RemoveWorkbook, "DELETE FROM workbooks WHERE id = ?");
        s.bind(1, id);
        const int code = s.step();
        return done(s, code, "removing a workbook");
    }

    IndexStatus placeWorkbook(std::int64_t id, std::int64_t root, std::int64_t order, const std::string& path,
                              const std::string& directory) override {
        SqliteStatement& s = statement(Query::Place,
                                       "UPDATE workbooks SET root = ?2, walk = ?3, path = ?4, directory = ?5 WHERE id = ?1");
        s.bind(1, id);
        s.bind(2, root);
        s.bind(3, order);
        s.bindBlob(4, path);
        s.bindBlob(5, directory);
        const int code = s.step();
        return done(s, code, "placing a workbook");
    }

    IndexStatus putWorkbook(std::int64_t root, std::int64_t order, const WorkbookRecord& record) override {
        SqliteStatement& find = statement(Query::FindWorkbook, "SELECT id FROM workbooks WHERE path = ?");
        find.bindBlob(1, record.path);
        const int found = find.step();
        if (found == SQLITE_ROW) {
            const std::int64_t old = find.integer(0);
            find.reset();
            if (IndexStatus failure = removeWorkbook(old)) return failure;
        } else if (IndexStatus failure = done(find, found, "finding a workbook")) {
            return failure;
        }
        SqliteStatement& add = statement(
            Query::AddWorkbook,
            "INSERT INTO workbooks(root, walk, path, directory, volume, inode, size, modified, outcome, reason, partial) "
            "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        add.bind(1, root);
        add.bind(2, order);
        add.bindBlob(3, record.path);
        add.bindBlob(4, record.directory);
        add.bind(5, static_cast<std::int64_t>(record.stamp.volume));
        add.bind(6, static_cast<std::int64_t>(record.stamp.inode));
        add.bind(7, static_cast<std::int64_t>(record.stamp.size));
        add.bind(8, record.stamp.modified);
        add.bind(9, static_cast<std::int64_t>(record.outcome));
        add.bindText(10, record.reason);
        add.bind(11, record.partial ? 1 : 0);
        const int added = add.step();
        if (IndexStatus failure = done(add, added, "adding a workbook")) return failure;
        const std::int64_t id = sqlite3_last_insert_rowid(db_);

        if (record.cells.empty()) return std::nullopt;
        if (IndexStatus failure = loadTexts()) return failure;
        sheetsOf_.clear();
        for (const std::string& name : record.sheets) {
            std::int64_t sheet = 0;
            if (IndexStatus failure = sheetId(name, sheet)) return failure;
            sheetsOf_.push_back(sheet);
        }
        textsOf_.clear();
        for (const ReadText& text : record.texts) {
            std::int64_t stored = 0;
            if (IndexStatus failure = textId(text, stored)) return failure;
            textsOf_.push_back(stored);
        }
        packer_.clear();
        for (const ReadCell& c : record.cells) {
            if (c.sheet >= sheetsOf_.size() || c.text >= textsOf_.size()) {
                return IndexError{IndexError::Kind::Failed,
                                  "a cell of " + record.path + " holds no text it was read with"};
            }
            packer_.add(PackedCell{sheetsOf_[c.sheet], c.row, c.col, textsOf_[c.text]});
        }
        SqliteStatement& cells = statement(Query::AddCells, "INSERT INTO cells VALUES(?, ?)");
        cells.bind(1, id);
        cells.bindBlob(2, packer_.bytes());
        const int code = cells.step();
        if (IndexStatus failure = done(cells, code, "adding cells")) return failure;
        heldTexts_.clear();
        for (const ReadCell& c : record.cells) heldTexts_.push_back(textsOf_[c.text]);
        SqliteStatement& postings = statement(Query::AddPostings, "INSERT INTO postings(rowid, texts) VALUES(?, ?)");
        postings.bind(1, id);
        postings.bindText(2, postingWords(heldTexts_));
        const int posted = postings.step();
        return done(postings, posted, "adding postings");
    }

    // The postings' index takes many workbooks as well as a few: nothing
    // is left to build at the end.
    IndexStatus deferIndexes(std::size_t) override { return std::nullopt; }
    IndexStatus completeIndexes() override { return std::nullopt; }

    IndexStatus setDirectoryFaults(std::int64_t root, const std::vector<DirectoryFault>& faults) override {
        SqliteStatement& drop = statement(Query::DropFaults, "DELETE FROM directory_faults WHERE root = ?");
        drop.bind(1, root);
        const int dropped = drop.step();
        if (IndexStatus failure = done(drop, dropped, "dropping directory faults")) return failure;
        SqliteStatement& add = statement(Query::AddFault, "INSERT INTO directory_faults VALUES(?, ?, ?)");
        for (const DirectoryFault& fault : faults) {
            add.bind(1, root);
            add.bindBlob(2, fault.path);
            add.bindText(3, fault.reason);
            const int code = add.step();
            if (IndexStatus failure = done(add, code, "adding a directory fault")) return failure;
        }
        return std::nullopt;
    }

    IndexStatus dropUnusedTexts() override {
        forgetTexts();
        // The trigram index keeps no texts of its own: each one goes out
        // with the values it was put in with.
        return execute(
            "CREATE TEMP TABLE IF NOT EXISTS unused(id INTEGER PRIMARY KEY);"
            "DELETE FROM temp.unused;"
            "CREATE VIRTUAL TABLE IF NOT EXISTS temp.posting_words USING fts5vocab(main, postings, 'row');"
            "INSERT INTO temp.unused SELECT id FROM texts WHERE id NOT IN "
            "  (SELECT CAST(term AS INTEGER) FROM temp.posting_words WHERE doc > 0);"
            "INSERT INTO text_trigrams(text_trigrams, rowid, folded) "
            "  SELECT 'delete', t.id, coalesce(t.folded, t.text) FROM texts t JOIN temp.unused u ON u.id = t.id;"
            "DELETE FROM texts WHERE id IN (SELECT id FROM temp.unused);"
            "DELETE FROM temp.unused;",
            "dropping unused texts");
    }

    IndexStatus workbooksOf(std::int64_t root, std::vector<IndexedWorkbook>& out) override {
        SqliteStatement& s = statement(Query::Of, "SELECT " + std::string(kQueriedColumns) +
                                                      " FROM workbooks WHERE root = ? ORDER BY walk");
        s.bind(1, root);
        return readWorkbooks(s, root, out);
    }

    IndexStatus workbooksAmong(std::int64_t root, const std::vector<std::int64_t>& ids,
                               std::vector<IndexedWorkbook>& out) override {
        if (IndexStatus failure = fillIds(Query::AddAmong, "among", ids)) return failure;
        // Each part by an index of its own: the listed ones by their ids,
        // the faulted ones by theirs (where an index made before it has
        // none, by the root's).
        const std::string columns(kQueriedColumns);
        SqliteStatement& s = statement(
            Query::Among, "SELECT " + columns + " FROM temp.among a CROSS JOIN workbooks ON workbooks.id = a.id "
                          "WHERE workbooks.root = ?1 UNION ALL SELECT " + columns + " FROM workbooks "
                          "WHERE root = ?1 AND outcome <> 0 AND id NOT IN (SELECT id FROM temp.among) ORDER BY 2");
        s.bind(1, root);
        return readWorkbooks(s, root, out);
    }

    IndexStatus directoryFaults(std::int64_t root, std::vector<DirectoryFault>& out) override {
        SqliteStatement& s =
            statement(Query::Faults, "SELECT path, reason FROM directory_faults WHERE root = ? ORDER BY rowid");
        s.bind(1, root);
        int code;
        while ((code = s.step()) == SQLITE_ROW) out.push_back(DirectoryFault{std::string(s.bytes(0)), std::string(s.text(1))});
        return done(s, code, "reading the directory faults");
    }

    IndexStatus textsContaining(const std::string& folded,
                                const std::function<void(std::int64_t, std::string_view)>& take) override {
        if (IndexStatus failure = findTexts(folded, nullptr)) return failure;
        for (const auto& [id, text] : handed_) take(id, text);
        return std::nullopt;
    }

    IndexStatus textsHolding(const std::string& keyword, std::vector<std::int64_t>& out) override {
        text::FoldedNeedle needle;
        needle.update(keyword);
        if (IndexStatus failure = findTexts(needle.folded(), &keyword)) return failure;
        if (characterCount(needle.folded()) >= 3) {
            std::erase_if(handed_, [&](const std::pair<std::int64_t, std::string>& text) {
                return !needle.isContainedIn(text.second);
            });
        }
        out.clear();
        out.reserve(handed_.size());
        for (const auto& [id, text] : handed_) out.push_back(id);
        return std::nullopt;
    }

    // The texts that may hold `folded` into handed_, in the order of their
    // ids; a short one's, where `keyword` is given, only those that hold it.
    IndexStatus findTexts(const std::string& folded, const std::string* keyword) {
        handed_.clear();
        if (characterCount(folded) < 3) {
            // Too short for a trigram: every folded text is looked at, by
            // the database itself, byte for byte, so that only those that
            // hold it come out; in stretches of ids, by several readers,
            // which confirm each one found as well: a million for a keyword
            // of two digits.
            std::vector<TextStretch> stretches;
            if (IndexStatus failure = textStretches(stretches)) return failure;
            std::atomic<std::size_t> next{0};
            const auto work = [&](unsigned, sqlite3* db) { return scanTexts(db, folded, keyword, stretches, next); };
            IndexStatus status;
            if (!readers_ || !readers_->run(SqliteReaders::worthFor(stretches.size()), work, status)) {
                status = work(0, db_);
            }
            if (status) return status;
            for (TextStretch& stretch : stretches) {
                std::move(stretch.texts.begin(), stretch.texts.end(), std::back_inserter(handed_));
            }
        } else {
            SqliteStatement& s = statement(Query::Trigrams,
                                           "SELECT t.id, t.text FROM text_trigrams f JOIN texts t ON t.id = f.rowid "
                                           "WHERE text_trigrams MATCH ?");
            s.bindText(1, trigramQuery(folded));
            int code;
            while ((code = s.step()) == SQLITE_ROW) handed_.emplace_back(s.integer(0), std::string(s.text(1)));
            if (IndexStatus failure = done(s, code, "looking up the texts")) return failure;
            std::sort(handed_.begin(), handed_.end());
        }
        return std::nullopt;
    }

    IndexStatus cellsWithTexts(const std::vector<std::int64_t>& ids, bool firstOnly, const CellVisitor& visit) override {
        std::vector<std::int64_t> workbooks;
        if (IndexStatus failure = workbooksWithTexts(ids, firstOnly, workbooks)) return failure;
        return cellsOfWorkbooks(workbooks, visit);
    }

    IndexStatus workbooksWithTexts(const std::vector<std::int64_t>& ids, bool firstOnly,
                                   std::vector<std::int64_t>& out) override {
        out.clear();
        firstFound_.clear();
        keptFirst_ = false;
        wantFirst_ = firstOnly;
        if (IndexStatus failure = want(ids)) return failure;
        // Texts more than the workbooks (a keyword of a character or two):
        // nearly every workbook holds one, and going through their cells to
        // each one's first match costs less than gathering the workbooks
        // from the texts' postings. What that finds is kept for the cells.
        std::int64_t count = 0;
        if (IndexStatus failure = countWorkbooks(count)) return failure;
        if (static_cast<std::int64_t>(wantedIds_.size()) > count) {
            std::vector<std::int64_t> all;
            if (IndexStatus failure = workbooksWithCells(all)) return failure;
            if (IndexStatus failure = findWanted(all, true, firstFound_)) return failure;
            for (const FoundCell& cell : firstFound_) out.push_back(cell.workbook);
            keptFirst_ = firstOnly;
        } else {
            // A few hundred texts a lookup, which the index answers as one.
            constexpr std::size_t kTextsALookup = 256;
            SqliteStatement& s = statement(Query::Wanted, "SELECT rowid FROM postings WHERE postings MATCH ?");
            for (std::size_t at = 0; at < wantedIds_.size(); at += kTextsALookup) {
                s.bindText(1, anyPosting(wantedIds_.data() + at, std::min(kTextsALookup, wantedIds_.size() - at)));
                int code;
                while ((code = s.step()) == SQLITE_ROW) out.push_back(s.integer(0));
                if (IndexStatus failure = done(s, code, "reading the postings")) return failure;
            }
        }
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return std::nullopt;
    }

    IndexStatus cellsOfWorkbooks(const std::vector<std::int64_t>& workbooks, const CellVisitor& visit) override {
        if (sheetNames_.empty()) {
            if (IndexStatus failure = loadSheetNames()) return failure;
        }
        std::vector<FoundCell> found;
        if (keptFirst_) {
            for (FoundCell& cell : firstFound_) {
                if (std::binary_search(workbooks.begin(), workbooks.end(), cell.workbook)) found.push_back(cell);
            }
        } else if (IndexStatus failure = findWanted(workbooks, wantFirst_, found)) {
            return failure;
        }
        firstFound_.clear();
        keptFirst_ = false;
        for (const FoundCell& cell : found) {
            if (const std::string* text = findText(wantedTexts_, cell.cell.text)) {
                give(cell.workbook, cell.place, cell.cell, *text, visit);
            }
        }
        return std::nullopt;
    }

    // The texts `ids` with their ids as a set: as textsContaining handed
    // them where it did (a short keyword's may be a million), otherwise
    // read.
    IndexStatus want(const std::vector<std::int64_t>& ids) {
        std::vector<std::int64_t> sorted = ids;
        std::sort(sorted.begin(), sorted.end());
        sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
        wantedTexts_ = std::move(handed_);
        handed_.clear();
        bool handed = true;
        for (auto at = wantedTexts_.begin(); const std::int64_t id : sorted) {
            while (at != wantedTexts_.end() && at->first < id) ++at;
            if (at == wantedTexts_.end() || at->first != id) {
                handed = false;
                break;
            }
        }
        if (!handed) {
            wantedTexts_.clear();
            if (IndexStatus failure = fillIds(Query::Want, "wanted", sorted)) return failure;
            SqliteStatement& wantedTexts = statement(
                Query::WantedTexts, "SELECT t.id, t.text FROM temp.wanted w JOIN texts t ON t.id = w.id ORDER BY t.id");
            int code;
            while ((code = wantedTexts.step()) == SQLITE_ROW) {
                wantedTexts_.emplace_back(wantedTexts.integer(0), std::string(wantedTexts.text(1)));
            }
            if (IndexStatus failure = done(wantedTexts, code, "reading the texts")) return failure;
            sorted.clear();
            for (const auto& [id, text] : wantedTexts_) sorted.push_back(id);
        }
        wantedIds_ = sorted;
        wantedSet_ = TextSet(std::move(sorted));
        return std::nullopt;
    }

    IndexStatus allCells(bool firstOnly, const CellVisitor& visit) override {
        std::vector<std::int64_t> workbooks;
        if (IndexStatus failure = workbooksWithCells(workbooks)) return failure;
        return visitWorkbooks(workbooks, firstOnly, visit);
    }

    // Taken before the cells are read: reading them makes temporary tables,
    // which would end a statement under way.
    IndexStatus workbooksWithCells(std::vector<std::int64_t>& out) {
        // From the workbooks, a few pages, rather than from the cells, whose
        // every page a scan of their ids would read.
        SqliteStatement& s = statement(
            Query::AllCells, "SELECT id FROM workbooks w WHERE EXISTS (SELECT 1 FROM cells c WHERE c.workbook = w.id)");
        int code;
        while ((code = s.step()) == SQLITE_ROW) out.push_back(s.integer(0));
        return done(s, code, "reading the cells");
    }

    // Starts reading the stored texts' digests on a thread of their own.
    IndexStatus startLoading(const std::string& path) {
        SqliteStatement version;
        if (version.prepare(db_, "PRAGMA data_version") != SQLITE_OK || version.step() != SQLITE_ROW) {
            return IndexError{IndexError::Kind::Failed, std::string("reading the index: ") + sqlite3_errmsg(db_)};
        }
        dataVersion_ = version.integer(0);
        SqliteStatement last;
        if (last.prepare(db_, "SELECT max(id) FROM texts") != SQLITE_OK || last.step() != SQLITE_ROW) {
            return IndexError{IndexError::Kind::Failed, std::string("reading the index: ") + sqlite3_errmsg(db_)};
        }
        // Reading and digesting 4.5 million texts takes a thread seconds.
        const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
        loader_ = std::make_unique<TextDigestLoader>(path, last.integer(0), threads);
        return std::nullopt;
    }

    IndexStatus check() {
        SqliteStatement s;
        int code = s.prepare(db_, "SELECT format FROM sorvanek_index");
        if (code != SQLITE_OK) {
            const bool foreign = code == SQLITE_ERROR;  // no such table: someone else's database
            return IndexError{IndexError::Kind::NotIndex,
                              foreign ? "a database of another kind" : sqlite3_errmsg(db_)};
        }
        code = s.step();
        if (code != SQLITE_ROW) return IndexError{IndexError::Kind::NotIndex, sqlite3_errmsg(db_)};
        if (s.integer(0) != kSqliteIndexFormat) return formatRefused(s.integer(0), kSqliteIndexFormat);
        return std::nullopt;
    }

    IndexStatus create() {
        if (IndexStatus failure = execute("PRAGMA journal_mode=WAL", "setting the journal")) return failure;
        if (IndexStatus failure = execute("BEGIN", "creating the index")) return failure;
        std::string schema(kSchema);
        schema += std::string(kFaultedIndex) + ";";
        schema += "INSERT INTO sorvanek_index VALUES(" + std::to_string(kSqliteIndexFormat) + ");";
        if (IndexStatus failure = execute(schema, "creating the index")) {
            rollback();
            return failure;
        }
        return commit();
    }

    IndexStatus execute(std::string_view sql, std::string_view doing) {
        const std::string text(sql);
        char* message = nullptr;
        if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return std::nullopt;
        IndexError error{IndexError::Kind::Failed, std::string(doing) + ": " + (message != nullptr ? message : "?")};
        sqlite3_free(message);
        return error;
    }

private:
    enum class Query : std::uint8_t {
        Roots, FindRoot, AddRoot, DropRoot, DropFaults, AddFault, Under, RemoveWorkbook, DropCells, CellsOf,
        DropPostings, Place, FindWorkbook, AddWorkbook, AddCells, AddPostings, AddSheet, AddText, AddTrigrams, SheetIds,
        DataVersion, CountWorkbooks, Of, AddAmong, Among, Faults, TextIds, Trigrams, Want,
        WantedTexts, Wanted, AllCells, AddBatch, BatchTexts, SheetNames, Count
    };

    // Prepared once and kept; a statement that does not prepare stays
    // unprepared, and its first step says why.
    SqliteStatement& statement(Query query, std::string_view sql) {
        SqliteStatement& s = statements_[static_cast<std::size_t>(query)];
        if (!s.prepared()) s.prepare(db_, sql);
        return s;
    }

    IndexStatus done(SqliteStatement& s, int code, std::string_view doing) {
        IndexStatus status;
        if (code != SQLITE_DONE && code != SQLITE_ROW) {
            const bool damaged = code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
            status = IndexError{damaged ? IndexError::Kind::NotIndex : IndexError::Kind::Failed,
                                std::string(doing) + ": " + sqlite3_errmsg(db_)};
        }
        s.reset();
        return status;
    }

    // The columns of a workbook as a query weighs it (readWorkbooks).
    static constexpr std::string_view kQueriedColumns =
        "workbooks.id, walk, path, directory, volume, inode, outcome, reason, partial";

    IndexStatus readWorkbooks(SqliteStatement& s, std::int64_t root, std::vector<IndexedWorkbook>& out) {
        int code;
        while ((code = s.step()) == SQLITE_ROW) {
            IndexedWorkbook w;
            w.id = s.integer(0);
            w.root = root;
            w.order = s.integer(1);
            w.path = std::string(s.bytes(2));
            w.directory = std::string(s.bytes(3));
            w.volume = static_cast<std::uint64_t>(s.integer(4));
            w.inode = static_cast<std::uint64_t>(s.integer(5));
            w.outcome = static_cast<Outcome>(s.integer(6));
            w.reason = std::string(s.text(7));
            w.partial = s.integer(8) != 0;
            out.push_back(std::move(w));
        }
        return done(s, code, "reading the workbooks");
    }

    // The temporary table `table` holding `ids` alone.
    IndexStatus fillIds(Query add, const std::string& table, const std::vector<std::int64_t>& ids) {
        if (IndexStatus failure = execute("CREATE TEMP TABLE IF NOT EXISTS " + table + "(id INTEGER PRIMARY KEY);"
                                          "DELETE FROM temp." + table,
                                          "listing the ids")) {
            return failure;
        }
        SqliteStatement& s = statement(add, "INSERT OR IGNORE INTO temp." + table + " VALUES(?)");
        for (const std::int64_t id : ids) {
            s.bind(1, id);
            const int code = s.step();
            if (IndexStatus failure = done(s, code, "listing the ids")) return failure;
        }
        return std::nullopt;
    }

    // The texts' ids in stretches of about equal count, a few for each
    // processor, so that readers that finish early take more.
    IndexStatus textStretches(std::vector<TextStretch>& out) {
        SqliteStatement& s = statement(Query::TextIds, "SELECT (SELECT min(id) FROM texts), (SELECT max(id) FROM texts)");
        const int code = s.step();
        const bool any = code == SQLITE_ROW && !s.isNull(0);
        const std::int64_t first = any ? s.integer(0) : 0;
        const std::int64_t last = any ? s.integer(1) : 0;
        if (IndexStatus failure = done(s, code, "reading the texts")) return failure;
        if (!any) return std::nullopt;
        // In offsets from the first, which no id of a damaged index can overflow.
        constexpr std::uint64_t kStretches = 64;
        const std::uint64_t span = static_cast<std::uint64_t>(last) - static_cast<std::uint64_t>(first);
        const std::uint64_t step = span / kStretches + 1;
        for (std::uint64_t i = 0; i < kStretches && i * step <= span; ++i) {
            const std::uint64_t from = i * step;
            const std::uint64_t to = span - from < step ? span : from + step - 1;
            out.push_back(TextStretch{static_cast<std::int64_t>(static_cast<std::uint64_t>(first) + from),
                                      static_cast<std::int64_t>(static_cast<std::uint64_t>(first) + to), {}});
        }
        return std::nullopt;
    }

    static std::size_t characterCount(std::string_view text) {
        std::size_t count = 0;
        for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
        return count;
    }

    IndexStatus countWorkbooks(std::int64_t& out) {
        SqliteStatement& s = statement(Query::CountWorkbooks, "SELECT count(*) FROM workbooks");
        const int code = s.step();
        out = code == SQLITE_ROW ? s.integer(0) : 0;
        return done(s, code, "counting the workbooks");
    }

    IndexStatus readTexts(SqliteStatement& s, Texts& out) {
        int code;
        while ((code = s.step()) == SQLITE_ROW) out.emplace(s.integer(0), std::string(s.text(1)));
        return done(s, code, "reading the texts");
    }

    // Every cell of `workbooks`, or each one's first, whose texts are looked
    // up a batch at a time rather than one by one.
    IndexStatus visitWorkbooks(const std::vector<std::int64_t>& workbooks, bool firstOnly, const CellVisitor& visit) {
        if (sheetNames_.empty()) {
            if (IndexStatus failure = loadSheetNames()) return failure;
        }
        struct Pending {
            std::int64_t workbook;
            std::int64_t place;
            PackedCell cell;
        };
        std::vector<Pending> pending;
        Texts looked;
        const auto flush = [&]() -> IndexStatus {
            if (pending.empty()) return std::nullopt;
            std::vector<std::int64_t> ids;
            ids.reserve(pending.size());
            for (const Pending& p : pending) ids.push_back(p.cell.text);
            if (IndexStatus failure = fillIds(Query::AddBatch, "batch", ids)) return failure;
            SqliteStatement& batch =
                statement(Query::BatchTexts, "SELECT t.id, t.text FROM temp.batch b JOIN texts t ON t.id = b.id");
            if (IndexStatus failure = readTexts(batch, looked)) return failure;
            for (const Pending& p : pending) {
                const auto text = looked.find(p.cell.text);
                if (text != looked.end()) give(p.workbook, p.place, p.cell, text->second, visit);
            }
            pending.clear();
            looked.clear();
            return std::nullopt;
        };
        PackedCellsBlob blob(db_);
        std::string part;
        IndexStatus failure;
        bool damaged = false;
        for (auto at = workbooks.begin(); !failure && at != workbooks.end(); ++at) {
            const std::int64_t workbook = *at;
            failure = readCells(db_, blob, part, workbook, firstOnly, damaged, [&](std::int64_t place, const PackedCell& cell) {
                pending.push_back(Pending{workbook, place, cell});
                return !firstOnly;
            });
            if (!failure && pending.size() >= kBatchCells) failure = flush();
        }
        IndexStatus status = failure ? failure : flush();
        if (!status && damaged) status = damagedCells();
        return status;
    }

    // The cells of `workbooks` that hold a wanted text (or each one's
    // first), as the readers find them: the workbooks shared among them,
    // each reading the next one not yet taken.
    IndexStatus findWanted(const std::vector<std::int64_t>& workbooks, bool firstOnly, std::vector<FoundCell>& out) {
        const unsigned readers = SqliteReaders::worthFor(workbooks.size());
        std::vector<CellsFound> found(std::max(readers, 1u));
        std::atomic<std::size_t> next{0};
        const auto work = [&](unsigned reader, sqlite3* db) {
            return findCells(db, workbooks, next, firstOnly, wantedSet_, found[reader]);
        };
        IndexStatus status;
        if (!readers_ || !readers_->run(readers, work, status)) status = work(0, db_);
        if (status) return status;
        for (const CellsFound& reader : found) {
            if (reader.damaged) return damagedCells();
        }
        for (CellsFound& reader : found) std::move(reader.cells.begin(), reader.cells.end(), std::back_inserter(out));
        return std::nullopt;
    }

    static IndexError damagedCells() { return IndexError{IndexError::Kind::NotIndex, "a workbook's cells are damaged: make the index again"}; }

    // The cell, of `text`, as a record to `visit`.
    void give(std::int64_t workbook, std::int64_t place, const PackedCell& cell, const std::string& text,
              const CellVisitor& visit) {
        const auto sheet = sheetNames_.find(cell.sheet);
        record_.sheet = sheet == sheetNames_.end() ? std::string() : sheet->second;
        record_.row = cell.row;
        record_.col = cell.col;
        record_.text = text;
        visit(workbook, place, record_);
    }

    IndexStatus loadSheetNames() {
        SqliteStatement& s = statement(Query::SheetNames, "SELECT id, name FROM sheets");
        int code;
        while ((code = s.step()) == SQLITE_ROW) sheetNames_.emplace(s.integer(0), std::string(s.text(1)));
        return done(s, code, "reading the sheet names");
    }

    // With its postings, the words of which its cells give.
    IndexStatus dropCells(std::int64_t workbook) {
        SqliteStatement& held = statement(Query::CellsOf, "SELECT packed FROM cells WHERE workbook = ?");
        held.bind(1, workbook);
        int code = held.step();
        heldTexts_.clear();
        const bool any = code == SQLITE_ROW;
        if (any && !unpackCells(held.bytes(0), [&](std::int64_t, const PackedCell& cell) {
                heldTexts_.push_back(cell.text);
                return true;
            })) {
            held.reset();
            return damagedCells();
        }
        if (IndexStatus failure = done(held, code, "reading cells")) return failure;
        if (!any) return std::nullopt;
        SqliteStatement& postings =
            statement(Query::DropPostings, "INSERT INTO postings(postings, rowid, texts) VALUES('delete', ?, ?)");
        postings.bind(1, workbook);
        postings.bindText(2, postingWords(heldTexts_));
        code = postings.step();
        if (IndexStatus failure = done(postings, code, "removing postings")) return failure;
        SqliteStatement& s = statement(Query::DropCells, "DELETE FROM cells WHERE workbook = ?");
        s.bind(1, workbook);
        code = s.step();
        return done(s, code, "removing cells");
    }

    IndexStatus sheetId(const std::string& name, std::int64_t& id) {
        if (const auto known = sheetIds_.find(name); known != sheetIds_.end()) {
            id = known->second;
            return std::nullopt;
        }
        SqliteStatement& add = statement(Query::AddSheet, "INSERT INTO sheets(name) VALUES(?)");
        add.bindText(1, name);
        const int code = add.step();
        id = sqlite3_last_insert_rowid(db_);
        if (IndexStatus failure = done(add, code, "adding a sheet name")) return failure;
        sheetIds_.emplace(name, id);
        addedSheets_.push_back(name);
        return std::nullopt;
    }

    IndexStatus textId(const ReadText& text, std::int64_t& id) {
        if (const std::optional<std::int64_t> known = textIds_.find(text.digest)) {
            id = *known;
            return std::nullopt;
        }
        SqliteStatement& add = statement(Query::AddText, "INSERT INTO texts(text, folded) VALUES(?, ?)");
        add.bindText(1, text.text);
        if (text.folded == text.text) {
            add.bindNull(2);
        } else {
            add.bindText(2, text.folded);
        }
        const int added = add.step();
        id = sqlite3_last_insert_rowid(db_);
        if (IndexStatus failure = done(add, added, "adding a text")) return failure;
        SqliteStatement& s = statement(Query::AddTrigrams, "INSERT INTO text_trigrams(rowid, folded) VALUES(?, ?)");
        s.bind(1, id);
        s.bindText(2, text.folded);
        const int indexed = s.step();
        if (IndexStatus failure = done(s, indexed, "indexing a text")) return failure;
        textIds_.emplace(text.digest, id);
        addedTexts_.push_back(text.digest);
        return std::nullopt;
    }

    // Every stored text's digest and every sheet name, read once a run:
    // after that a text or name is looked up in memory, never in the file.
    IndexStatus loadTexts() {
        if (textsLoaded_) return std::nullopt;
        SqliteStatement& names = statement(Query::SheetIds, "SELECT id, name FROM sheets");
        int code;
        while ((code = names.step()) == SQLITE_ROW) sheetIds_.emplace(std::string(names.text(1)), names.integer(0));
        if (IndexStatus failure = done(names, code, "reading the sheet names")) return failure;
        // What the loader read is what this connection sees: begin() has
        // dropped it if another run wrote since it began. Should it have
        // failed, this connection reads them and says why.
        const bool taken = loader_ && !loader_->take(textIds_);
        loader_.reset();
        if (!taken) {
            textIds_.clear();
            if (IndexStatus failure = loadTextDigests(db_, textIds_)) return failure;
        }
        textsLoaded_ = true;
        return std::nullopt;
    }

    void forgetTexts() {
        loader_.reset();
        textIds_.clear();
        sheetIds_.clear();
        addedTexts_.clear();
        addedSheets_.clear();
        textsLoaded_ = false;
    }

    static constexpr std::size_t kBatchCells = 16384;

    sqlite3* db_;
    std::array<SqliteStatement, static_cast<std::size_t>(Query::Count)> statements_;
    TextIds textIds_;
    std::unique_ptr<TextDigestLoader> loader_;
    std::unordered_map<std::string, std::int64_t> sheetIds_;
    bool textsLoaded_ = false;
    std::int64_t dataVersion_ = -1;
    // Added by the open transaction: forgotten again if it is rolled back.
    std::vector<TextDigest> addedTexts_;
    std::vector<std::string> addedSheets_;
    std::unordered_map<std::int64_t, std::string> sheetNames_;  // of a query
    std::unique_ptr<SqliteReaders> readers_;                     // of a query
    SortedTexts handed_;  // by textsContaining, for the texts' cells
    // The texts of the query's keyword, by their ids, and their cells found.
    SortedTexts wantedTexts_;
    std::vector<std::int64_t> wantedIds_;
    TextSet wantedSet_{{}};
    bool wantFirst_ = false;
    std::vector<FoundCell> firstFound_;  // each workbook's first, found going through them all
    bool keptFirst_ = false;             // and all that is wanted of them
    CellRecord record_;   // given to a CellVisitor
    std::vector<std::int64_t> sheetsOf_;  // of the workbook being put, by its places
    std::vector<std::int64_t> textsOf_;
    std::vector<std::int64_t> heldTexts_;  // by the cells of the workbook being put or removed
    CellPacker packer_;
};

}  // namespace

IndexStatus openSqliteIndex(const std::string& path, bool create, std::unique_ptr<IndexStore>& out) {
    // SQLite counts every allocation under one lock for the whole process
    // unless told not to, before its first use: readers on several threads
    // would wait on it for each row.
    static const bool configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
    (void)configured;
    struct stat info {};
    const bool exists = ::stat(path.c_str(), &info) == 0;
    if (!exists && !create) return IndexError{IndexError::Kind::CannotOpen, path + ": No such file"};
    if (exists && !S_ISREG(info.st_mode)) return IndexError{IndexError::Kind::CannotOpen, path + ": not a file"};
    // A query only reads; an update run makes the file only where there is none.
    const int flags = (create ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | (exists ? 0 : SQLITE_OPEN_CREATE) |
                      SQLITE_OPEN_NOMUTEX;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        IndexError error{IndexError::Kind::CannotOpen, path + ": " + (db != nullptr ? sqlite3_errmsg(db) : "out of memory")};
        sqlite3_close_v2(db);
        return error;
    }
    sqlite3_busy_timeout(db, 10000);
    auto store = std::make_unique<SqliteIndexStore>(db);
    if (IndexStatus failure = exists ? store->check() : store->create()) {
        if (!exists) {
            store.reset();
            ::unlink(path.c_str());
        }
        return failure;
    }
    if (exists && create) {
        if (IndexStatus failure = store->execute("PRAGMA journal_mode=WAL", "setting the journal")) return failure;
        // An index made before queries looked up the faulted workbooks on
        // their own gets their index here; a query answers without it.
        if (IndexStatus failure = store->execute(kFaultedIndex, "indexing the faulted workbooks")) return failure;
    }
    if (IndexStatus failure = store->execute("PRAGMA synchronous=NORMAL", "setting the journal")) return failure;
    // The b-trees that an update run writes all over stay in memory.
    if (IndexStatus failure = store->execute("PRAGMA cache_size=-262144", "setting the cache")) return failure;
    if (!create) {
        if (IndexStatus failure = store->execute("PRAGMA mmap_size=1099511627776", "mapping the file")) return failure;
        store->readWithOthers(path);
    }
    // An update run walks the tree before it stores a text.
    if (exists && create) {
        if (IndexStatus failure = store->startLoading(path)) return failure;
    }
    out = std::move(store);
    return std::nullopt;
}

}  // namespace sorvanek::index
