#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "xls/biff/biff_opcodes.h"
#include "xls/biff/record_reader.h"
#include "xls/biff/workbook_globals.h"

namespace sorvanek::xls {

// The records of one sheet's own substream, from the record after its BOF
// up to its EOF: those of a substream embedded in it (a chart on the sheet,
// BOF to EOF, nested to any depth) are stepped over. Every pass over a
// sheet walks it this way.
class SheetRecords {
public:
    SheetRecords(std::span<const std::uint8_t> stream, std::size_t bodyStart) : records_(stream, bodyStart) {}

    // The sheet's next own record; false at its EOF or at the end of the
    // stream. Bounded by the stream: each call moves on by whole records.
    bool next(Record& record) {
        while (records_.next(record)) {
            if (isBofOpcode(record.opcode)) {
                ++depth_;
            } else if (record.opcode == opcode::kEof) {
                if (depth_ == 0) {
                    endedAtEof_ = true;
                    return false;
                }
                --depth_;
            } else if (depth_ == 0) {
                return true;
            }
        }
        return false;
    }

    // Whether the walk came to the sheet's EOF record.
    bool endedAtEof() const { return endedAtEof_; }
    // The records as the decoder reads on in them (a CONTINUE after a
    // record, the STRING after a FORMULA).
    RecordReader& records() { return records_; }
    std::size_t position() const { return records_.position(); }

private:
    RecordReader records_;
    std::size_t depth_ = 0;
    bool endedAtEof_ = false;
};

}  // namespace sorvanek::xls
