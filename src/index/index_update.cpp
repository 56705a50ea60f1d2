#include "index/index_update.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "index/file_stamp.h"
#include "index/index_walk.h"
#include "index/reading_pool.h"

namespace sorvanek::index {

namespace {

using search::kPathSeparator;
using search::withSeparator;

// Workbooks written in one transaction: few enough that a killed run loses
// only seconds of reading, many enough that a run commits seldom, and that
// SQLite's postings, an FTS5 table that takes each batch's as a segment of
// its own and merges segments later, have few segments to merge.
constexpr std::size_t kBatchWorkbooks = 1024;
constexpr std::size_t kBatchCells = 2000000;
// Over a large index a batch holds as much as a hundredth of its workbooks
// (by count, and by the cells of that many workbooks of 10,000), so that a
// run that changes a hundredth commits about once: SQLite's postings then
// gain a few large segments rather than many small ones, and PostgreSQL's
// GIN index of the postings, whose entries a batch's texts reach all over
// an index larger than the cache, is written in fewer, larger transactions.
// A killed run loses at most that reading.
constexpr std::size_t kBatchShare = 100;
constexpr std::size_t kCellsOfAWorkbook = 10000;
// Workbooks read ahead of the writer, per worker.
constexpr std::size_t kAheadPerWorker = 8;
// New workbooks enough for a store to build its indexes once at the end
// (PostgreSQL's; SQLite's take a load as they come).
constexpr std::size_t kLoadWorkbooks = 256;

std::string directoryOf(const std::string& path) {
    const std::size_t separator = path.rfind(kPathSeparator);
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

std::string_view fileNameOf(std::string_view path) {
    const std::size_t separator = path.rfind(kPathSeparator);
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

// A workbook the index keeps as it is, at its place in the walk and under
// the name the walk met it by.
struct Placement {
    std::int64_t id;
    std::int64_t order;
    std::string path;
};

// One DIR of the run: where it is read from and how clients see it.
struct Root {
    std::string source;
    std::string visible;
    std::vector<std::string> workbooks;  // source paths, in the walk's order
    std::vector<DirectoryFault> faults;
};

class Update {
public:
    Update(IndexStore& store, search::FileSystem& files, const UpdateRequest& request, UpdateListener& listener,
           UpdateReport& report)
        : store_(store), files_(files), request_(request), listener_(listener), report_(report) {}

    IndexStatus run() {
        std::vector<IndexRoot> stored;
        if (IndexStatus failure = store_.roots(stored)) return failure;
        std::vector<Root> roots;
        for (const std::string& directory : request_.directories) {
            Root root;
            root.source = withSeparator(directory);
            root.visible = request_.clientPrefix.empty() ? root.source : withSeparator(request_.clientPrefix);
            if (const std::optional<std::string> outer = coveringRoot(root.visible, stored)) {
                listener_.refused(directory, "inside the indexed directory " + *outer + ", whose index covers it");
                report_.unreadable = true;
                continue;
            }
            roots.push_back(std::move(root));
        }
        if (roots.empty()) return std::nullopt;

        std::vector<std::string> sources;
        for (const Root& root : roots) sources.push_back(root.source);
        const std::function<bool()> stop = [this] { return listener_.stopRequested(); };
        WalkedTree tree = walkForIndex(files_, sources, stop);
        if (listener_.stopRequested()) {
            report_.stopped = true;
            return std::nullopt;
        }
        for (std::string& path : tree.workbooks) {
            if (Root* root = ownerOf(path, roots)) root->workbooks.push_back(std::move(path));
        }
        for (search::SearchFault& fault : tree.faults) {
            report_.unreadable = true;
            listener_.fault(fault);
            if (Root* root = ownerOf(fault.path + kPathSeparator, roots)) {
                root->faults.push_back(DirectoryFault{visibleOf(*root, fault.path), std::move(fault.reason)});
            }
        }
        for (Root& root : roots) {
            if (IndexStatus failure = updateRoot(root, stored)) return failure;
            if (report_.stopped) break;
        }
        return std::nullopt;
    }

private:
    // The stored root that `visible` lies strictly inside, if any.
    static std::optional<std::string> coveringRoot(const std::string& visible, const std::vector<IndexRoot>& stored) {
        for (const IndexRoot& root : stored) {
            if (root.path != visible && visible.starts_with(root.path)) return root.path;
        }
        return std::nullopt;
    }

    // The DIR a walked path belongs to: the one whose walk met it. Nested
    // DIRs are walked by the one above them, which comes first here as its
    // path is the shorter.
    static Root* ownerOf(const std::string& path, std::vector<Root>& roots) {
        Root* owner = nullptr;
        for (Root& root : roots) {
            if (path.starts_with(root.source) && (owner == nullptr || root.source.size() < owner->source.size()))
                owner = &root;
        }
        return owner;
    }

    static std::string visibleOf(const Root& root, const std::string& source) {
        if (!source.starts_with(root.source)) return source;
        return root.visible + source.substr(root.source.size());
    }

    IndexStatus updateRoot(Root& root, const std::vector<IndexRoot>& stored) {
        std::vector<KnownWorkbook> known;
        if (IndexStatus failure = store_.workbooksUnder(root.visible, known)) return failure;
        std::unordered_map<std::string, std::size_t> byPath;
        for (std::size_t i = 0; i < known.size(); ++i) byPath.emplace(known[i].path, i);
        std::map<std::pair<std::uint64_t, std::uint64_t>, std::size_t> byIdentity;
        for (std::size_t i = 0; i < known.size(); ++i) byIdentity.emplace(std::pair(known[i].stamp.volume, known[i].stamp.inode), i);

        std::vector<Placement> placements;
        std::vector<ReadingJob> jobs;
        std::size_t replacing = 0;
        std::vector<char> seen(known.size(), 0);
        std::vector<std::optional<FileStamp>> stamps;
        stamps.reserve(root.workbooks.size());
        for (const std::string& source : root.workbooks) stamps.push_back(fileStamp(source));

        // The names first: a workbook under a name the index knows keeps it.
        for (std::size_t order = 0; order < root.workbooks.size(); ++order) {
            const auto at = byPath.find(visibleOf(root, root.workbooks[order]));
            if (at != byPath.end()) seen[at->second] = 1;
        }
        for (std::size_t order = 0; order < root.workbooks.size(); ++order) {
            const std::string& source = root.workbooks[order];
            std::string visible = visibleOf(root, source);
            const std::optional<FileStamp>& stamp = stamps[order];
            const auto at = byPath.find(visible);
            if (at != byPath.end()) {
                const KnownWorkbook& was = known[at->second];
                placements.push_back(Placement{was.id, static_cast<std::int64_t>(order), visible});
                if (stamp && *stamp == was.stamp && was.outcome == Outcome::Whole && fileReadable(source)) continue;
                ++replaced_;
                ++replacing;
            } else if (stamp) {
                // A workbook that left a name the walk no longer meets, for
                // this one: moved with its directory. One renamed is read
                // again, as a text workbook's sheet is named for its file.
                const auto same = byIdentity.find(std::pair(stamp->volume, stamp->inode));
                if (same != byIdentity.end() && seen[same->second] == 0 && known[same->second].stamp == *stamp &&
                    known[same->second].outcome == Outcome::Whole &&
                    fileNameOf(known[same->second].path) == fileNameOf(visible)) {
                    seen[same->second] = 1;
                    placements.push_back(Placement{known[same->second].id, static_cast<std::int64_t>(order), visible});
                    ++report_.moved;
                    continue;
                }
            }
            ReadingJob job;
            job.source = source;
            job.record.directory = directoryOf(visible);
            job.record.path = std::move(visible);
            job.record.stamp = stamp.value_or(FileStamp{});
            jobs.push_back(std::move(job));
            orders_.push_back(static_cast<std::int64_t>(order));
        }
        report_.walked += root.workbooks.size();

        // One transaction puts the walk in place: the root, the order and
        // names of what stays, and nothing of what is gone. The workbooks
        // to read keep what the index held of them until they are read.
        if (IndexStatus failure = store_.completeIndexes()) return failure;
        if (IndexStatus failure = store_.begin()) return failure;
        IndexStatus status = placeRoot(root, stored, known, seen, placements);
        if (!status) status = store_.commit();
        if (status) {
            store_.rollback();
            return status;
        }
        const bool load = replacing == 0 && jobs.size() >= kLoadWorkbooks;
        if (load) {
            if (IndexStatus failure = store_.deferIndexes(jobs.size())) return failure;
        }
        if (IndexStatus failure = readAll(std::move(jobs))) return failure;
        if (load) {
            if (IndexStatus failure = store_.completeIndexes()) return failure;
        }
        return dropUnusedTextsIfMany();
    }

    IndexStatus placeRoot(const Root& root, const std::vector<IndexRoot>& stored, const std::vector<KnownWorkbook>& known,
                          const std::vector<char>& seen, const std::vector<Placement>& placements) {
        for (const IndexRoot& inner : stored) {
            if (inner.path.starts_with(root.visible) && inner.path != root.visible) {
                if (IndexStatus failure = store_.dropRoot(inner.id)) return failure;
            }
        }
        if (IndexStatus failure = store_.makeRoot(root.visible, rootId_)) return failure;
        for (std::size_t i = 0; i < known.size(); ++i) {
            if (seen[i] != 0) continue;
            if (IndexStatus failure = store_.removeWorkbook(known[i].id)) return failure;
            ++report_.removed;
            ++replaced_;
        }
        for (const Placement& placement : placements) {
            if (IndexStatus failure = store_.placeWorkbook(placement.id, rootId_, placement.order, placement.path,
                                                           directoryOf(placement.path))) {
                return failure;
            }
        }
        knownCount_ += known.size();
        return store_.setDirectoryFaults(rootId_, root.faults);
    }

    IndexStatus readAll(std::vector<ReadingJob> jobs) {
        const unsigned workers = request_.jobs > 0 ? request_.jobs : 1;
        const std::size_t count = jobs.size();
        ReadingPool pool(files_, workers, kAheadPerWorker * workers, std::move(jobs));
        WorkbookRecord record;
        std::size_t inBatch = 0;
        std::size_t cellsInBatch = 0;
        const std::size_t batchWorkbooks = std::max(kBatchWorkbooks, knownCount_ / kBatchShare);
        const std::size_t batchCells = std::max(kBatchCells, knownCount_ / kBatchShare * kCellsOfAWorkbook);
        bool open = false;
        for (std::size_t i = 0; i < count; ++i) {
            if (listener_.stopRequested()) {
                report_.stopped = true;
                break;
            }
            if (!pool.next(record)) break;
            if (record.outcome != Outcome::Whole) {
                if (record.outcome == Outcome::Unreadable) report_.unreadable = true;
                listener_.fault(search::SearchFault{record.outcome == Outcome::Unreadable
                                                        ? search::SearchFault::Kind::Unreadable
                                                        : search::SearchFault::Kind::Workbook,
                                                    record.path, record.reason});
            }
            if (!open) {
                if (IndexStatus failure = store_.begin()) return failure;
                open = true;
            }
            if (IndexStatus failure = store_.putWorkbook(rootId_, orders_[i], record)) {
                store_.rollback();
                return failure;
            }
            ++report_.read;
            ++inBatch;
            cellsInBatch += record.cells.size();
            if (inBatch >= batchWorkbooks || cellsInBatch >= batchCells) {
                if (IndexStatus failure = store_.commit()) {
                    store_.rollback();
                    return failure;
                }
                open = false;
                inBatch = 0;
                cellsInBatch = 0;
            }
        }
        if (open) {
            if (IndexStatus failure = store_.commit()) {
                store_.rollback();
                return failure;
            }
        }
        orders_.clear();
        return std::nullopt;
    }

    // Texts that no cell holds any more are swept once many workbooks have
    // gone or been read anew since the last sweep: the sweep looks at every
    // text, and a few changed workbooks leave few such texts behind.
    IndexStatus dropUnusedTextsIfMany() {
        if (replaced_ == 0 || replaced_ * 16 < knownCount_) return std::nullopt;
        if (IndexStatus failure = store_.begin()) return failure;
        IndexStatus status = store_.dropUnusedTexts();
        if (!status) status = store_.commit();
        if (status) store_.rollback();
        replaced_ = 0;
        return status;
    }

    IndexStore& store_;
    search::FileSystem& files_;
    const UpdateRequest& request_;
    UpdateListener& listener_;
    UpdateReport& report_;
    std::int64_t rootId_ = 0;
    std::vector<std::int64_t> orders_;  // of the workbooks to read, in their order
    std::size_t replaced_ = 0;
    std::size_t knownCount_ = 0;
};

}  // namespace

IndexStatus updateIndex(IndexStore& store, search::FileSystem& files, const UpdateRequest& request,
                        UpdateListener& listener, UpdateReport& report) {
    return Update(store, files, request, listener, report).run();
}

}  // namespace sorvanek::index
