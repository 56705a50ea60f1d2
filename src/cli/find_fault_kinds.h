#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "sorvanek/xls/error.h"

namespace sorvanek::app {

// The faults the reader stepped over in one workbook, one entry per kind:
// the same fault at another place (another sheet, record or string index)
// is of the same kind, told once with the count of the others.
class FaultKinds {
public:
    void add(const xls::Error& error);
    bool empty() const { return kinds_.empty(); }

    // One line per kind, in the order first met: the first fault's message,
    // and "(and N more like it)".
    std::vector<std::string> lines() const;

private:
    struct Kind {
        std::string key;
        std::string first;
        std::size_t more = 0;
    };

    std::vector<Kind> kinds_;
};

}  // namespace sorvanek::app
