#include "search/examination_pool.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <utility>

#include "search/candidate_forecast.h"
#include "search/cell_matcher.h"
#include "search/packed_matches.h"
#include "search/probe_window.h"
#include "sorvanek/xls/workbook_reader.h"

namespace sorvanek::search {

namespace {

// How long the scan waits for a finding before the window gets a turn: well
// within the 50 ms in which the window must answer, yet rare enough to cost
// nothing.
constexpr auto kTurn = std::chrono::milliseconds(4);

std::size_t clampedWeight(std::uint64_t bytes) {
    return static_cast<std::size_t>(std::min<std::uint64_t>(bytes, SIZE_MAX / 2));
}

}  // namespace

struct ExaminationPool::Job {
    enum class State : std::uint8_t { Queued, Running, Answered, Dropped };

    explicit Job(std::string p) : path(std::move(p)) {}

    bool madeWith(const std::string& k, bool every) const { return keyword == k && everyMatch == every; }

    std::string path;
    State state = State::Queued;
    Examination found;
    std::string keyword;  // the one the probe looked for
    bool everyMatch = false;
    // Matches the probe has handed on and the scan has not taken yet. A
    // vector, which takes no memory while empty, as it stays for nearly
    // every job: a deque would take two blocks for each.
    std::vector<PackedMatches> batches;
    std::size_t batchesWeight = 0;
    // With every match, the matches found after the last batch, kept out of
    // `found` until the scan takes it.
    PackedMatches rest;
    std::size_t foundWeight = 0;  // of `rest`
    bool streamed = false;         // the scan has handed some of its matches to the window
    bool onlyWhenAwaited = false;  // cut short for want of room: probed again only for the scan
    std::uint64_t started = 0;     // when a worker took it: its place in the line for room
    bool inLine = false;
    // Its worker waits here to be admitted: woken alone when its turn may
    // have come, as waking every waiting worker for each load admitted
    // would have them all fight over the lock for one place.
    std::condition_variable admission;
};

// A worker's probe hands its batches to the job it probes.
class ExaminationPool::JobOutlet final : public MatchOutlet {
public:
    JobOutlet(ExaminationPool& pool, const std::shared_ptr<Job>& job) : pool_(pool), job_(job) {}
    bool take(std::vector<CellMatch>& batch) override { return pool_.handOn(job_, batch); }

private:
    ExaminationPool& pool_;
    const std::shared_ptr<Job>& job_;
};

ExaminationPool::ExaminationPool(FileSystem& files, unsigned workers, std::size_t bytesInFlight)
    : files_(files), bound_(bytesInFlight), batchBytes_(matchBatchBytes(bytesInFlight)) {
    forecast_ = std::thread([this] { forecastLoop(); });
    workers_.reserve(workers);
    for (unsigned i = 0; i < workers; ++i) workers_.emplace_back([this] { workerLoop(); });
}

ExaminationPool::~ExaminationPool() {
    {
        const std::lock_guard lock(mutex_);
        shuttingDown_ = true;
        dropAhead();
    }
    work_.notify_all();
    room_.notify_all();
    roomForLoad_.notify_all();
    {
        const std::lock_guard lock(mutex_);
        wakeAllToAdmit();
    }
    forecast_.join();
    for (std::thread& worker : workers_) worker.join();
}

// Called with the lock held.
void ExaminationPool::dropAhead() {
    rootGeneration_.fetch_add(1, std::memory_order_relaxed);
    rootPending_ = false;
    returnReady();
    for (const std::shared_ptr<Job>& job : ahead_) {
        job->state = Job::State::Dropped;
        dropMatches(*job);
    }
    if (waitingForRoom_ > 0) roomForLoad_.notify_all();
    wakeAllToAdmit();
    ahead_.clear();
    toStart_.clear();
    takenBeforeForeseen_.clear();
}

void ExaminationPool::beginRoot(const std::string& root, bool recursive, const SearchInputs& inputs) {
    {
        const std::lock_guard lock(mutex_);
        dropAhead();
        follow(inputs);
        root_ = root;
        recursive_ = recursive;
        rootPending_ = true;
    }
    room_.notify_all();
}

void ExaminationPool::endRoot() {
    {
        const std::lock_guard lock(mutex_);
        dropAhead();
    }
    room_.notify_all();
}

// Called with the lock held. Answers found with another keyword than the
// one now followed are probed again, in the scan's order, so that an edit
// of the keyword does not leave the scan to examine them one by one.
void ExaminationPool::requeueStale() {
    toStart_.clear();
    if (awaited_ && awaited_->state == Job::State::Queued) toStart_.push_back(awaited_);
    if (awaited_ && awaited_->state == Job::State::Answered && !awaited_->streamed &&
        !awaited_->madeWith(keyword_, awaitedEveryMatch_)) {
        awaited_->state = Job::State::Queued;
        dropMatches(*awaited_);
        toStart_.push_back(awaited_);
    }
    for (const std::shared_ptr<Job>& job : ahead_) {
        if (job->state == Job::State::Answered && !job->madeWith(keyword_, everyMatch_)) {
            job->state = Job::State::Queued;
            dropMatches(*job);
        }
        if (job->state == Job::State::Queued) toStart_.push_back(job);
    }
}

// Called with the lock held.
void ExaminationPool::dropMatches(Job& job) {
    job.batches.clear();
    job.rest = PackedMatches();
    letGo(job.batchesWeight + job.foundWeight);
    job.batchesWeight = 0;
    job.foundWeight = 0;
}

// Called with the lock held: `weight` bytes, of a load or of batches, are no
// longer held. Whoever waits for room is told.
void ExaminationPool::letGo(std::size_t weight) {
    if (weight == 0) return;
    const std::size_t before = bytesInFlight_;
    bytesInFlight_ -= weight;
    bool roomAhead = before >= bound_ && bytesInFlight_ < bound_;
    if (overflowed_ && bytesInFlight_ <= bound_ / 2) {
        overflowed_ = false;
        roomAhead = true;
    }
    if (waitingForRoom_ > 0) roomForLoad_.notify_all();
    wakeFirstToAdmit();
    if (roomAhead) work_.notify_all();
}

// Called with the lock held: room goes to the first in line, or to the
// workbook the scan waits for, wherever it stands.
void ExaminationPool::wakeFirstToAdmit() {
    if (!toAdmit_.empty()) toAdmit_.front()->admission.notify_one();
    if (awaited_) awaited_->admission.notify_one();
}

// Called with the lock held: the line stays in the order the jobs were
// started, whatever order their loads were found too heavy in.
void ExaminationPool::enterLine(Job& job) {
    if (job.inLine) return;
    const auto later = std::find_if(toAdmit_.begin(), toAdmit_.end(),
                                    [&](const Job* other) { return other->started > job.started; });
    toAdmit_.insert(later, &job);
    job.inLine = true;
}

// Called with the lock held.
void ExaminationPool::leaveLine(Job& job) {
    if (!job.inLine) return;
    const bool wasFirst = toAdmit_.front() == &job;
    toAdmit_.erase(std::find(toAdmit_.begin(), toAdmit_.end(), &job));
    job.inLine = false;
    if (wasFirst) wakeFirstToAdmit();
}

// Called with the lock held, when any job in line may have been dropped or
// become the one the scan waits for.
void ExaminationPool::wakeAllToAdmit() {
    for (Job* job : toAdmit_) job->admission.notify_one();
}

// Called with the lock held: the scan waits for a workbook that is to be
// started, so an idle worker (any one: each takes that workbook first), or
// one waiting for room to load another, is to take it.
void ExaminationPool::wakeForAwaited() {
    work_.notify_one();
    if (waitingForRoom_ > 0) roomForLoad_.notify_all();
    wakeAllToAdmit();
}

// On the worker's thread, from inside its probe. The scan takes the batches
// of the workbook it waits for as they come, and its probe waits only while
// the scan has several to write; a probe ahead whose batch would pass the
// bound is cut short.
bool ExaminationPool::handOn(const std::shared_ptr<Job>& job, std::vector<CellMatch>& batch) {
    PackedMatches packed(batch);
    const std::size_t weight = packed.weight();
    std::unique_lock lock(mutex_);
    if (job == awaited_) {
        const std::size_t backlog = 4 * batchBytes_;
        const auto mayGoOn = [&] {
            return shuttingDown_ || job->state != Job::State::Running || job->batchesWeight < backlog;
        };
        if (!mayGoOn()) {
            ++waitingForRoom_;
            roomForLoad_.wait(lock, mayGoOn);
            --waitingForRoom_;
        }
    }
    if (shuttingDown_ || job->state != Job::State::Running) return false;
    // A workbook ahead keeps no more than its worker's share of the bound:
    // each worker's heap then never holds more than that either, however
    // long the scan takes to come to it.
    const std::size_t share = bound_ / workers_.size();
    if (job != awaited_ && (bytesInFlight_ + weight > bound_ || job->batchesWeight + weight > share)) {
        // Let go at once, before the scan can come to them: the workbook is
        // probed again from its start.
        dropMatches(*job);
        overflowed_ = true;
        return false;
    }
    job->batches.push_back(std::move(packed));
    job->batchesWeight += weight;
    bytesInFlight_ += weight;
    if (job == awaited_) answered_.notify_one();
    return true;
}

// Called with the lock held.
void ExaminationPool::follow(const SearchInputs& inputs) {
    if (inputs.nameFilter() != nameFilter_) nameFilter_ = inputs.nameFilter();
    if (inputs.keyword() == keyword_ && inputs.wantsEveryMatch() == everyMatch_) return;
    keyword_ = inputs.keyword();
    everyMatch_ = inputs.wantsEveryMatch();
    inputsRevision_.fetch_add(1, std::memory_order_release);
    requeueStale();
    work_.notify_all();
}

// Called with the lock held. The foreseen candidates before `path` are ones
// the scan passed over (its name filter or the directory changed since the
// forecast): dropped. A path not foreseen yet is probed at once, and passed
// over when the forecast comes to it.
std::shared_ptr<ExaminationPool::Job> ExaminationPool::take(const std::string& path) {
    std::size_t at = 0;
    while (at < ahead_.size() && ahead_[at]->path != path) ++at;
    if (at == ahead_.size()) {
        ++takenBeforeForeseen_[path];
        auto job = std::make_shared<Job>(path);
        toStart_.push_front(job);
        return job;
    }
    for (std::size_t i = 0; i < at; ++i) {
        ahead_[i]->state = Job::State::Dropped;
        dropMatches(*ahead_[i]);
    }
    if (at > 0) wakeAllToAdmit();
    std::shared_ptr<Job> job = ahead_[at];
    ahead_.erase(ahead_.begin(), ahead_.begin() + static_cast<std::ptrdiff_t>(at) + 1);
    // Its place further back is passed over once it has started.
    if (job->state == Job::State::Queued) toStart_.push_front(job);
    return job;
}

// Without the lock: the inputs the ready answers were found with are those
// last followed, which only this thread changes, and only once the ready
// answers have gone back.
std::optional<Examination> ExaminationPool::answeredAhead(const std::string& path, const SearchInputs& inputs) {
    if (ready_.empty() || ready_.front()->path != path) return std::nullopt;
    if (inputs.wantsEveryMatch() || inputs.keyword() != keyword_ || inputs.nameFilter() != nameFilter_)
        return std::nullopt;
    Examination found = std::move(ready_.front()->found);
    ready_.pop_front();
    return found;
}

// Called with the lock held: the answers at the front of ahead_ made with
// the inputs followed now and holding no matches the bound counts (so
// never with every match) become the ready ones, at most kMostReady: enough
// that the scan takes the lock once for a run of small workbooks, few
// enough that the room they hold in what is foreseen (they still count
// against kMostAhead) and what an edit or a candidate passed over puts
// back stay small.
void ExaminationPool::keepReady() {
    constexpr std::size_t kMostReady = 64;
    if (everyMatch_) return;
    std::size_t count = 0;
    while (count < ahead_.size() && count < kMostReady) {
        const Job& job = *ahead_[count];
        if (job.state != Job::State::Answered || !job.madeWith(keyword_, false) || !job.batches.empty() ||
            job.foundWeight != 0)
            break;
        ++count;
    }
    const auto end = ahead_.begin() + static_cast<std::ptrdiff_t>(count);
    ready_.assign(std::make_move_iterator(ahead_.begin()), std::make_move_iterator(end));
    ahead_.erase(ahead_.begin(), end);
    readyCounted_ = ready_.size();
}

// Called with the lock held: the ready answers not taken go back to the
// front of ahead_, where they were, so that the scan's next candidate is
// looked for among all that was foreseen.
void ExaminationPool::returnReady() {
    ahead_.insert(ahead_.begin(), std::make_move_iterator(ready_.begin()), std::make_move_iterator(ready_.end()));
    ready_.clear();
    readyCounted_ = 0;
}

Examination ExaminationPool::examination(const std::string& path, const SearchInputs& inputs, ProbeTurns& turns,
                                         MatchOutlet& outlet) {
    std::unique_lock lock(mutex_);
    const bool aheadWasFull = ahead_.size() + readyCounted_ >= kMostAhead;
    returnReady();
    follow(inputs);
    const std::shared_ptr<Job> job = take(path);
    awaited_ = job;
    // The wish for every match counts as it stands when the examination
    // begins, as a probe takes it once at its start; the keyword as it
    // stands when the finding is taken, as a probe reads it at every cell.
    awaitedEveryMatch_ = inputs.wantsEveryMatch();
    // Only whoever can act is woken: a wake-up for every candidate would keep
    // idle workers fighting over the lock.
    if (aheadWasFull) room_.notify_one();
    if (job->state == Job::State::Queued) wakeForAwaited();
    if (job->state == Job::State::Running) {
        if (waitingForRoom_ > 0) roomForLoad_.notify_all();
        job->admission.notify_one();
    }
    for (;;) {
        if (!job->batches.empty()) {
            std::vector<PackedMatches> batches = std::move(job->batches);
            job->batches.clear();
            letGo(job->batchesWeight);
            job->batchesWeight = 0;
            job->streamed = true;
            lock.unlock();
            // Each batch's storage goes back as soon as it is unpacked, so
            // that the room holds one of them, not all, while the outlet
            // takes them.
            std::vector<CellMatch> batch;
            for (PackedMatches& packed : batches) {
                packed.unpackInto(batch);
                packed = PackedMatches();
                outlet.take(batch);
                batch.clear();
            }
            lock.lock();
            continue;
        }
        if (job->state == Job::State::Answered) {
            if (job->streamed || job->madeWith(inputs.keyword(), awaitedEveryMatch_)) break;
            // Found with a keyword edited since: examined again.
            job->state = Job::State::Queued;
            dropMatches(*job);
            toStart_.push_front(job);
            wakeForAwaited();
        }
        const auto arrived = [&] { return job->state == Job::State::Answered || !job->batches.empty(); };
        if (answered_.wait_for(lock, kTurn, arrived)) continue;
        lock.unlock();
        turns.yield();
        lock.lock();
        follow(inputs);
    }
    awaited_.reset();
    const PackedMatches rest = std::move(job->rest);
    letGo(job->foundWeight);
    job->foundWeight = 0;
    keepReady();
    Examination found = std::move(job->found);
    // Unpacked outside the lock, which the workers wait for.
    lock.unlock();
    rest.unpackInto(found.matches);
    return found;
}

// Called with the lock held: the next job a worker may start, if any.
std::shared_ptr<ExaminationPool::Job> ExaminationPool::nextToStart() {
    // The workbook the scan waits for first, wherever it stands.
    if (awaited_ && awaited_->state == Job::State::Queued) return awaited_;
    const auto startsAhead = [](const Job& job) { return job.state == Job::State::Queued && !job.onlyWhenAwaited; };
    while (!toStart_.empty() && !startsAhead(*toStart_.front())) toStart_.pop_front();
    if (toStart_.empty()) return nullptr;
    if (bytesInFlight_ >= bound_ || overflowed_) return nullptr;
    std::shared_ptr<Job> job = std::move(toStart_.front());
    toStart_.pop_front();
    return job;
}

// The lock is held only to take a job, to admit its load and to hand in its
// finding: the file's size, the load and the probe are had outside it, and
// so, unless the inputs moved meanwhile, is the look at the inputs after the
// load.
void ExaminationPool::workerLoop() {
    ProbeWindow window;
    CellMatcher matcher;
    std::unique_lock lock(mutex_);
    for (;;) {
        std::shared_ptr<Job> job;
        work_.wait(lock, [&] { return shuttingDown_ || (job = nextToStart()) != nullptr; });
        if (shuttingDown_) return;
        job->state = Job::State::Running;
        job->started = ++jobsStarted_;
        lock.unlock();

        // Weighed before it is read, so that the bytes in flight stay within
        // the bound; a size that cannot be had weighs nothing. Once read, it
        // is weighed again by what reading it will hold (a zip archive may
        // inflate to a hundred times its size): when that does not fit, its
        // bytes are let go and it waits, holding only the open file, in line
        // for room for its true weight.
        std::unique_ptr<FileSystem::PendingLoad> pending = files_.prepareLoad(job->path);
        std::size_t weight = clampedWeight(pending->size().value_or(0));
        std::optional<xls::Result<std::unique_ptr<FileContents>>> contents;
        std::uint64_t inputs = 0;
        bool everyMatch = false;
        bool dropped = false;  // or given way to the workbook the scan waits for: not read now
        for (;;) {
            lock.lock();
            // A load that fits goes at once unless one started before it is
            // in line, found too heavy for now: the line keeps the order the
            // jobs were started, so that none is passed over for ever, and
            // waiting only there keeps a load from waiting for the mere
            // weighing of an earlier one. The workbook the scan waits for
            // passes the line, yet waits for room while loads hold it (they
            // all end); only when the room is held by matches kept for the
            // scan, which it alone lets go, does it go beyond the bound.
            const auto admitted = [&] {
                if (shuttingDown_ || job->state != Job::State::Running) return true;
                const bool fits = bytesInFlight_ == 0 || bytesInFlight_ + weight <= bound_;
                if (job == awaited_) return fits || loadsInFlight_ == 0;
                return fits && (toAdmit_.empty() || toAdmit_.front()->started >= job->started);
            };
            // The batches held ahead may keep the room taken until the scan
            // comes to them: the workbook the scan waits for must not wait
            // for this one.
            const auto awaitedUnstarted = [&] {
                return awaited_ && awaited_ != job && awaited_->state == Job::State::Queued;
            };
            if (!admitted()) {
                enterLine(*job);
                job->admission.wait(lock, [&] { return admitted() || awaitedUnstarted(); });
            }
            const bool givesWay = !admitted();
            leaveLine(*job);
            if (shuttingDown_) return;
            if (job->state != Job::State::Running) {  // dropped meanwhile
                dropped = true;
                break;
            }
            if (givesWay) {
                job->state = Job::State::Queued;
                toStart_.push_front(job);
                dropped = true;
                break;
            }
            bytesInFlight_ += weight;
            ++loadsInFlight_;
            inputs = inputsRevision_.load(std::memory_order_relaxed);
            window.setKey(keyword_);
            everyMatch = job == awaited_ ? awaitedEveryMatch_ : everyMatch_;
            lock.unlock();

            contents.emplace(pending->load());
            if (!*contents) break;
            const std::size_t held = clampedWeight(xls::readingFootprint((*contents).value()->bytes()));
            if (held <= weight) break;
            lock.lock();
            const std::size_t others = bytesInFlight_ - weight;
            if (job == awaited_ || others == 0 || others + held <= bound_) {
                bytesInFlight_ += held - weight;
                weight = held;
                lock.unlock();
                break;
            }
            const std::size_t before = bytesInFlight_;
            bytesInFlight_ -= weight;
            --loadsInFlight_;
            weight = held;
            enterLine(*job);
            if (waitingForRoom_ > 0) roomForLoad_.notify_all();
            wakeAllToAdmit();
            if (before >= bound_ && bytesInFlight_ < bound_) work_.notify_all();
            lock.unlock();
            contents.reset();
        }
        if (dropped) continue;

        // The keyword may have been edited while the file was read (a slow
        // share): the probe looks for the one of the moment.
        if (inputsRevision_.load(std::memory_order_acquire) != inputs) {
            lock.lock();
            window.setKey(keyword_);
            everyMatch = job == awaited_ ? awaitedEveryMatch_ : everyMatch_;
            lock.unlock();
        }

        JobOutlet outlet(*this, job);
        Examination found =
            examineWorkbook(job->path, *contents, window, window, matcher, everyMatch, &outlet, batchBytes_);
        if (*contents) (*contents).value().reset();
        found.identity = pending->identity();
        // Closed outside the lock, which the other workers wait for.
        pending.reset();
        PackedMatches rest;
        if (everyMatch) {
            rest = PackedMatches(found.matches);
            found.matches.shrink_to_fit();
        }

        lock.lock();
        --loadsInFlight_;
        letGo(weight);
        if (job->state == Job::State::Running && found.cutShort) {
            job->state = Job::State::Queued;
            job->onlyWhenAwaited = true;
            if (job == awaited_) wakeForAwaited();
        } else if (job->state == Job::State::Running) {
            // What every match leaves after its last batch weighs on the
            // bound too, until the scan takes it.
            if (everyMatch) {
                job->foundWeight = rest.weight();
                job->rest = std::move(rest);
                bytesInFlight_ += job->foundWeight;
            }
            job->found = std::move(found);
            job->keyword = window.key();
            job->everyMatch = everyMatch;
            job->state = Job::State::Answered;
            if (job == awaited_) answered_.notify_one();
        }
    }
}

void ExaminationPool::forecastLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        room_.wait(lock, [&] { return shuttingDown_ || rootPending_; });
        if (shuttingDown_) return;
        rootPending_ = false;
        const std::uint64_t generation = rootGeneration_.load(std::memory_order_relaxed);
        const std::string root = root_;
        const bool recursive = recursive_;
        lock.unlock();

        const std::function<std::string()> nameFilter = [&] {
            const std::lock_guard filterLock(mutex_);
            return nameFilter_;
        };
        const std::function<bool(std::vector<std::string>)> take = [&](std::vector<std::string> paths) {
            std::vector<std::shared_ptr<Job>> jobs;
            jobs.reserve(paths.size());
            for (std::string& path : paths) jobs.push_back(std::make_shared<Job>(std::move(path)));
            std::unique_lock takeLock(mutex_);
            room_.wait(takeLock, [&] {
                return shuttingDown_ || rootGeneration_ != generation || ahead_.size() + readyCounted_ < kMostAhead;
            });
            if (shuttingDown_ || rootGeneration_ != generation) return false;
            std::size_t added = 0;
            for (std::shared_ptr<Job>& job : jobs) {
                const auto taken = takenBeforeForeseen_.find(job->path);
                if (taken != takenBeforeForeseen_.end()) {
                    if (--taken->second == 0) takenBeforeForeseen_.erase(taken);
                    continue;
                }
                ahead_.push_back(job);
                toStart_.push_back(std::move(job));
                ++added;
            }
            if (added == 1) work_.notify_one();
            if (added > 1) work_.notify_all();
            return true;
        };
        const std::function<bool()> goOn = [&] {
            return rootGeneration_.load(std::memory_order_relaxed) == generation;
        };
        forecastCandidates(files_, root, recursive, nameFilter, take, goOn);
        lock.lock();
    }
}

}  // namespace sorvanek::search
