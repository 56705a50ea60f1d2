#include "memory_file_system.h"

#include <stdexcept>
#include <string_view>
#include <utility>

#include "platform_path.h"

namespace sorvanek::search::testing {

namespace {

class StoredContents final : public FileContents {
public:
    explicit StoredContents(const std::string& contents)
        : bytes_(reinterpret_cast<const std::uint8_t*>(contents.data()), contents.size()) {}
    std::span<const std::uint8_t> bytes() const override { return bytes_; }

private:
    std::span<const std::uint8_t> bytes_;
};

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

std::string parentOf(const std::string& resolved) { return resolved.substr(0, resolved.rfind(kPathSeparator)); }

}  // namespace

MemoryFileSystem::MemoryFileSystem() { nodes_[""].attributes = kDirectory; }

MemoryFileSystem::Node& MemoryFileSystem::addEntry(const std::string& path) {
    const std::vector<std::string> parts = components(path);
    if (parts.empty()) throw std::invalid_argument("no entry name in " + path);
    std::string parent;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) parent += kPathSeparator + parts[i];
    const std::string resolvedParent = resolve(parent);
    const auto directory = nodes_.find(resolvedParent);
    if (directory == nodes_.end() || (directory->second.attributes & kDirectory) == 0)
        throw std::invalid_argument("no directory for " + path);
    directory->second.names.push_back(parts.back());
    Node& node = nodes_[resolvedParent + kPathSeparator + parts.back()];
    node.identity = ++lastIdentity_;
    return node;
}

void MemoryFileSystem::addDirectory(const std::string& path, Attributes extra) {
    addEntry(platformPath(path)).attributes = kDirectory | extra;
}

void MemoryFileSystem::addFile(const std::string& path, std::string contents, Attributes attributes) {
    Node& node = addEntry(platformPath(path));
    node.attributes = attributes;
    node.contents = std::move(contents);
}

void MemoryFileSystem::addDirectoryLink(const std::string& path, const std::string& target) {
    Node& node = addEntry(platformPath(path));
    node.attributes = kDirectory;
    node.linkTarget = resolve(platformPath(target));
}

void MemoryFileSystem::addFileLink(const std::string& path, const std::string& target) {
    const std::string resolved = resolve(platformPath(target));
    Node& node = addEntry(platformPath(path));
    node.attributes = nodes_.at(resolved).attributes;
    node.linkTarget = resolved;
}

void MemoryFileSystem::remove(const std::string& path) {
    const std::string resolved = resolve(platformPath(path));
    std::vector<std::string>& siblings = nodes_.at(parentOf(resolved)).names;
    std::erase(siblings, resolved.substr(resolved.rfind(kPathSeparator) + 1));
    std::erase_if(nodes_, [&](const auto& entry) {
        return entry.first == resolved || entry.first.starts_with(resolved + kPathSeparator);
    });
}

void MemoryFileSystem::failAttributes(const std::string& path) { failingAttributes_.insert(platformPath(path)); }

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

const MemoryFileSystem::Node* MemoryFileSystem::find(const std::string& path) const {
    const auto node = nodes_.find(resolve(path));
    return node == nodes_.end() ? nullptr : &node->second;
}

void MemoryFileSystem::called() const {
    if (onCall) onCall();
}

std::string MemoryFileSystem::startListing(const std::string& directory, Attributes requested) {
    called();
    listingsStarted.push_back(directory);
    listing_.clear();
    listingAt_ = 0;
    const Node* node = find(directory);
    listingFailed_ = node == nullptr || (node->attributes & kDirectory) == 0;
    if (!listingFailed_) {
        if (listingSelects(kDirectory, requested)) listing_ = {".", ".."};
        const std::string resolved = resolve(directory);
        for (const std::string& name : node->names) {
            if (listingSelects(nodes_.at(resolved + kPathSeparator + name).attributes, requested)) listing_.push_back(name);
        }
    }
    return nextEntry();
}

std::string MemoryFileSystem::nextEntry() {
    called();
    return listingAt_ < listing_.size() ? listing_[listingAt_++] : std::string();
}

std::optional<xls::Error> MemoryFileSystem::listingFailure() const {
    if (!listingFailed_) return std::nullopt;
    return xls::makeError(xls::ErrorKind::CannotOpen, "no such directory");
}

std::optional<Attributes> MemoryFileSystem::attributes(const std::string& path) {
    called();
    ++attributeQueries;
    if (failingAttributes_.contains(path)) return std::nullopt;
    const Node* node = find(path);
    if (node == nullptr) return std::nullopt;
    return node->attributes;
}

std::optional<EntryIdentity> MemoryFileSystem::directoryIdentity(const std::string& path) {
    called();
    const Node* node = find(path);
    if (node == nullptr || (node->attributes & kDirectory) == 0) return std::nullopt;
    return EntryIdentity{1, node->identity};
}

std::optional<EntryIdentity> MemoryFileSystem::fileIdentity(const std::string& path) {
    called();
    const Node* node = find(path);
    if (node == nullptr || (node->attributes & kDirectory) != 0) return std::nullopt;
    return EntryIdentity{1, node->identity};
}

bool MemoryFileSystem::isWithin(const std::string& path, const std::string& directory) const {
    return path.starts_with(directory);
}

xls::Result<std::unique_ptr<FileContents>> MemoryFileSystem::loadFile(const std::string& path) {
    called();
    filesLoaded.push_back(path);
    const Node* node = find(path);
    if (node == nullptr || (node->attributes & kDirectory) != 0)
        return xls::makeError(xls::ErrorKind::CannotOpen, path);
    return std::unique_ptr<FileContents>(std::make_unique<StoredContents>(node->contents));
}

}  // namespace sorvanek::search::testing
