#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "search/cell_matcher.h"
#include "search/file_system.h"
#include "search/match_outlet.h"
#include "search/search_window.h"
#include "search/workbook_examination.h"
#include "text/folded_needle.h"

namespace sorvanek::search {

class ExaminationPool;

// The search engine: the run started by Find, the stop request, the flat
// listing and the recursive walk, and the workbook probe. It reads its
// window's inputs through SearchInputs, tells it what happens through
// SearchEvents, is steered through RunControl, and works on the disk through
// FileSystem, all owned by the caller and outliving the engine.
//
// In one run each directory is walked once, on the first path that reaches
// it, and each workbook examined once, under the first name it is met by:
// links, and the same directory given in another spelling, lead to what was
// already searched. The record starts afresh with each run.
//
// With one job the engine reads and probes each candidate itself when its
// turn comes. With more, `jobs` worker threads read and probe the candidates
// ahead of the scan (ExaminationPool), and the scan takes their findings in
// its own order: the same results, faults, status lines, stops and refused
// closes as with one job, but the window gets its turns while the scan
// waits for a finding rather than from inside the probe.
class SearchEngine {
public:
    // `bytesInFlight` bounds what the workers hold loaded at once (see
    // ExaminationPool); 0 for the pool's own bound.
    SearchEngine(SearchInputs& inputs, SearchEvents& events, RunControl& control, FileSystem& files, unsigned jobs = 1,
                 std::size_t bytesInFlight = 0);
    // A window that is all three.
    SearchEngine(SearchWindow& window, FileSystem& files, unsigned jobs = 1, std::size_t bytesInFlight = 0)
        : SearchEngine(window, window, window, files, jobs, bytesInFlight) {}
    ~SearchEngine();

    void find();  // Find pressed: one whole search run
    // The same run, with each candidate it comes to handed to `take` by its
    // full path in place of the examination: the walk of an index, with the
    // walk's faults told to the window as find() tells them. Every name of a
    // workbook met under several comes, as a search of part of the tree may
    // meet it by any of them. An engine of one job, so that nothing is read
    // ahead for nothing.
    void listCandidates(const std::function<void(const std::string& path)>& take);
    void stop();  // Stop pressed: sets the stop request

    // The recursive walk of one directory, passing over what the run
    // searched already.
    void SeekFile(const std::string& StrPath);
    bool FindXls(const std::string& StrFile);   // the probe of one workbook
    // The same, keeping where the workbook matched in `matches`.
    bool FindXls(const std::string& StrFile, std::vector<CellMatch>& matches);

private:
    bool inputsAccepted();
    bool isNestedRoot(std::size_t position, const std::string& root);
    void listFlat(const std::string& directory);
    std::vector<std::string> listForWalk(const std::string& directory);
    bool isCandidate(const std::string& name);
    void examine(const std::string& directory, const std::string& name);
    bool stopCheck();
    void giveTurnIfDue();
    void reportListingFailure(const std::string& directory);

    struct IdentityHash {
        std::size_t operator()(const EntryIdentity& identity) const;
    };
    Examination examineHere(const std::string& path, MatchOutlet* outlet);
    Examination examineInPool(const std::string& path, MatchOutlet& outlet);

    SearchInputs& inputs_;
    SearchEvents& events_;
    RunControl& control_;
    FileSystem& files_;
    text::FoldedNeedle nameFilter_;
    CellMatcher cells_;
    std::unordered_set<EntryIdentity, IdentityHash> walked_;    // directories
    std::unordered_set<EntryIdentity, IdentityHash> examined_;  // workbooks
    std::chrono::steady_clock::time_point lastTurn_;            // the walk's last turn given to the window
    std::size_t batchBytes_;  // of the matches handed on at once, with every match
    std::unique_ptr<ExaminationPool> pool_;
    const std::function<void(const std::string&)>* takeCandidate_ = nullptr;  // while listCandidates() runs
};

// As many jobs as the machine runs threads at once.
unsigned defaultJobs();

}  // namespace sorvanek::search
