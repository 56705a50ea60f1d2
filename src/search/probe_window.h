#pragma once

#include <cstdint>
#include <string>

#include "search/keyword_source.h"
#include "search/run_control.h"

namespace sorvanek::search {

// What a probe off the window's thread sees of a window (a worker probing
// ahead, a workbook read for an index): one keyword, fixed for the whole
// probe, and turns that do nothing.
class ProbeWindow final : public KeywordSource, public ProbeTurns {
public:
    const std::string& key() const { return key_; }
    void setKey(const std::string& key) {
        if (key == key_) return;
        key_ = key;
        ++revision_;
    }

    const std::string& keyword() const override { return key_; }
    std::uint64_t keywordRevision() const override { return revision_; }
    void yield() override {}
    bool takesTurns() const override { return false; }

private:
    std::string key_;
    std::uint64_t revision_ = 0;
};

}  // namespace sorvanek::search
