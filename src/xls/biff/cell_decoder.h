#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "xls/byte_cursor.h"
#include "sorvanek/xls/cell.h"
#include "xls/biff/continued_record.h"
#include "xls/biff/record_reader.h"
#include "xls/biff/workbook_globals.h"
#include "sorvanek/xls/cell_sink.h"

namespace sorvanek::xls {

// Turns the cell records of one worksheet into Cells: every BIFF2-8 layout
// of numbers, text, booleans, errors and formula results. A record whose
// cell cannot be read is reported as a fault and gives no cell.
class CellDecoder {
public:
    // `where` begins each fault's context ("sheet 2").
    CellDecoder(WorkbookGlobals& globals, std::string where, CellSink& faults);

    // Decodes one record of the worksheet's own substream; the cells that
    // hold a value go to `cells`. `records` stands after `record`: a string
    // result may go on in CONTINUE records. Answers the sink's Flow.
    Flow onRecord(const Record& record, RecordReader& records, CellSink& cells);

    // The same for a record met out of the stream's order (cells sorted
    // anew): only its cells in columns `firstCol` to `lastCol` go to `cells`,
    // as the XF index of the last IXFE before it was `biff2Xf` (BIFF2), and
    // a text result of a FORMULA is looked for in the records after it.
    Flow onRecordColumns(const Record& record, RecordReader& records, CellSink& cells, std::uint16_t firstCol,
                         std::uint16_t lastCol, std::uint16_t biff2Xf);

    // The end of the substream: a formula still waiting for its string
    // result has lost it.
    void finish();

    // Only cells of these kinds go to the sink from now on; the records of
    // the others are still read, for their faults.
    void handOnOnly(CellKinds kinds) { wanted_ = kinds; }

private:
    struct Position {
        std::uint16_t row = 0;
        std::uint16_t col = 0;
        std::uint16_t xf = 0;
    };

    // Row, column and format: BIFF2 cells carry three bytes of attributes
    // where later ones carry an XF index.
    static constexpr std::size_t positionSize(bool biff2Attributes) { return biff2Attributes ? 7 : 6; }
    // The position at the start of a body already known to hold it.
    Position positionAt(const std::uint8_t* body, bool biff2Attributes) const;
    bool readPosition(ByteCursor& cursor, bool biff2Attributes, Position& position);
    Flow number(const Position& at, double value, CellSink& cells);
    Flow text(const Position& at, CellSink& cells);  // the text in text_
    Flow boolOrError(const Position& at, std::uint8_t value, bool isError, CellSink& cells);
    Flow formula(const Position& at, ByteCursor& cursor, CellSink& cells);
    Flow stringResult(const Record& record, RecordReader& records, CellSink& cells);
    Flow stringAfter(RecordReader& records, CellSink& cells);
    Flow label(const Record& record, CellSink& cells);
    Flow mulRk(const Record& record, CellSink& cells);
    bool read8BitText(ByteCursor& cursor, std::size_t lengthBytes);
    void fault(std::string what);

    WorkbookGlobals& globals_;
    std::string where_;
    CellSink& faults_;
    const Record* current_ = nullptr;
    std::uint16_t biff2Xf_ = 0;  // from IXFE, for a BIFF2 cell whose attributes say 63
    std::uint16_t onlyFirstCol_ = 0;  // the columns of a MULRK that go to the sink
    std::uint16_t onlyLastCol_ = 0xFFFF;
    CellKinds wanted_ = kAllCellKinds;
    bool awaitingString_ = false;
    Position stringFor_;
    std::string text_;  // reused for every text cell
};

}  // namespace sorvanek::xls
