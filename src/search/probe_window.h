#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "search/search_window.h"

namespace sorvanek::search {

// What a probe off the window's thread sees of a window (a worker probing
// ahead, a workbook read for an index): one keyword, fixed for the whole
// probe, and turns that do nothing.
class ProbeWindow final : public SearchWindow {
public:
    const std::string& key() const { return key_; }
    void setKey(const std::string& key) {
        if (key == key_) return;
        key_ = key;
        ++revision_;
    }

    const std::string& keyword() const override { return key_; }
    std::uint64_t keywordRevision() const override { return revision_; }
    const std::string& nameFilter() const override { return none_; }
    bool recursive() const override { return false; }
    std::size_t scopeCount() const override { return 0; }
    std::optional<std::string> scopeEntry(std::size_t) const override { return std::nullopt; }
    void clearResults() override {}
    void appendResult(const SearchResult&) override {}
    void setStatus(const std::string&) override {}
    void showNotice(const std::string&) override {}
    void focusKeyword() override {}
    void setFindEnabled(bool) override {}
    void yield() override {}
    bool takesTurns() const override { return false; }

private:
    std::string key_;
    std::uint64_t revision_ = 0;
    std::string none_;
};

}  // namespace sorvanek::search
