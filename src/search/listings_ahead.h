#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "search/file_system.h"

namespace sorvanek::search {

// Lists, on threads of its own, the directories that a walk is about to
// enter, so that a tree whose listings are not in memory yet (a cold disk,
// a share) is read from several places at once while the walk itself keeps
// its order: it takes each listing when it comes to it, waiting only for
// one under way.
//
// Bounded: at most kMostHeld listings are asked for and not yet taken; a
// directory asked for beyond that, or not yet started when the walk comes
// to it, is listed by the walk itself. `goOn` is asked before each listing
// starts: once it says no, nothing more is listed here.
class ListingsAhead {
public:
    static constexpr std::size_t kMostHeld = 64;

    ListingsAhead(FileSystem& files, Attributes requested, unsigned threads, std::function<bool()> goOn);
    ListingsAhead(const ListingsAhead&) = delete;
    ListingsAhead& operator=(const ListingsAhead&) = delete;
    ~ListingsAhead();  // drops what has not started, waits for what has

    // The walk will enter `directories` (ending in the separator), in that
    // order, `depth` levels down: after what it asked for earlier at that
    // depth or deeper and not yet started, before what it asked for at a
    // shallower one (which it enters once this level is done).
    void ask(const std::vector<std::string>& directories, std::size_t depth);

    // The listing of `directory`, as FileSystem::listDirectory gives it.
    FileSystem::DirectoryListing take(const std::string& directory);

private:
    enum class State : std::uint8_t { Waiting, Running, Done };
    struct Slot {
        State state = State::Waiting;
        FileSystem::DirectoryListing listed;
    };

    void lister();

    FileSystem& files_;
    const Attributes requested_;
    const std::function<bool()> goOn_;
    std::mutex mutex_;
    std::condition_variable asked_;  // the listers: a directory to list, or the end
    std::condition_variable done_;   // the walk: a listing under way has ended
    struct Asked {
        std::string directory;
        std::size_t depth;
    };
    std::map<std::string, Slot> slots_;
    std::deque<Asked> toList_;  // the next to start first: the deepest, each depth in the walk's order
    bool ending_ = false;
    std::vector<std::thread> listers_;
};

}  // namespace sorvanek::search
