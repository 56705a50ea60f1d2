/*
 * Lists workbooks by running the search engine's own candidate listing against a window that shows
 * nothing. The engine takes the directories and the stop request from that window and hands
 * directory faults back to it, while candidate paths arrive through a callback. Both end up in one
 * WalkedTree, each in the order it was reported.
 */
#include "index/index_walk.h"

#include <utility>

#include "search/search_engine.h"

namespace sorvanek::index {

namespace {

// The search's window as a walk sees it: the DIRs, recursive, a keyword
// that lets the run start (nothing is probed), no name filter.
class WalkWindow final : public search::SearchWindow {
public:
    // Keeps references only, so the scope, the tree and the stop function must outlive the window.
    WalkWindow(const std::vector<std::string>& scope, WalkedTree& tree, const std::function<bool()>& stop)
        : scope_(scope), tree_(tree), stop_(stop) {}

    const std::string& keyword() const override { return keyword_; }
    std::uint64_t keywordRevision() const override { return 0; }
    const std::string& nameFilter() const override { return none_; }
    bool recursive() const override { return true; }
    std::size_t scopeCount() const override { return scope_.size(); }
    // With two directories, positions 0 and 1 give a path and 2 gives nothing.
    std::optional<std::string> scopeEntry(std::size_t position) const override {
        if (position >= scope_.size()) return std::nullopt;
        return scope_[position];
    }
    void clearResults() override {}
    void appendResult(const search::SearchResult&) override {}
    void refused(search::Refusal) override {}
    void runStarted() override {}
    void examining(const std::string&) override {}
    void runEnded() override {}
    void reportFault(const search::SearchFault& fault) override { tree_.faults.push_back(fault); }
    void setStopRequest(bool requested) override { stopRequest_ = requested; }
    // Asks the caller's function afresh each time, so a stop is seen even if the engine never
    // yields.
    bool stopRequested() override {
        yield();
        return stopRequest_;
    }
    void setCanClose(bool) override {}
    bool closing() const override { return false; }
    void yield() override {
        // Only ever sets the flag: a stop once seen holds until setStopRequest(false).
        if (stop_()) stopRequest_ = true;
    }

private:
    const std::vector<std::string>& scope_;
    WalkedTree& tree_;
    const std::function<bool()>& stop_;
    std::string keyword_ = "*";
    std::string none_;
    bool stopRequest_ = false;
};

}  // namespace

WalkedTree walkForIndex(search::FileSystem& files, const std::vector<std::string>& directories,
                        const std::function<bool()>& stopRequested) {
    WalkedTree tree;
    WalkWindow window(directories, tree, stopRequested);
    search::SearchEngine engine(window, files, 1);
    // After a stop the tree may be incomplete and carries no mark of it, so the caller has to
    // check for the stop itself.
    engine.listCandidates([&](const std::string& path) { tree.workbooks.push_back(path); });
    return tree;
}

}  // namespace sorvanek::index
