/*
 * Shares directory listings between the walk and a set of lister threads. Each directory asked for
 * gets a slot in a map and a place in a queue; a lister takes it from the queue's front, lists it
 * and leaves the outcome in the slot, which take() empties and erases. One mutex guards slots,
 * queue and ending flag, and is released while the file system is read.
 */
#include "search/listings_ahead.h"

#include <algorithm>
#include <utility>

namespace sorvanek::search {

ListingsAhead::ListingsAhead(FileSystem& files, Attributes requested, unsigned threads, std::function<bool()> goOn)
    : files_(files), requested_(requested), goOn_(std::move(goOn)) {
    listers_.reserve(threads);
    for (unsigned i = 0; i < threads; ++i) listers_.emplace_back([this] { lister(); });
}

ListingsAhead::~ListingsAhead() {
    {
        // Set under the lock, so that a lister about to wait cannot miss the wake-up.
        const std::lock_guard lock(mutex_);
        ending_ = true;
    }
    asked_.notify_all();
    for (std::thread& lister : listers_) lister.join();
}

void ListingsAhead::ask(const std::vector<std::string>& directories, std::size_t depth) {
    std::size_t added = 0;
    {
        const std::lock_guard lock(mutex_);
        // With depths 3, 3, 1 queued, depth 2 goes in before the 1; stepping past each insertion
        // keeps the directories' order.
        auto at = std::find_if(toList_.begin(), toList_.end(), [&](const Asked& asked) { return asked.depth < depth; });
        for (const std::string& directory : directories) {
            if (slots_.size() >= kMostHeld) break;
            if (!slots_.try_emplace(directory).second) continue;
            at = toList_.insert(at, Asked{directory, depth}) + 1;
            ++added;
        }
    }
    if (added == 1) asked_.notify_one();
    if (added > 1) asked_.notify_all();
}

FileSystem::DirectoryListing ListingsAhead::take(const std::string& directory) {
    std::unique_lock lock(mutex_);
    const auto slot = slots_.find(directory);
    if (slot != slots_.end()) {
        // Not started yet: listed here, at once, rather than waited for.
        if (slot->second.state == State::Waiting) {
            // The queue entry must go with the slot, or a lister popping it later would find no
            // slot and at() would throw.
            std::erase_if(toList_, [&](const Asked& asked) { return asked.directory == directory; });
            slots_.erase(slot);
        } else {
            done_.wait(lock, [&] { return slot->second.state == State::Done; });
            FileSystem::DirectoryListing listed = std::move(slot->second.listed);
            slots_.erase(slot);
            return listed;
        }
    }
    lock.unlock();
    return files_.listDirectory(directory, requested_);
}

void ListingsAhead::lister() {
    std::unique_lock lock(mutex_);
    for (;;) {
        asked_.wait(lock, [&] { return ending_ || !toList_.empty(); });
        if (ending_) return;
        const std::string directory = std::move(toList_.front().directory);
        toList_.pop_front();
        // The reference survives the unlocked stretch: map insertions and other erasures leave it
        // valid.
        Slot& slot = slots_.at(directory);  // a slot stays until the walk takes it
        slot.state = State::Running;
        lock.unlock();
        FileSystem::DirectoryListing listed;
        // When goOn_ refuses, the slot still becomes Done with an empty listing, so a waiting
        // take() wakes.
        if (goOn_()) listed = files_.listDirectory(directory, requested_);
        lock.lock();
        slot.listed = std::move(listed);
        slot.state = State::Done;
        done_.notify_all();
    }
}

}  // namespace sorvanek::search
