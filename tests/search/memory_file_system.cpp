/*
 * Keeps a tree of directories, files and links in nodes_, keyed by resolved path, and answers
 * listings, attribute queries and loads from it while logging what was asked. Set-up methods bring
 * their paths to platform form first; the file system calls take paths as given, and find()
 * resolves them to a node. Tests and the code under test may run on different threads, so mutex_
 * guards the tree, the logs and the gate. A held load waits in loadFile() until letThrough() or
 * openGate() signals changed_, which also wakes tests waiting for a load to be held or its
 * contents to be released.
 */
#include "memory_file_system.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "platform_path.h"

namespace sorvanek::search::testing {

namespace {

// Bounds the waits made by tests, so that an event that never comes gives false rather than a
// hang.
constexpr auto kPatience = std::chrono::seconds(20);

// Leading, doubled and trailing separators add no part: with '/' as separator, "/t//d0/" gives "t"
// and "d0", and "/" gives none.
std::vector<std::string> components(std::string_view path) {
    std::vector<std::string> parts;
    std::size_t at = 0;
    while (at < path.size()) {
        std::size_t end = path.find(kPathSeparator, at);
        if (end == std::string_view::npos) end = path.size();
        if (end > at) parts.emplace_back(path.substr(at, end - at));
        at = end + 1;
    }
    return parts;
}

// "/t/d0" gives "/t" and "/t" gives "", the root. The root is its own parent: rfind() finds
// nothing there and substr() keeps the whole empty string.
std::string parentOf(const std::string& resolved) { return resolved.substr(0, resolved.rfind(kPathSeparator)); }

}  // namespace

// A copy of the file's bytes, so that the file may change or go while they
// are read; tells the file system when they are let go.
class MemoryFileSystem::StoredContents final : public FileContents {
public:
    StoredContents(MemoryFileSystem& files, std::string path, std::string contents)
        : files_(files), path_(std::move(path)), contents_(std::move(contents)) {}
    // Takes mutex_ through released(), so contents must not be destroyed by a thread that already
    // holds it, nor outlive the file system.
    ~StoredContents() override { files_.released(path_); }
    std::span<const std::uint8_t> bytes() const override {
        return {reinterpret_cast<const std::uint8_t*>(contents_.data()), contents_.size()};
    }

private:
    MemoryFileSystem& files_;
    std::string path_;
    std::string contents_;
};

// The root's key is the empty string, which is what resolve() makes of "/"; without this node
// addEntry() would find no parent for "/t".
MemoryFileSystem::MemoryFileSystem() { nodes_[""].attributes = kDirectory; }

// An empty path holds the loads of any file. Loads already past the check in loadFile() go on, and
// paths let through earlier stay let through.
void MemoryFileSystem::holdLoads(const std::string& path) {
    const std::lock_guard lock(mutex_);
    holding_ = true;
    holdingOnly_ = path.empty() ? std::string() : platformPath(path);
}

// May come before the load does, which then passes without waiting.
void MemoryFileSystem::letThrough(const std::string& path) {
    const std::lock_guard lock(mutex_);
    letThrough_.insert(platformPath(path));
    changed_.notify_all();
}

void MemoryFileSystem::openGate() {
    const std::lock_guard lock(mutex_);
    holding_ = false;
    changed_.notify_all();
}

// Counts the loads waiting at this moment, not those held and since let go.
bool MemoryFileSystem::awaitHeldLoads(std::size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kPatience, [&] { return held_.size() >= count; });
}

// Counts releases since the start, so one that came before this call is included.
bool MemoryFileSystem::awaitReleased(const std::string& path, std::size_t count) {
    std::unique_lock lock(mutex_);
    const std::string platform = platformPath(path);
    return changed_.wait_for(lock, kPatience, [&] { return released_.count(platform) >= count; });
}

std::vector<std::string> MemoryFileSystem::startedListings() {
    const std::lock_guard lock(mutex_);
    return listingsStarted;
}

// Loads that failed or are still held count too, as loadFile() logs the path before either is
// decided.
std::size_t MemoryFileSystem::loadsOf(const std::string& path) {
    const std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count(filesLoaded.begin(), filesLoaded.end(), platformPath(path)));
}

void MemoryFileSystem::released(const std::string& path) {
    const std::lock_guard lock(mutex_);
    released_.insert(path);
    changed_.notify_all();
}

// The caller holds mutex_ and fills in the node. The parent must already be a directory; it is
// resolved through links, so with a link /l to /t, adding "/l/a" creates "/t/a".
MemoryFileSystem::Node& MemoryFileSystem::addEntry(const std::string& path) {
    const std::vector<std::string> parts = components(path);
    if (parts.empty()) throw std::invalid_argument("no entry name in " + path);
    std::string parent;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) parent += kPathSeparator + parts[i];
    const std::string resolvedParent = resolve(parent);
    const auto directory = nodes_.find(resolvedParent);
    if (directory == nodes_.end() || (directory->second.attributes & kDirectory) == 0)
        throw std::invalid_argument("no directory for " + path);
    // Names stay in the order they were added, which is the order listings give.
    directory->second.names.push_back(parts.back());
    Node& node = nodes_[resolvedParent + kPathSeparator + parts.back()];
    node.identity = ++lastIdentity_;
    return node;
}

void MemoryFileSystem::addDirectory(const std::string& path, Attributes extra) {
    const std::lock_guard lock(mutex_);
    addEntry(platformPath(path)).attributes = kDirectory | extra;
}

void MemoryFileSystem::addFile(const std::string& path, std::string contents, Attributes attributes) {
    const std::lock_guard lock(mutex_);
    Node& node = addEntry(platformPath(path));
    node.attributes = attributes;
    node.contents = std::move(contents);
}

void MemoryFileSystem::addDirectoryLink(const std::string& path, const std::string& target) {
    const std::lock_guard lock(mutex_);
    Node& node = addEntry(platformPath(path));
    node.attributes = kDirectory;
    // Resolved now, so that resolve() needs a single step per link even where the target was
    // itself given through a link.
    node.linkTarget = resolve(platformPath(target));
}

void MemoryFileSystem::addFileLink(const std::string& path, const std::string& target) {
    const std::lock_guard lock(mutex_);
    const std::string resolved = resolve(platformPath(target));
    Node& node = addEntry(platformPath(path));
    // selectedNames() chooses by the link's own node, so it needs a copy of the target's
    // attributes. The target must exist by now, or at() throws.
    node.attributes = nodes_.at(resolved).attributes;
    node.linkTarget = resolved;
}

void MemoryFileSystem::remove(const std::string& path) {
    const std::lock_guard lock(mutex_);
    const std::string resolved = resolve(platformPath(path));
    std::vector<std::string>& siblings = nodes_.at(parentOf(resolved)).names;
    // The name must go together with the node: selectedNames() looks up each listed name with
    // at(), which would throw for one left behind.
    std::erase(siblings, resolved.substr(resolved.rfind(kPathSeparator) + 1));
    std::erase_if(nodes_, [&](const auto& entry) {
        // The separator keeps neighbours apart: removing "/t/d1" takes "/t/d1/w1.xls" but leaves
        // "/t/d10".
        return entry.first == resolved || entry.first.starts_with(resolved + kPathSeparator);
    });
}

// attributes() compares this path as text, before resolving, so another spelling of the same entry
// does not fail.
void MemoryFileSystem::failAttributes(const std::string& path) {
    const std::lock_guard lock(mutex_); failingAttributes_.insert(platformPath(path)); }

// Links are followed as the path is walked, so ".." leaves the link's target: with /a/l linked to
// /t/d0, "/a/l/../x" becomes "/t/x". Parts that name no node are kept as written, and the result
// may name nothing.
std::string MemoryFileSystem::resolve(const std::string& path) const {
    std::string resolved;
    for (const std::string& part : components(path)) {
        if (part == ".") continue;
        if (part == "..") {
            resolved = parentOf(resolved);
            continue;
        }
        resolved += kPathSeparator + part;
        const auto node = nodes_.find(resolved);
        if (node != nodes_.end() && !node->second.linkTarget.empty()) resolved = node->second.linkTarget;
    }
    return resolved;
}

// The pointer is to be used only while mutex_ is held, as remove() may erase the node.
const MemoryFileSystem::Node* MemoryFileSystem::find(const std::string& path) const {
    const auto node = nodes_.find(resolve(path));
    return node == nodes_.end() ? nullptr : &node->second;
}

// The hook runs with mutex_ held, so it must not call back into a method that locks it.
void MemoryFileSystem::called() const {
    if (onCall) onCall();
}

std::vector<std::string> MemoryFileSystem::selectedNames(const std::string& directory, Attributes requested) const {
    std::vector<std::string> names;
    const Node* node = find(directory);
    // No directory and no matching entry both give an empty list; startListing() records which it
    // was in listingFailed_.
    if (node == nullptr || (node->attributes & kDirectory) == 0) return names;
    if (listingSelects(kDirectory, requested)) names = {".", ".."};
    const std::string resolved = resolve(directory);
    for (const std::string& name : node->names) {
        if (listingSelects(nodes_.at(resolved + kPathSeparator + name).attributes, requested)) names.push_back(name);
    }
    return names;
}

// There is one current listing, shared with nextEntry() and listingFailure(); starting another
// drops the rest of the one before. An empty string marks the end.
std::string MemoryFileSystem::startListing(const std::string& directory, Attributes requested) {
    const std::lock_guard lock(mutex_);
    called();
    listingsStarted.push_back(directory);
    const Node* node = find(directory);
    listingFailed_ = node == nullptr || (node->attributes & kDirectory) == 0;
    listing_ = selectedNames(directory, requested);
    listingAt_ = 0;
    return listingAt_ < listing_.size() ? listing_[listingAt_++] : std::string();
}

std::vector<std::string> MemoryFileSystem::wholeListings() {
    const std::lock_guard lock(mutex_);
    return wholeListings_;
}

std::vector<ListedEntry> MemoryFileSystem::listEntries(const std::string& directory, Attributes requested) {
    // Called before locking, so that the hook may block one listing while other threads go on.
    // wholeListings_ therefore has the order in which listings got past the hook, not the order in
    // which they were asked for.
    if (beforeWholeListing) beforeWholeListing(directory);
    const std::lock_guard lock(mutex_);
    wholeListings_.push_back(directory);
    std::vector<ListedEntry> entries;
    const std::string resolved = resolve(directory);
    for (std::string& name : selectedNames(directory, requested)) {
        // The dot entries have no nodes of their own. For a link, find() gives the target's
        // attributes, though the link's own decided whether it was selected.
        const Node* node = name == "." || name == ".." ? nullptr : find(resolved + kPathSeparator + name);
        entries.push_back(ListedEntry{std::move(name), node == nullptr ? kDirectory : node->attributes});
    }
    return entries;
}

std::string MemoryFileSystem::nextEntry() {
    const std::lock_guard lock(mutex_);
    called();
    return listingAt_ < listing_.size() ? listing_[listingAt_++] : std::string();
}

std::optional<xls::Error> MemoryFileSystem::listingFailure() const {
    const std::lock_guard lock(mutex_);
    if (!listingFailed_) return std::nullopt;
    return xls::makeError(xls::ErrorKind::CannotOpen, "no such directory");
}

std::optional<Attributes> MemoryFileSystem::attributes(const std::string& path) {
    const std::lock_guard lock(mutex_);
    called();
    // Counted before the outcome is known, so failed queries are included.
    ++attributeQueries;
    if (failingAttributes_.contains(path)) return std::nullopt;
    const Node* node = find(path);
    if (node == nullptr) return std::nullopt;
    return node->attributes;
}

std::optional<EntryIdentity> MemoryFileSystem::directoryIdentity(const std::string& path) {
    const std::lock_guard lock(mutex_);
    called();
    const Node* node = find(path);
    if (node == nullptr || (node->attributes & kDirectory) == 0) return std::nullopt;
    // The first value is the same for all entries, so the node's number alone tells them apart. A
    // link and its target give the same identity, as find() ends at the target.
    return EntryIdentity{1, node->identity};
}

std::optional<EntryIdentity> MemoryFileSystem::fileIdentity(const std::string& path) {
    const std::lock_guard lock(mutex_);
    called();
    const Node* node = find(path);
    if (node == nullptr || (node->attributes & kDirectory) != 0) return std::nullopt;
    return EntryIdentity{1, node->identity};
}

// Compares the text as given: neither links nor ".." are resolved, and no node is read, so no lock
// is taken.
bool MemoryFileSystem::isWithin(const std::string& path, const std::string& directory) const {
    return path.starts_with(directory);
}

std::optional<std::uint64_t> MemoryFileSystem::fileSize(const std::string& path) {
    const std::lock_guard lock(mutex_);
    called();
    const Node* node = find(path);
    if (node == nullptr || (node->attributes & kDirectory) != 0) return std::nullopt;
    return node->contents.size();
}

std::size_t MemoryFileSystem::mostHeldAtOnce() {
    const std::lock_guard lock(mutex_);
    return mostHeld_;
}

namespace {

// Adds an identity to the load it wraps, fixed when the load was prepared; size and contents are
// still asked of the wrapped load when wanted.
class IdentifiedLoad final : public FileSystem::PendingLoad {
public:
    IdentifiedLoad(std::unique_ptr<PendingLoad> byPath, std::optional<EntryIdentity> identity)
        : byPath_(std::move(byPath)), identity_(identity) {}
    std::optional<std::uint64_t> size() const override { return byPath_->size(); }
    xls::Result<std::unique_ptr<FileContents>> load() override { return byPath_->load(); }
    std::optional<EntryIdentity> identity() const override { return identity_; }

private:
    const std::unique_ptr<PendingLoad> byPath_;
    const std::optional<EntryIdentity> identity_;
};

}  // namespace

std::unique_ptr<FileSystem::PendingLoad> MemoryFileSystem::prepareLoad(const std::string& path) {
    // fileIdentity() locks mutex_ itself, so this method must not hold it. A path that names no
    // file gives an empty identity, and the load is prepared all the same.
    const std::optional<EntryIdentity> identity = fileIdentity(path);
    return std::make_unique<IdentifiedLoad>(FileSystem::prepareLoad(path), identity);
}

xls::Result<std::unique_ptr<FileContents>> MemoryFileSystem::loadFile(const std::string& path) {
    std::unique_lock lock(mutex_);
    called();
    filesLoaded.push_back(path);
    if (holding_ && (holdingOnly_.empty() || holdingOnly_ == path) && !letThrough_.contains(path)) {
        // Two loads of one path may be held together; keeping the iterator lets each take out its
        // own entry and leave the other's.
        const auto heldAt = held_.insert(path);
        mostHeld_ = std::max(mostHeld_, held_.size());
        changed_.notify_all();
        // Waiting gives up mutex_, so other calls, including those that open the gate, can proceed
        // meanwhile.
        changed_.wait(lock, [&] { return !holding_ || letThrough_.contains(path); });
        held_.erase(heldAt);
    }
    // Looked up after the wait, so a load held while its file is removed fails with CannotOpen,
    // and one whose file was changed gets the new bytes.
    const Node* node = find(path);
    if (node == nullptr || (node->attributes & kDirectory) != 0)
        return xls::makeError(xls::ErrorKind::CannotOpen, path);
    return std::unique_ptr<FileContents>(std::make_unique<StoredContents>(*this, path, node->contents));
}

}  // namespace sorvanek::search::testing
