#include "xls/sheet_passes.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace sorvanek::xls {
namespace {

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

// Cells out of order: held, then handed on by place, the last stored of a
// place only.
class Reordered final : public CellVisitor {
public:
    Flow visit(std::uint32_t row, std::uint32_t col, const Cell* value) override {
        Held held;
        held.row = row;
        held.col = col;
        held.order = cells_.size();
        if (value != nullptr) {
            held.cell = *value;
            held.hasValue = true;
            held.textBegin = text_.size();
            text_.append(value->text);
        }
        cells_.push_back(held);
        return Flow::Continue;
    }

    Flow replay(CellSink& sink) {
        std::sort(cells_.begin(), cells_.end(), [](const Held& a, const Held& b) {
            if (a.row != b.row) return a.row < b.row;
            if (a.col != b.col) return a.col < b.col;
            return a.order < b.order;
        });
        for (std::size_t i = 0; i < cells_.size(); ++i) {
            const Held& h = cells_[i];
            const bool overwritten = i + 1 < cells_.size() && cells_[i + 1].row == h.row && cells_[i + 1].col == h.col;
            if (overwritten || !h.hasValue) continue;
            Cell c = h.cell;
            c.row = h.row;
            c.col = h.col;
            c.text = std::string_view(text_).substr(h.textBegin, h.cell.text.size());
            if (sink.cell(c) == Flow::Stop) return Flow::Stop;
        }
        return Flow::Continue;
    }

private:
    struct Held {
        Cell cell;
        std::uint32_t row = 0, col = 0;
        std::size_t order = 0;
        std::size_t textBegin = 0;
        bool hasValue = false;
    };
    std::vector<Held> cells_;
    std::string text_;
};

}  // namespace

SheetPassOutcome readSheetInTwoPasses(const SheetInfo& info, const std::string& where, const SheetParse& parse,
                                      CellSink& sink) {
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
        Reordered held;
        parse(held);
        if (held.replay(sink) == Flow::Stop) return SheetPassOutcome::Stopped;
    }
    if (fault) sink.fault(makeError(ErrorKind::Damaged, where + ": " + *fault));
    if (sink.endSheet(info) == Flow::Stop) return SheetPassOutcome::Stopped;
    return SheetPassOutcome::Reported;
}

std::optional<Error> SheetTally::verdict() const {
    if (reported_ == 0 && unreadable_ > 0)
        return makeError(ErrorKind::Damaged, "none of its " + std::to_string(unreadable_) + " worksheets can be read");
    return std::nullopt;
}

}  // namespace sorvanek::xls
