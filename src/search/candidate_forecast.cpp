#include "search/candidate_forecast.h"

#include <algorithm>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "text/folded_needle.h"
#include "search/listing_sets.h"
#include "search/listings_ahead.h"
#include "search/xls_extension.h"

namespace sorvanek::search {

namespace {

// Enough to keep several reads of directories under way on a disk that
// answers them one at a time, few enough to cost nothing when the listings
// are in memory.
constexpr unsigned kListingThreads = 3;
constexpr std::size_t kListedAhead = 8;

class Forecast {
public:
    Forecast(FileSystem& files, const std::function<std::string()>& nameFilter,
             const std::function<bool(std::vector<std::string>)>& take, const std::function<bool()>& goOn)
        : files_(files), nameFilter_(nameFilter), take_(take), goOn_(goOn) {}

    bool flat(const std::string& directory) {
        if (!goOn_()) return false;
        filter_.update(nameFilter_());
        for (const ListedEntry& entry : files_.listEntries(directory, kFlatSet)) {
            if (isCandidate(entry.name) && !add(directory + entry.name)) return false;
        }
        return handOn();
    }

    // The walk's order on a stack of its own, as the scan keeps it, each
    // directory entered once. The directories it is about to enter are
    // listed ahead on other threads, a few of each level at a time, the
    // deepest level's first.
    bool walk(const std::string& root) {
        struct Level {
            std::vector<std::string> gathered;
            std::size_t next = 0;
            std::size_t asked = 0;
        };
        std::vector<Level> levels;
        std::set<std::pair<std::uint64_t, std::uint64_t>> walked;
        ListingsAhead ahead(files_, kWalkSet, kListingThreads, goOn_);
        // The deepest level's, which the walk enters next.
        const auto askAhead = [&] {
            Level& level = levels.back();
            std::vector<std::string> directories;
            for (; level.asked < std::min(level.gathered.size(), level.next + kListedAhead); ++level.asked) {
                directories.push_back(withSeparator(level.gathered[level.asked]));
            }
            if (!directories.empty()) ahead.ask(directories, levels.size());
        };
        // A directory walked already (a link back up) is listed once more
        // and its listing dropped: rare, where asking every directory's
        // identity apart from its listing costs a look up of its path each.
        const auto enter = [&](const std::string& path) {
            if (!goOn_()) return false;
            const std::string directory = withSeparator(path);
            FileSystem::DirectoryListing listed = ahead.take(directory);
            if (listed.identity && !walked.emplace(listed.identity->volume, listed.identity->index).second) return true;
            std::optional<std::vector<std::string>> gathered = listLevel(directory, std::move(listed.entries));
            if (!gathered) return false;
            levels.push_back(Level{std::move(*gathered)});
            askAhead();
            return true;
        };
        if (!enter(root)) return false;
        while (!levels.empty()) {
            Level& level = levels.back();
            if (level.next == level.gathered.size()) {
                levels.pop_back();
                continue;
            }
            const std::string path = std::move(level.gathered[level.next++]);
            askAhead();
            if (!enter(path)) return false;
        }
        return true;
    }

private:
    static std::string withSeparator(std::string path) {
        if (path.empty() || path.back() != kPathSeparator) path.push_back(kPathSeparator);
        return path;
    }

    bool isCandidate(const std::string& name) { return hasXlsExtension(name) && filter_.isContainedIn(name); }

    // The path that brings the batch to 256 sends it off; up to 255 they only gather.
    bool add(std::string path) {
        batch_.push_back(std::move(path));
        return batch_.size() < kForecastBatch || handOn();
    }

    bool handOn() {
        // A directory without candidates never reaches the caller's function.
        if (batch_.empty()) return true;
        const bool goOn = take_(std::move(batch_));
        batch_.clear();
        return goOn;
    }

    // The candidates of one directory go out at once; its subdirectories
    // come back for descent. Nothing when told to stop.
    std::optional<std::vector<std::string>> listLevel(const std::string& directory, std::vector<ListedEntry> entries) {
        filter_.update(nameFilter_());
        std::vector<std::string> gathered;
        for (const ListedEntry& entry : entries) {
            if ((entry.attributes & kDirectory) != 0) {
                if (entry.name != "." && entry.name != "..") gathered.push_back(directory + entry.name);
            } else if (isCandidate(entry.name) && !add(directory + entry.name)) {
                return std::nullopt;
            }
        }
        if (!handOn()) return std::nullopt;
        return gathered;
    }

    FileSystem& files_;
    const std::function<std::string()>& nameFilter_;
    const std::function<bool(std::vector<std::string>)>& take_;
    const std::function<bool()>& goOn_;
    text::FoldedNeedle filter_;
    std::vector<std::string> batch_;
};

}  // namespace

void forecastCandidates(FileSystem& files, const std::string& root, bool recursive,
                        const std::function<std::string()>& nameFilter,
                        const std::function<bool(std::vector<std::string>)>& take,
                        const std::function<bool()>& goOn) {
    Forecast forecast(files, nameFilter, take, goOn);
    if (recursive) {
        forecast.walk(root);
    } else {
        forecast.flat(root);
    }
}

}  // namespace sorvanek::search
