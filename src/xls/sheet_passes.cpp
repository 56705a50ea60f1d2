#include "xls/sheet_passes.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

namespace sorvanek::xls {
namespace {

// Leaves out the cells past the grid, and notes whether one held a value.
class GridBound final : public CellVisitor {
public:
    GridBound(CellVisitor& inner, bool& valuePastGrid) : inner_(inner), valuePastGrid_(valuePastGrid) {}
    Flow visit(std::uint32_t row, std::uint32_t col, const Cell* value) override {
        if (row < kGridRows && col < kGridColumns) return inner_.visit(row, col, value);
        if (value != nullptr) valuePastGrid_ = true;
        return Flow::Continue;
    }

private:
    CellVisitor& inner_;
    bool& valuePastGrid_;
};

class RangeMeasure final : public CellVisitor {
public:
    Flow visit(std::uint32_t row, std::uint32_t col, const Cell*) override {
        if (any_ && (row < lastRow_ || (row == lastRow_ && col <= lastCol_))) inOrder_ = false;
        if (!any_) {
            firstRow_ = lastRowMax_ = row;
            firstCol_ = lastColMax_ = col;
            any_ = true;
        }
        firstRow_ = std::min(firstRow_, row);
        firstCol_ = std::min(firstCol_, col);
        lastRowMax_ = std::max(lastRowMax_, row);
        lastColMax_ = std::max(lastColMax_, col);
        lastRow_ = row;
        lastCol_ = col;
        return Flow::Continue;
    }

    bool any() const { return any_; }
    bool inOrder() const { return inOrder_; }
    UsedRange range() const {
        if (!any_) return {};
        return {firstRow_, firstCol_, lastRowMax_ - firstRow_ + 1, lastColMax_ - firstCol_ + 1};
    }

private:
    bool any_ = false;
    bool inOrder_ = true;
    std::uint32_t firstRow_ = 0, firstCol_ = 0, lastRowMax_ = 0, lastColMax_ = 0;
    std::uint32_t lastRow_ = 0, lastCol_ = 0;
};

// Cells in the order stored, passed straight on.
class InOrder final : public CellVisitor {
public:
    explicit InOrder(CellSink& sink) : sink_(sink) {}
    Flow visit(std::uint32_t row, std::uint32_t col, const Cell* value) override {
        if (value == nullptr) return Flow::Continue;
        Cell c = *value;
        c.row = row;
        c.col = col;
        return sink_.cell(c);
    }

private:
    CellSink& sink_;
};

// Cells out of order. Decoded copies of every cell could cost far more
// than the sheet holds (a short cell may name a long shared string), so
// only the place of each stored cell is kept (16 bytes): its row, column,
// the count of cells stored before it and the length of its text. Sorted,
// these leave the last stored cell of each place that holds a value; those
// are decoded again by further parses, a run of them at a time, as many as
// a budget in proportion to the places holds. A shared string's text is
// not copied but pointed at (it outlives the sheet's reading), so it costs
// a run nothing: thousands of cells naming one long string are one run.
struct Place {
    std::uint32_t row = 0, col = 0;
    std::uint32_t order = 0;
    std::uint32_t textSize = 0;  // kNoValue for a cell without one
};
constexpr std::uint32_t kNoValue = std::numeric_limits<std::uint32_t>::max();
constexpr std::size_t kLeastRunBytes = std::size_t{1} << 20;

bool isShared(const Cell& cell) { return cell.sharedString != kNoSharedString; }

// What decoding a cell again holds until its run is handed on.
std::size_t heldCost(const Place& place) {
    return sizeof(Cell) + sizeof(std::size_t) + 2 * sizeof(std::uint32_t) + place.textSize;
}

class PlaceGathering final : public CellVisitor {
public:
    explicit PlaceGathering(std::vector<Place>& places) : places_(places) {}
    Flow visit(std::uint32_t row, std::uint32_t col, const Cell* value) override {
        // More stored cells than a count can name are past any sheet the
        // formats' readers accept; the ones beyond are left out.
        if (places_.size() >= kNoValue) return Flow::Stop;
        std::uint32_t textSize = kNoValue;
        if (value != nullptr)
            textSize = isShared(*value) ? 0
                                        : static_cast<std::uint32_t>(std::min<std::size_t>(value->text.size(), kNoValue - 1));
        places_.push_back({row, col, static_cast<std::uint32_t>(places_.size()), textSize});
        return Flow::Continue;
    }

private:
    std::vector<Place>& places_;
};

// Keeps, sorted by place, the cells that are handed on.
void keepLastStoredValues(std::vector<Place>& places) {
    std::sort(places.begin(), places.end(), [](const Place& a, const Place& b) {
        if (a.row != b.row) return a.row < b.row;
        if (a.col != b.col) return a.col < b.col;
        return a.order < b.order;
    });
    std::size_t kept = 0;
    for (std::size_t i = 0; i < places.size(); ++i) {
        const Place& p = places[i];
        const bool overwritten = i + 1 < places.size() && places[i + 1].row == p.row && places[i + 1].col == p.col;
        if (!overwritten && p.textSize != kNoValue) places[kept++] = p;
    }
    places.resize(kept);
    places.shrink_to_fit();
}

// Decodes again the cells of one run of sorted places, by their order of
// storage, and stops the parse after the last of them.
class RunCollector final : public CellVisitor {
public:
    RunCollector(const Place* run, std::size_t count) : cells_(count), textBegin_(count) {
        wanted_.reserve(count);
        std::size_t textBytes = 0;
        for (std::uint32_t i = 0; i < count; ++i) {
            wanted_.push_back({run[i].order, i});
            textBytes += run[i].textSize;
        }
        std::sort(wanted_.begin(), wanted_.end());
        text_.reserve(textBytes);
    }

    Flow visit(std::uint32_t, std::uint32_t, const Cell* value) override {
        const std::uint32_t order = seen_++;
        if (next_ == wanted_.size()) return Flow::Stop;
        if (order != wanted_[next_].first) return Flow::Continue;
        const std::uint32_t slot = wanted_[next_++].second;
        if (value != nullptr) {
            cells_[slot] = *value;
            textBegin_[slot] = isShared(*value) ? kPointedAt : text_.size();
            if (!isShared(*value)) text_.append(value->text);
        }
        return next_ == wanted_.size() ? Flow::Stop : Flow::Continue;
    }

    Flow handOn(const Place* run, CellSink& sink) {
        for (std::size_t i = 0; i < cells_.size(); ++i) {
            Cell c = cells_[i];
            c.row = run[i].row;
            c.col = run[i].col;
            if (textBegin_[i] != kPointedAt) c.text = std::string_view(text_).substr(textBegin_[i], cells_[i].text.size());
            if (sink.cell(c) == Flow::Stop) return Flow::Stop;
        }
        return Flow::Continue;
    }

private:
    static constexpr std::size_t kPointedAt = std::numeric_limits<std::size_t>::max();

    std::vector<Cell> cells_;
    std::vector<std::size_t> textBegin_;  // in text_, or kPointedAt for a shared string's own text
    std::vector<std::pair<std::uint32_t, std::uint32_t>> wanted_;  // order of storage, slot
    std::string text_;
    std::size_t next_ = 0;
    std::uint32_t seen_ = 0;
};

Flow reorder(const SheetParse& parse, CellSink& sink) {
    std::vector<Place> places;
    {
        PlaceGathering gathering(places);
        parse(gathering);
    }
    keepLastStoredValues(places);
    const std::size_t budget = std::max(kLeastRunBytes, places.size() * sizeof(Place));
    for (std::size_t begin = 0; begin < places.size();) {
        std::size_t end = begin;
        for (std::size_t bytes = 0; end < places.size() && (end == begin || bytes + heldCost(places[end]) <= budget);
             ++end) {
            bytes += heldCost(places[end]);
        }
        RunCollector run(places.data() + begin, end - begin);
        parse(run);
        if (run.handOn(places.data() + begin, sink) == Flow::Stop) return Flow::Stop;
        begin = end;
    }
    return Flow::Continue;
}

}  // namespace

SheetPassOutcome readSheetInTwoPasses(const SheetInfo& info, const std::string& where, const SheetParse& parseAll,
                                      CellSink& sink) {
    bool valuePastGrid = false;
    const SheetParse parse = [&](CellVisitor& visitor) {
        GridBound bound(visitor, valuePastGrid);
        return parseAll(bound);
    };
    RangeMeasure measure;
    const std::optional<std::string> fault = parse(measure);
    if (fault && !measure.any()) {
        sink.fault(makeError(ErrorKind::Damaged, where + ": " + *fault));
        return SheetPassOutcome::Unreadable;
    }
    if (sink.beginSheet(info, measure.range()) == Flow::Stop) return SheetPassOutcome::Stopped;

    struct Stopper final : CellVisitor {
        CellVisitor& inner;
        bool stopped = false;
        explicit Stopper(CellVisitor& v) : inner(v) {}
        Flow visit(std::uint32_t row, std::uint32_t col, const Cell* value) override {
            if (inner.visit(row, col, value) == Flow::Stop) stopped = true;
            return stopped ? Flow::Stop : Flow::Continue;
        }
    };
    if (measure.inOrder()) {
        InOrder direct(sink);
        Stopper stopper(direct);
        parse(stopper);
        if (stopper.stopped) return SheetPassOutcome::Stopped;
    } else {
        if (reorder(parse, sink) == Flow::Stop) return SheetPassOutcome::Stopped;
    }
    if (fault) sink.fault(makeError(ErrorKind::Damaged, where + ": " + *fault));
    if (valuePastGrid)
        sink.fault(makeError(ErrorKind::PartlyRead, where + ": cells past row 1,048,576 or column XFD left out"));
    if (sink.endSheet(info) == Flow::Stop) return SheetPassOutcome::Stopped;
    return SheetPassOutcome::Reported;
}

std::optional<Error> SheetTally::verdict() const {
    if (reported_ == 0 && unreadable_ > 0)
        return makeError(ErrorKind::Damaged, "none of its " + std::to_string(unreadable_) + " worksheets can be read");
    return std::nullopt;
}

}  // namespace sorvanek::xls
