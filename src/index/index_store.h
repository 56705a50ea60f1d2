#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "index/index_error.h"
#include "index/index_location.h"
#include "index/index_records.h"

namespace sorvanek::index {

// A cell found in the index: the workbook it belongs to, its place in the
// workbook's scan order, and the cell.
using CellVisitor = std::function<void(std::int64_t workbook, std::int64_t order, const CellRecord& cell)>;

// Where an index keeps what it knows: an SQLite file or a PostgreSQL
// database. Paths are bytes (POSIX paths need not be UTF-8), texts UTF-8.
// Every step belongs to the transaction begun last; a step outside one is
// a transaction of its own.
class IndexStore {
public:
    virtual ~IndexStore() = default;

    virtual IndexStatus begin() = 0;      // to write
    virtual IndexStatus beginRead() = 0;  // to read several steps as one state of the index
    virtual IndexStatus commit() = 0;
    virtual void rollback() = 0;

    // The directories indexed, each with everything below it.
    virtual IndexStatus roots(std::vector<IndexRoot>& out) = 0;
    // The root at `path`, made when there is none.
    virtual IndexStatus makeRoot(const std::string& path, std::int64_t& id) = 0;
    virtual IndexStatus dropRoot(std::int64_t id) = 0;

    // The update run's side.
    // Every workbook whose path begins with `prefix`, whatever its root.
    virtual IndexStatus workbooksUnder(const std::string& prefix, std::vector<KnownWorkbook>& out) = 0;
    virtual IndexStatus removeWorkbook(std::int64_t id) = 0;
    // Gives a workbook kept as it is its root, its place in the walk and its
    // path (a moved one's new one).
    virtual IndexStatus placeWorkbook(std::int64_t id, std::int64_t root, std::int64_t order, const std::string& path,
                                      const std::string& directory) = 0;
    // Stores a workbook read anew, replacing what was kept at its path.
    virtual IndexStatus putWorkbook(std::int64_t root, std::int64_t order, const WorkbookRecord& record) = 0;
    // Many workbooks, `adding`, are about to be put and none replaced: the
    // store may drop what it builds faster once at the end than workbook
    // by workbook. `completeIndexes` builds it again; every run calls it
    // before it removes or replaces anything and at its end, so that a run
    // killed in between costs the next one only the building.
    virtual IndexStatus deferIndexes(std::size_t adding) = 0;
    virtual IndexStatus completeIndexes() = 0;
    virtual IndexStatus setDirectoryFaults(std::int64_t root, const std::vector<DirectoryFault>& faults) = 0;
    // Forgets the texts that no cell holds any more.
    virtual IndexStatus dropUnusedTexts() = 0;

    // The query's side.
    // The root's workbooks in the walk's order: all of them, or those among
    // `ids` and those not read whole (which the search names unasked).
    virtual IndexStatus workbooksOf(std::int64_t root, std::vector<IndexedWorkbook>& out) = 0;
    virtual IndexStatus workbooksAmong(std::int64_t root, const std::vector<std::int64_t>& ids,
                                       std::vector<IndexedWorkbook>& out) = 0;
    virtual IndexStatus directoryFaults(std::int64_t root, std::vector<DirectoryFault>& out) = 0;
    // Every stored text whose folded form may hold `folded` (at least all
    // that do; the caller confirms each), with the text itself.
    virtual IndexStatus textsContaining(const std::string& folded,
                                        const std::function<void(std::int64_t id, std::string_view text)>& take) = 0;
    // The ids of the stored texts that hold `keyword` as the search has it
    // (text::FoldedNeedle), in order: textsContaining, each confirmed. A
    // store may confirm them on threads of its own, each with a needle of
    // its own.
    virtual IndexStatus textsHolding(const std::string& keyword, std::vector<std::int64_t>& out);
    // The cells that hold one of the texts `ids`, or each workbook's first
    // of them.
    virtual IndexStatus cellsWithTexts(const std::vector<std::int64_t>& ids, bool firstOnly, const CellVisitor& visit) = 0;
    // The workbooks that hold one of the texts `ids`, in the order of their
    // ids; then, asked next, the cells of some of them (`workbooks`, in that
    // order) as cellsWithTexts(ids, firstOnly) gives them. A query so reads
    // the cells only of the workbooks it lists: not of every name a file
    // has, nor of those its user may not read. The defaults read every
    // cell wanted at the first step, and keep them for the second.
    virtual IndexStatus workbooksWithTexts(const std::vector<std::int64_t>& ids, bool firstOnly,
                                           std::vector<std::int64_t>& out);
    virtual IndexStatus cellsOfWorkbooks(const std::vector<std::int64_t>& workbooks, const CellVisitor& visit);
    // Every cell, or each workbook's first.
    virtual IndexStatus allCells(bool firstOnly, const CellVisitor& visit) = 0;

private:
    struct GatheredCell {
        std::int64_t workbook;
        std::int64_t order;
        CellRecord cell;
    };
    std::vector<GatheredCell> gathered_;  // by the default workbooksWithTexts
};

// The index that `location` names (namesPostgresql). `create` makes a new
// index where there is none (the update run); a query opens only an
// existing one. An existing file or database that is no index of this
// program's is refused, never written. Two definitions, one per program:
// both engines (open_index_store.cpp), or SQLite alone
// (open_sqlite_index_store.cpp), which spares an SQLite query the loading
// of libpq and the twenty libraries it brings.
IndexStatus openIndexStore(const std::string& location, bool create, std::unique_ptr<IndexStore>& out);

}  // namespace sorvanek::index
