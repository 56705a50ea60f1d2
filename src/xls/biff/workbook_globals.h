#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "xls/biff/biff_opcodes.h"
#include "xls/biff/cell_formats.h"
#include "xls/code_page.h"
#include "sorvanek/xls/error.h"
#include "xls/biff/record_reader.h"
#include "xls/biff/shared_strings.h"
#include "sorvanek/xls/cell_sink.h"

namespace sorvanek::xls {

// The kind of substream that a BOF record opens.
enum class SubstreamKind : std::uint8_t { Globals, Worksheet, Chart, Macro, VbModule, Workspace, Other };

struct Bof {
    int biffVersion = 0;  // 2, 3, 4, 5 or 8
    SubstreamKind kind = SubstreamKind::Other;
};

// The BOF record at the reader's position, consumed; nothing when there is
// none there.
std::optional<Bof> readBof(RecordReader& records);

// The low byte first: it tells most records apart at once in the sheet loops.
inline bool isBofOpcode(std::uint16_t code) {
    return (code & 0xFF) == (opcode::kBof & 0xFF) &&
           (code == opcode::kBof2 || code == opcode::kBof3 || code == opcode::kBof4 || code == opcode::kBof);
}

// A sheet as the workbook globals list it (BOUNDSHEET).
struct SheetEntry {
    std::string name;  // UTF-8
    Visibility visibility = Visibility::Visible;
    SubstreamKind kind = SubstreamKind::Worksheet;  // from the record's sheet type
    std::size_t offset = 0;                         // of the sheet's BOF in the stream
};

// What the cells of every sheet need to know about the workbook.
struct WorkbookGlobals {
    int biffVersion = 0;
    std::uint16_t codepage = 0;
    bool date1904 = false;
    CellFormats formats;
    SharedStrings sharedStrings;
    std::vector<SheetEntry> sheets;
    CodePage text{0};  // decoder of 8-bit text
};

// Reads the records of a globals substream from after its BOF to its EOF:
// BIFF5/8 workbook globals, a BIFF4 workbook's globals, or the leading part
// of a BIFF2-4 worksheet, which holds its own formats, code page and date
// system. Leaves `records` after the EOF. Faults that lose part of the
// globals (a broken SST, no EOF) go to the sink; an encrypted workbook is
// an error.
std::optional<Error> readWorkbookGlobals(RecordReader& records, int biffVersion, WorkbookGlobals& globals,
                                         CellSink& sink);

}  // namespace sorvanek::xls
