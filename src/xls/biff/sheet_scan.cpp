/*
 * Feeds each of a sheet's own records to a SheetScanner, then turns the bounds it gathered into
 * the used range.
 */
#include "xls/biff/sheet_scan.h"

namespace sorvanek::xls {

SheetScan SheetScanner::finish(const SheetRecords& records) {
    SheetScan scan = scan_;
    scan.complete = records.endedAtEof();
    scan.end = records.position();
    // Without cells the bounds still hold their starting extremes, so the range keeps its
    // defaults.
    if (any_) {
        scan.range.firstRow = firstRow_;
        scan.range.firstCol = firstCol_;
        scan.range.rowCount = lastRow_ - firstRow_ + 1;
        scan.range.colCount = lastCol_ - firstCol_ + 1;
    }
    return scan;
}

SheetScan scanSheet(std::span<const std::uint8_t> stream, std::size_t bodyStart, int biffVersion) {
    SheetRecords records(stream, bodyStart);
    SheetScanner scanner(biffVersion);
    Record record;
    while (records.next(record)) scanner.take(record);
    return scanner.finish(records);
}

}  // namespace sorvanek::xls
