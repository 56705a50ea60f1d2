#include "search/search_engine.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>

#include "search/allocator_tuning.h"
#include "search/examination_pool.h"
#include "search/file_system.h"
#include "search/listing_sets.h"
#include "search/result_stream.h"
#include "search/workbook_examination.h"
#include "search/xls_extension.h"
#include "text/blank_text.h"

namespace sorvanek::search {

namespace {


// The longest stretch of its own work the walk does before it gives the
// window a turn: its listings give none by themselves, and a tree without
// workbooks would leave the window deaf for as long as it takes to walk.
constexpr std::chrono::milliseconds kWalkTurn{50};

// Spaces, and characters that the folding drops, count as blank: such an
// input would otherwise match every workbook. The inputs are otherwise used
// as typed.
bool isBlank(std::string_view text) { return text::isBlankInput(text); }

// A bound of 0 asks for the pool's own.
std::size_t boundOrDefault(std::size_t bytesInFlight) {
    return bytesInFlight > 0 ? bytesInFlight : ExaminationPool::kBytesInFlight;
}

}  // namespace

SearchEngine::SearchEngine(SearchInputs& inputs, SearchEvents& events, RunControl& control, FileSystem& files,
                           unsigned jobs, std::size_t bytesInFlight)
    : inputs_(inputs),
      events_(events),
      control_(control),
      files_(files),
      batchBytes_(matchBatchBytes(boundOrDefault(bytesInFlight))) {
    tuneAllocator();
    if (jobs > 1) pool_ = std::make_unique<ExaminationPool>(files, jobs, boundOrDefault(bytesInFlight));
}

SearchEngine::~SearchEngine() = default;

unsigned defaultJobs() { return std::max(1u, std::thread::hardware_concurrency()); }

void SearchEngine::stop() { control_.setStopRequest(true); }

bool SearchEngine::inputsAccepted() {
    if (isBlank(inputs_.keyword()) && isBlank(inputs_.nameFilter())) {
        events_.refused(Refusal::NoCriteria);
        return false;
    }
    if (inputs_.scopeCount() < 1) {
        events_.refused(Refusal::NoScope);
        return false;
    }
    return true;
}

void SearchEngine::find() {
    events_.clearResults();
    if (!inputsAccepted()) return;
    events_.runStarted();
    control_.setStopRequest(false);

    // The count is taken once; each entry is read by its position when its
    // turn comes, so edits of the list during the run shift what is read.
    walked_.clear();
    examined_.clear();
    const std::size_t scopeCount = inputs_.scopeCount();
    for (std::size_t position = 0; position < scopeCount; ++position) {
        if (control_.stopRequested()) break;
        const std::optional<std::string> entry = inputs_.scopeEntry(position);
        if (!entry) continue;  // the list shrank below this position meanwhile
        const std::string root = withSeparator(*entry);
        if (!inputs_.recursive()) {
            if (pool_) pool_->beginRoot(root, false, inputs_);
            listFlat(root);
        } else {
            control_.yield();
            if (!isNestedRoot(position, root)) {
                if (pool_) pool_->beginRoot(root, true, inputs_);
                SeekFile(root);
            }
        }
        if (pool_) pool_->endRoot();
        control_.yield();
    }

    control_.setStopRequest(true);
    events_.runEnded();
    walked_ = {};
    examined_ = {};
}

void SearchEngine::listCandidates(const std::function<void(const std::string& path)>& take) {
    takeCandidate_ = &take;
    find();
    takeCandidate_ = nullptr;
}

std::size_t SearchEngine::IdentityHash::operator()(const EntryIdentity& identity) const {
    return std::hash<std::uint64_t>{}(identity.index * 0x9E3779B97F4A7C15u ^ identity.volume);
}

// A root below another scope entry is walked by that entry's walk. Of two
// entries naming the same directory, the first in the list walks it.
bool SearchEngine::isNestedRoot(std::size_t position, const std::string& root) {
    const std::size_t count = inputs_.scopeCount();
    for (std::size_t other = 0; other < count; ++other) {
        if (other == position) continue;
        const std::optional<std::string> entry = inputs_.scopeEntry(other);
        if (!entry) continue;
        const std::string above = withSeparator(*entry);
        if (!files_.isWithin(root, above)) continue;
        const bool sameDirectory = files_.isWithin(above, root);
        if (!sameDirectory || other < position) return true;
    }
    return false;
}

bool SearchEngine::isCandidate(const std::string& name) {
    if (!hasXlsExtension(name)) return false;
    nameFilter_.update(inputs_.nameFilter());
    return nameFilter_.isContainedIn(name);
}

void SearchEngine::examine(const std::string& directory, const std::string& name) {
    ResultStream result(events_, directory + name);
    if (takeCandidate_ != nullptr) {
        (*takeCandidate_)(result.path());
        return;
    }
    // A finding made ahead names the file its worker read, which spares the
    // scan a look at the file of its own; the usual road through the pool,
    // and the search without one, ask the file system here. The two agree
    // for a file unchanged during the search.
    std::optional<Examination> answered = pool_ ? pool_->answeredAhead(result.path(), inputs_) : std::nullopt;
    const std::optional<EntryIdentity> identity =
        answered && answered->identity ? answered->identity : files_.fileIdentity(result.path());
    // A workbook with several names (links to it) is examined under the
    // first one met.
    if (identity && !examined_.insert(*identity).second) return;
    events_.examining(result.path());
    if (control_.closing()) return;
    // With every match, batches found before the end may have gone to the
    // window already; the rest follow the fault, if any.
    Examination examination = answered ? std::move(*answered)
                              : pool_  ? examineInPool(result.path(), result)
                                       : examineHere(result.path(), &result);
    if (answered && examination.fault) events_.reportFault(*examination.fault);
    result.take(examination.matches);
}

// The window may not close while the scan waits for a finding, as during a
// probe; the fault is told when the scan comes to the candidate.
Examination SearchEngine::examineInPool(const std::string& path, MatchOutlet& outlet) {
    control_.setCanClose(false);
    Examination examination = pool_->examination(path, inputs_, control_, outlet);
    control_.setCanClose(true);
    if (examination.fault) events_.reportFault(*examination.fault);
    return examination;
}

// Runs to the listing's end whatever the stop request says; only a window
// that has closed cuts it short.
void SearchEngine::listFlat(const std::string& directory) {
    std::string name = files_.startListing(directory, kFlatSet);
    while (!name.empty() && !control_.closing()) {
        if (isCandidate(name)) examine(directory, name);
        name = files_.nextEntry();
        control_.yield();
    }
    if (name.empty()) reportListingFailure(directory);
}

// Named as the directory was given or gathered, without the separator the
// engine appended (a root keeps its own).
void SearchEngine::reportListingFailure(const std::string& directory) {
    const std::optional<xls::Error> failure = files_.listingFailure();
    if (!failure) return;
    std::string path = directory;
    if (path.size() > 1 && path.back() == kPathSeparator && path[path.size() - 2] != ':') path.pop_back();
    events_.reportFault(SearchFault{SearchFault::Kind::Unreadable, std::move(path), failure->message()});
}

// The walk's stop check, before each entry of a listing. The window gets its
// turn first when one is due, so that a Stop pressed in it is seen here.
bool SearchEngine::stopCheck() {
    giveTurnIfDue();
    return control_.stopRequested();
}

// The turns are measured by the walk's own clock readings, probes included:
// a probe's own yields do not reset it, so a walk examining only files
// that are no workbooks (and so yield nothing) gives turns too.
void SearchEngine::giveTurnIfDue() {
    if (control_.now() - lastTurn_ < kWalkTurn) return;
    control_.yield();
    lastTurn_ = control_.now();
}

// One directory's listing within the walk: its candidates are examined in
// listing order, and its subdirectories (and entries whose attributes cannot
// be read) gathered for descent once the listing has ended.
std::vector<std::string> SearchEngine::listForWalk(const std::string& directory) {
    std::vector<std::string> gathered;
    std::string name = files_.startListing(directory, kWalkSet);
    while (!name.empty() && !stopCheck()) {
        std::string path = directory + name;
        const std::optional<Attributes> attributes = files_.listedAttributes(path);
        if (!attributes || (*attributes & kDirectory) != 0) {
            if (name != "." && name != "..") gathered.push_back(std::move(path));
        } else if (isCandidate(name)) {
            examine(directory, name);
        }
        name = files_.nextEntry();
    }
    if (name.empty()) reportListingFailure(directory);
    return gathered;
}

// Depth first, each directory's own files before anything below it, its
// subdirectories one after another in listing order. The levels are kept on
// a stack of their own so that a tree thousands of levels deep does not
// exhaust the call stack. A directory that the run has walked already (a
// link leading back up or sideways, another spelling of a scope entry) is
// not entered again; one whose identity cannot be had is listed, which gives
// nothing when it is no directory.
void SearchEngine::SeekFile(const std::string& StrPath) {
    struct Level {
        std::vector<std::string> gathered;
        std::size_t next = 0;
    };
    std::vector<Level> levels;
    const auto enter = [&](const std::string& path) {
        if (const std::optional<EntryIdentity> identity = files_.directoryIdentity(path)) {
            if (!walked_.insert(*identity).second) return;
        }
        levels.push_back(Level{listForWalk(withSeparator(path)), 0});
    };

    lastTurn_ = control_.now();
    enter(StrPath);
    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.next == level.gathered.size()) {
            levels.pop_back();
            continue;
        }
        const std::string path = std::move(level.gathered[level.next++]);
        giveTurnIfDue();
        enter(path);
    }
}

bool SearchEngine::FindXls(const std::string& StrFile) {
    std::vector<CellMatch> matches;
    return FindXls(StrFile, matches);
}

bool SearchEngine::FindXls(const std::string& StrFile, std::vector<CellMatch>& matches) {
    matches = examineHere(StrFile, nullptr).matches;
    return !matches.empty();
}

Examination SearchEngine::examineHere(const std::string& path, MatchOutlet* outlet) {
    Examination examination;
    {
        const xls::Result<std::unique_ptr<FileContents>> contents = files_.loadFile(path);
        // Clear once the open has returned, whatever its outcome.
        control_.setCanClose(false);
        examination = examineWorkbook(path, contents, inputs_, control_, cells_, inputs_.wantsEveryMatch(), outlet,
                                      batchBytes_);
    }
    control_.setCanClose(true);
    if (examination.fault) events_.reportFault(*examination.fault);
    return examination;
}

}  // namespace sorvanek::search
