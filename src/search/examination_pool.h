#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "search/file_system.h"
#include "search/match_outlet.h"
#include "search/run_control.h"
#include "search/search_inputs.h"
#include "search/workbook_examination.h"

namespace sorvanek::search {

// Reads and probes workbooks ahead of the scan, on worker threads, and hands
// their findings (Examination) to the scan in the scan's own order.
//
// The scan (on the engine's thread) announces each scope entry it is about
// to scan; a forecast of its own lists that entry ahead (candidate_forecast)
// and queues every candidate it foresees; the workers load and probe them in
// that order, with the keyword as it stands when each probe starts. When the
// scan comes to a candidate it takes the finding for that path: the
// foreseen candidates it passed over are dropped, one that was not foreseen
// is examined at once, and a finding made with a keyword (or a wish for
// every match) that is no longer the window's is dropped and the workbook
// examined again. Nothing here touches the window but the engine's thread,
// inside examination().
//
// Bounded: the forecast runs at most kMostAhead candidates (and one
// directory's batch) ahead of the scan, and a worker starts a load only when
// its file (weighed by its size) keeps the bytes loaded and not yet let go
// within the bound, or nothing else is in flight; once loaded it is weighed
// again by what reading it will hold (xls::readingFootprint), and let go to
// wait for room when that does not fit. A load that does not fit waits in a
// line kept in the order the jobs were started, and no later load passes
// it; the workbook the scan waits for passes the line and waits only while
// other loads hold the room. The loads then hold at most the bound (or one
// workbook larger than it); only when matches kept ahead for the scan hold
// the room does the workbook the scan waits for go beyond it.
//
// With every match asked for, a probe hands its matches on in batches as it
// finds them (MatchOutlet): those of the workbook the scan waits for go to the
// scan at once, which hands them to the window; those of workbooks ahead wait
// for the scan and weigh on the same bound. A probe ahead whose batch finds no
// room is cut short and its workbook probed again when the scan comes to it;
// none is started ahead then until half the bound is free again. A worker
// waiting for room to load a workbook ahead gives way when the scan waits for
// a workbook that no worker has taken.
class ExaminationPool {
public:
    static constexpr std::size_t kMostAhead = 4096;
    static constexpr std::size_t kBytesInFlight = std::size_t{64} << 20;

    ExaminationPool(FileSystem& files, unsigned workers, std::size_t bytesInFlight = kBytesInFlight);
    ExaminationPool(const ExaminationPool&) = delete;
    ExaminationPool& operator=(const ExaminationPool&) = delete;
    ~ExaminationPool();  // waits for the loads and probes under way

    // The scan is about to go through `root`: what was ahead for the entry
    // before is dropped, and the forecast starts there. The workers take
    // the window's inputs as they stand now, so that nothing is probed ahead
    // with a keyword left from before and then probed again.
    void beginRoot(const std::string& root, bool recursive, const SearchInputs& inputs);
    // The scan of the root has ended, completed or stopped: what is still
    // ahead is dropped. Loads and probes under way end in the background.
    void endRoot();

    // What the examination of `path`, the scan's next candidate, finds with
    // the window's keyword as it stands when the finding is taken. While it
    // is not there the window gets a turn every few milliseconds, and its
    // inputs are followed after each turn. With every match, the matches go
    // to `outlet` (on the scan's thread) as the probe hands them on, and the
    // finding keeps those after the last batch; once a batch has gone out,
    // the workbook's examination is not begun again for an edited keyword.
    Examination examination(const std::string& path, const SearchInputs& inputs, ProbeTurns& turns,
                            MatchOutlet& outlet);

    // The finding for `path` at once, when the scan comes to it in the order
    // foreseen and it was made ahead with the window's inputs as they stand
    // (never with every match): it is then taken without a wait and without
    // the lock that the workers share. Nothing otherwise; examination()
    // then gives it.
    std::optional<Examination> answeredAhead(const std::string& path, const SearchInputs& inputs);

private:
    struct Job;

    class JobOutlet;

    void follow(const SearchInputs& inputs);
    bool handOn(const std::shared_ptr<Job>& job, std::vector<CellMatch>& batch);
    void dropMatches(Job& job);
    void letGo(std::size_t weight);
    void wakeForAwaited();
    void wakeFirstToAdmit();
    void wakeAllToAdmit();
    void enterLine(Job& job);
    void leaveLine(Job& job);
    std::shared_ptr<Job> take(const std::string& path);
    std::shared_ptr<Job> nextToStart();
    void requeueStale();
    void dropAhead();
    void keepReady();
    void returnReady();
    void forecastLoop();
    void workerLoop();

    FileSystem& files_;

    std::mutex mutex_;
    std::condition_variable work_;      // workers: a job to start, or bytes let go
    std::condition_variable room_;      // the forecast: a new root, or room ahead
    std::condition_variable answered_;  // the scan: a probe has answered
    std::condition_variable roomForLoad_;  // a worker with a job too heavy for now: bytes let go, or awaited
    bool shuttingDown_ = false;

    std::deque<std::shared_ptr<Job>> ahead_;    // foreseen and not yet taken, in the scan's order
    std::deque<std::shared_ptr<Job>> toStart_;  // waiting for a worker, the one the scan waits for first
    std::shared_ptr<Job> awaited_;              // the job the scan waits for
    bool awaitedEveryMatch_ = false;
    std::map<std::string, std::size_t> takenBeforeForeseen_;
    // Answers at the front of ahead_, taken out of it together under one
    // hold of the lock, for the scan to take one by one without it: with
    // small workbooks a hold of the lock for each would keep the scan busy
    // waking the workers that wait for the lock. The scan's thread alone
    // reads and changes it; readyCounted_ (under the lock) is what the
    // forecast counts of it as still ahead.
    std::deque<std::shared_ptr<Job>> ready_;
    std::size_t readyCounted_ = 0;
    // Moved (under the lock) whenever what is ahead is dropped; read without
    // it by the forecast to end a walk that is no longer wanted.
    std::atomic<std::uint64_t> rootGeneration_{0};
    bool rootPending_ = false;
    std::string root_;
    bool recursive_ = false;
    std::string keyword_;
    bool everyMatch_ = false;
    std::string nameFilter_;
    std::atomic<std::uint64_t> inputsRevision_{0};  // moves whenever keyword_ or everyMatch_ does
    const std::size_t bound_;
    const std::size_t batchBytes_;
    std::size_t bytesInFlight_ = 0;  // of the loads admitted and the batches held, not yet let go
    bool overflowed_ = false;        // a probe ahead found no room for a batch: none starts ahead for now
    std::size_t waitingForRoom_ = 0;
    std::size_t loadsInFlight_ = 0;  // admitted and not yet let go
    std::uint64_t jobsStarted_ = 0;
    std::deque<Job*> toAdmit_;  // found too heavy for now, in the order they were started

    std::thread forecast_;
    std::vector<std::thread> workers_;
};

}  // namespace sorvanek::search
