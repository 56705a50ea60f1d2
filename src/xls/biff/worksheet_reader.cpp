#include "xls/biff/worksheet_reader.h"

#include <optional>

#include "xls/biff/biff_opcodes.h"
#include "xls/biff/cell_decoder.h"
#include "xls/record_context.h"
#include "xls/biff/sheet_records.h"
#include "xls/biff/sheet_scan.h"
#include "xls/biff/sorted_cell_records.h"

namespace sorvanek::xls {

namespace {

void sheetFault(CellSink& sink, const std::string& where, const std::string& what) {
    sink.fault(makeError(ErrorKind::Damaged, where + ": " + what));
}

// Hands the records of the sheet's own substream to the decoder, up to its
// EOF.
Flow decodeCells(std::span<const std::uint8_t> stream, std::size_t bodyStart, CellDecoder& decoder, CellSink& cells) {
    SheetRecords records(stream, bodyStart);
    Record record;
    while (records.next(record)) {
        if (decoder.onRecord(record, records.records(), cells) == Flow::Stop) return Flow::Stop;
    }
    decoder.finish();
    return Flow::Continue;
}

SheetRead endSheet(const SheetInfo& info, const std::string& where, const SheetScan& scan, CellSink& sink,
                   SheetRead read) {
    if (!scan.complete) sheetFault(sink, where, "the sheet ends at " + describeOffset(scan.end) + " without an EOF record");
    if (sink.endSheet(info) == Flow::Stop) return read;
    read.outcome = SheetOutcome::Reported;
    return read;
}

enum class StoredPass : std::uint8_t { Done, Stopped, Withdrawn };

// The one pass for a sink that takes the cells as stored: each record is
// decoded as the scan meets it, and the scan goes on to the sheet's end past
// the sink's Stop, since only the whole sheet tells whether the cells came in
// order. A cell out of order, or a dialog sheet, withdraws what was handed
// over.
StoredPass decodeAsStored(std::span<const std::uint8_t> stream, std::size_t bodyStart, int biffVersion,
                          CellDecoder& decoder, CellSink& cells, SheetScan& scan) {
    SheetRecords records(stream, bodyStart);
    SheetScanner scanner(biffVersion);
    Record record;
    bool stopped = false;
    while (records.next(record)) {
        scanner.take(record);
        if (!scanner.inOrder() || scanner.dialog()) return StoredPass::Withdrawn;
        if (!stopped && decoder.onRecord(record, records.records(), cells) == Flow::Stop) stopped = true;
    }
    scan = scanner.finish(records);
    if (stopped) return StoredPass::Stopped;
    decoder.finish();
    return StoredPass::Done;
}

}  // namespace

SheetRead readWorksheet(std::span<const std::uint8_t> stream, std::size_t offset, const SheetInfo& info,
                        WorkbookGlobals& globals, const std::string& where, CellSink& sink) {
    SheetRead read;
    RecordReader records(stream, offset);
    const std::optional<Bof> bof = offset < stream.size() ? readBof(records) : std::nullopt;
    if (!bof) {
        sheetFault(sink, where, "no BOF record at " + describeOffset(offset));
        return read;
    }
    switch (bof->kind) {
        case SubstreamKind::Worksheet: break;
        case SubstreamKind::Chart:
        case SubstreamKind::Macro:
        case SubstreamKind::VbModule:
            read.outcome = SheetOutcome::NotWorksheet;
            return read;
        default:
            sheetFault(sink, where, "the BOF record at " + describeOffset(offset) + " opens no sheet");
            return read;
    }

    const std::size_t bodyStart = records.position();
    read.outcome = SheetOutcome::Stopped;
    if (sink.takesCellsAsStored()) {
        if (sink.beginSheet(info, UsedRange{}) == Flow::Stop) return read;
        CellDecoder decoder(globals, where, sink);
        decoder.handOnOnly(sink.kindsWanted());
        SheetScan scan;
        const StoredPass pass = decodeAsStored(stream, bodyStart, globals.biffVersion, decoder, sink, scan);
        read.end = scan.end;
        if (pass == StoredPass::Stopped) return read;
        if (pass == StoredPass::Done) return endSheet(info, where, scan, sink, read);
        sink.sheetWithdrawn();
    }

    const SheetScan scan = scanSheet(stream, bodyStart, globals.biffVersion);
    read.end = scan.end;
    if (scan.dialog) {
        read.outcome = SheetOutcome::NotWorksheet;
        return read;
    }
    if (sink.beginSheet(info, scan.range) == Flow::Stop) return read;

    CellDecoder decoder(globals, where, sink);
    decoder.handOnOnly(sink.kindsWanted());
    if (scan.inOrder) {
        if (decodeCells(stream, bodyStart, decoder, sink) == Flow::Stop) return read;
    } else if (decodeInCellOrder(stream, bodyStart, scan.cellRecords, decoder, sink) == Flow::Stop) {
        return read;
    }
    return endSheet(info, where, scan, sink, read);
}

}  // namespace sorvanek::xls
