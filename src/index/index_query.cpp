#include "index/index_query.h"

#include <algorithm>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>
#include <variant>

#include "index/readable_now.h"
#include "search/xls_extension.h"
#include "text/blank_text.h"
#include "text/folded_needle.h"

namespace sorvanek::index {

namespace {

using search::withSeparator;

const IndexRoot* rootCovering(const std::string& directory, const std::vector<IndexRoot>& roots) {
    for (const IndexRoot& root : roots) {
        if (directory.starts_with(root.path)) return &root;
    }
    return nullptr;
}

// A matching cell with its place in its workbook's scan order.
struct PlacedMatch {
    std::int64_t order;
    search::CellMatch match;
};

class Answer {
public:
    Answer(IndexStore& store, search::FileSystem& files, search::SearchWindow& window)
        : store_(store), files_(files), window_(window) {}

    IndexStatus run() {
        window_.clearResults();
        if (text::isBlankInput(window_.keyword()) && text::isBlankInput(window_.nameFilter())) {
            window_.refused(search::Refusal::NoCriteria);
            return std::nullopt;
        }
        if (window_.scopeCount() < 1) {
            window_.refused(search::Refusal::NoScope);
            return std::nullopt;
        }
        window_.runStarted();
        window_.setStopRequest(false);
        if (IndexStatus failure = store_.beginRead()) return failure;
        IndexStatus status = answer();
        store_.rollback();
        window_.setStopRequest(true);
        window_.runEnded();
        return status;
    }

private:
    IndexStatus answer() {
        if (IndexStatus failure = store_.roots(roots_)) return failure;
        if (IndexStatus failure = findMatches()) return failure;
        const std::size_t scopeCount = window_.scopeCount();
        for (std::size_t position = 0; position < scopeCount; ++position) {
            if (window_.stopRequested()) break;
            const std::optional<std::string> entry = window_.scopeEntry(position);
            if (!entry) continue;
            const std::string root = withSeparator(*entry);
            const bool recursive = window_.recursive();
            if (recursive && isNestedRoot(position, root)) continue;
            if (IndexStatus failure = answerRoot(root, recursive)) return failure;
        }
        return tell();
    }

    // Every matching cell of every workbook, whatever the scope: a lookup of
    // the texts that may hold the keyword, each confirmed by the search's
    // own containment, then their cells. An empty keyword (or one that
    // folds to nothing) is in every cell that is not empty.
    IndexStatus findMatches() {
        text::FoldedNeedle keyword;
        keyword.update(window_.keyword());
        every_ = window_.wantsEveryMatch();
        if (keyword.folded().empty()) {
            everyWorkbook_ = true;
            return store_.allCells(!every_, keep());
        }
        std::vector<std::int64_t> texts;
        IndexStatus status = store_.textsHolding(window_.keyword(), texts);
        if (!status && !texts.empty()) status = store_.workbooksWithTexts(texts, !every_, matched_);
        return status;
    }

    bool isMatched(std::int64_t workbook) const {
        return everyWorkbook_ ? matches_.contains(workbook) : std::binary_search(matched_.begin(), matched_.end(), workbook);
    }

    // What the walk decided, told in its order once the cells of the
    // workbooks it lists are read: only those, whatever else matched.
    IndexStatus tell() {
        if (!everyWorkbook_ && !listed_.empty()) {
            std::sort(listed_.begin(), listed_.end());
            if (IndexStatus failure = store_.cellsOfWorkbooks(listed_, keep())) return failure;
        }
        for (std::size_t at = 0; at < told_.size(); ++at) {
            if (search::SearchFault* fault = std::get_if<search::SearchFault>(&told_[at])) {
                window_.reportFault(*fault);
                continue;
            }
            search::SearchResult& result = std::get<search::SearchResult>(told_[at]);
            const auto found = matches_.find(workbookOf_[at]);
            if (found == matches_.end()) continue;
            std::vector<PlacedMatch>& placed = found->second;
            std::sort(placed.begin(), placed.end(),
                      [](const PlacedMatch& a, const PlacedMatch& b) { return a.order < b.order; });
            const std::size_t count = every_ ? placed.size() : 1;
            for (std::size_t i = 0; i < count; ++i) result.matches.push_back(std::move(placed[i].match));
            window_.appendResult(result);
        }
        return std::nullopt;
    }

    CellVisitor keep() {
        return [this](std::int64_t workbook, std::int64_t order, const CellRecord& cell) {
            matches_[workbook].push_back(PlacedMatch{order, search::CellMatch{cell.sheet, cell.row, cell.col, cell.text}});
        };
    }

    void told(search::SearchFault fault) {
        told_.emplace_back(std::move(fault));
        workbookOf_.push_back(0);
    }

    // As the search decides it: a root below another scope entry is walked
    // by that entry's walk; of two naming one directory the first walks it.
    bool isNestedRoot(std::size_t position, const std::string& root) {
        const std::size_t count = window_.scopeCount();
        for (std::size_t other = 0; other < count; ++other) {
            if (other == position) continue;
            const std::optional<std::string> entry = window_.scopeEntry(other);
            if (!entry) continue;
            const std::string above = withSeparator(*entry);
            if (!files_.isWithin(root, above)) continue;
            if (!files_.isWithin(above, root) || other < position) return true;
        }
        return false;
    }

    IndexStatus answerRoot(const std::string& root, bool recursive) {
        const IndexRoot* covering = rootCovering(root, roots_);
        if (covering == nullptr) return std::nullopt;
        const std::vector<IndexedWorkbook>* workbooks = nullptr;
        if (IndexStatus failure = workbooksOf(covering->id, workbooks)) return failure;
        if (IndexStatus failure = tellDirectoryFaults(covering->id, root, recursive)) return failure;
        for (const IndexedWorkbook& workbook : *workbooks) {
            if (recursive ? !workbook.path.starts_with(root) : workbook.directory != root) continue;
            if (window_.stopRequested() && recursive) break;
            examine(root, workbook);
        }
        return std::nullopt;
    }

    void examine(const std::string& root, const IndexedWorkbook& workbook) {
        const std::string name = workbook.path.substr(workbook.directory.size());
        if (!search::hasXlsExtension(name)) return;
        nameFilter_.update(window_.nameFilter());
        if (!nameFilter_.isContainedIn(name)) return;
        const std::pair<std::uint64_t, std::uint64_t> identity{workbook.volume, workbook.inode};
        const bool listed = isMatched(workbook.id);
        // Neither listed nor named: whether the user could read it now
        // changes nothing of the answer, nor of its other names'.
        if (!listed && workbook.outcome == Outcome::Whole) {
            examined_.insert(identity);
            return;
        }
        std::optional<search::SearchFault> refused;
        const ReadableNow::Answer now = readable_.workbook(root, workbook.directory, workbook.path, refused);
        if (now == ReadableNow::Answer::Gone) return;
        // A directory the walk could not list now is named whatever it
        // holds, and a workbook in it is left to its next name.
        if (now == ReadableNow::Answer::Unlisted) {
            if (refused) told(std::move(*refused));
            return;
        }
        // A workbook with several names is examined under the first one met.
        if (!examined_.insert(identity).second) return;
        if (refused) told(std::move(*refused));
        if (now != ReadableNow::Answer::Readable) return;

        if (workbook.outcome != Outcome::Whole && (!workbook.partial || !listed || every_)) {
            told(search::SearchFault{workbook.outcome == Outcome::Unreadable ? search::SearchFault::Kind::Unreadable
                                                                             : search::SearchFault::Kind::Workbook,
                                     workbook.path, workbook.reason});
        }
        if (!listed) return;
        told_.emplace_back(search::SearchResult{workbook.path, {}});
        workbookOf_.push_back(workbook.id);
        listed_.push_back(workbook.id);
    }

    IndexStatus tellDirectoryFaults(std::int64_t rootId, const std::string& root, bool recursive) {
        std::vector<DirectoryFault> faults;
        if (IndexStatus failure = store_.directoryFaults(rootId, faults)) return failure;
        for (DirectoryFault& fault : faults) {
            const std::string directory = withSeparator(fault.path);
            if (recursive ? !directory.starts_with(root) : directory != root) continue;
            told(search::SearchFault{search::SearchFault::Kind::Unreadable, std::move(fault.path), std::move(fault.reason)});
        }
        return std::nullopt;
    }

    // Those the answer may list or name: with a keyword, only the workbooks
    // that hold it and those not read whole, so that the cost follows the
    // matches and not the tree.
    IndexStatus workbooksOf(std::int64_t rootId, const std::vector<IndexedWorkbook>*& out) {
        auto at = workbooks_.find(rootId);
        if (at == workbooks_.end()) {
            std::vector<IndexedWorkbook> loaded;
            if (IndexStatus failure = everyWorkbook_ ? store_.workbooksOf(rootId, loaded)
                                                     : store_.workbooksAmong(rootId, matched_, loaded)) {
                return failure;
            }
            at = workbooks_.emplace(rootId, std::move(loaded)).first;
        }
        out = &at->second;
        return std::nullopt;
    }

    IndexStore& store_;
    search::FileSystem& files_;
    search::SearchWindow& window_;
    std::vector<IndexRoot> roots_;
    std::unordered_map<std::int64_t, std::vector<IndexedWorkbook>> workbooks_;
    std::unordered_map<std::int64_t, std::vector<PlacedMatch>> matches_;
    std::vector<std::int64_t> matched_;  // with a keyword: the workbooks that hold it, in order
    std::vector<std::int64_t> listed_;   // of those, the ones the answer lists
    // The answer's faults and results as the walk meets them, each result's
    // workbook beside it (0 beside a fault).
    std::vector<std::variant<search::SearchFault, search::SearchResult>> told_;
    std::vector<std::int64_t> workbookOf_;
    bool everyWorkbook_ = false;        // the empty keyword: every workbook with a cell matches
    std::set<std::pair<std::uint64_t, std::uint64_t>> examined_;
    text::FoldedNeedle nameFilter_;
    ReadableNow readable_;
    bool every_ = false;
};

}  // namespace

IndexStatus uncoveredDirectories(IndexStore& store, const std::vector<std::string>& directories,
                                 std::vector<std::string>& out) {
    std::vector<IndexRoot> roots;
    if (IndexStatus failure = store.roots(roots)) return failure;
    for (const std::string& directory : directories) {
        if (rootCovering(withSeparator(directory), roots) == nullptr) out.push_back(directory);
    }
    return std::nullopt;
}

IndexStatus answerFromIndex(IndexStore& store, search::FileSystem& files, search::SearchWindow& window) {
    return Answer(store, files, window).run();
}

}  // namespace sorvanek::index
