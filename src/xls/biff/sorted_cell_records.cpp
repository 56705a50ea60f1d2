#include "xls/biff/sorted_cell_records.h"

#include <algorithm>
#include <vector>

#include "xls/biff/biff_opcodes.h"
#include "xls/byte_cursor.h"
#include "xls/biff/record_reader.h"
#include "xls/biff/sheet_records.h"
#include "xls/biff/sheet_scan.h"

namespace sorvanek::xls {

namespace {

// A cell record: where it lies and what it spans. Stream order is offset
// order, so the record stored last at a place has the greatest offset.
struct Place {
    std::uint64_t offset = 0;
    std::uint16_t row = 0;
    std::uint16_t firstCol = 0;
    std::uint16_t lastCol = 0;
    std::uint16_t biff2Xf = 0;  // from the last IXFE before the record
};
static_assert(sizeof(Place) == 16);

bool beforeInSheet(const Place& a, const Place& b) {
    if (a.row != b.row) return a.row < b.row;
    if (a.firstCol != b.firstCol) return a.firstCol < b.firstCol;
    return a.offset < b.offset;
}

// The records of the sheet's own substream (not of a chart embedded in it)
// that store cells, up to its EOF. The others go to the decoder at once:
// they give no cell, but one that names a cell and is too short to say
// where gets its fault.
std::vector<Place> gatherPlaces(std::span<const std::uint8_t> stream, std::size_t bodyStart, std::size_t cellRecords,
                                CellDecoder& decoder, CellSink& cells) {
    std::vector<Place> places;
    places.reserve(cellRecords);
    SheetRecords records(stream, bodyStart);
    std::uint16_t biff2Xf = 0;
    Record record;
    CellSpan span;
    while (records.next(record)) {
        if (cellSpan(record, span)) {
            if (places.size() == cellRecords) break;  // never more than the scan counted
            places.push_back({record.offset, static_cast<std::uint16_t>(span.row),
                              static_cast<std::uint16_t>(span.firstCol), static_cast<std::uint16_t>(span.lastCol),
                              biff2Xf});
        } else if (record.opcode == opcode::kIxfe2) {
            if (record.body.size() >= 2) biff2Xf = loadLE16(record.body.data());
        } else {
            decoder.onRecord(record, records.records(), cells);
        }
    }
    return places;
}

// Decodes columns `firstCol` to `lastCol` of the record at `place`.
Flow decodePart(std::span<const std::uint8_t> stream, const Place& place, std::uint16_t firstCol,
                std::uint16_t lastCol, CellDecoder& decoder, CellSink& cells) {
    RecordReader records(stream, place.offset);
    Record record;
    if (!records.next(record)) return Flow::Continue;
    return decoder.onRecordColumns(record, records, cells, firstCol, lastCol, place.biff2Xf);
}

// The records of one row, sorted by first column: a sweep from left to
// right keeps the records that span the current column in a heap by
// offset, so each column comes from the one stored last. Runs of columns
// from one record are decoded together; the work is bounded by the number
// of records (times their logarithm), not by the columns they span.
Flow decodeRow(std::span<const std::uint8_t> stream, std::span<const Place> row, std::vector<std::size_t>& heap,
               CellDecoder& decoder, CellSink& cells) {
    const auto laterOnTop = [&](std::size_t a, std::size_t b) { return row[a].offset < row[b].offset; };
    heap.clear();
    std::size_t next = 0;
    std::uint32_t col = row[0].firstCol;
    while (true) {
        while (next < row.size() && row[next].firstCol <= col) {
            heap.push_back(next++);
            std::push_heap(heap.begin(), heap.end(), laterOnTop);
        }
        while (!heap.empty() && row[heap.front()].lastCol < col) {
            std::pop_heap(heap.begin(), heap.end(), laterOnTop);
            heap.pop_back();
        }
        if (heap.empty()) {
            if (next == row.size()) return Flow::Continue;
            col = row[next].firstCol;
            continue;
        }
        // The top record holds the columns up to its end or up to where the
        // next record begins, whichever comes first.
        const Place& top = row[heap.front()];
        std::uint32_t end = top.lastCol;
        if (next < row.size() && row[next].firstCol <= end) end = row[next].firstCol - 1u;
        if (decodePart(stream, top, static_cast<std::uint16_t>(col), static_cast<std::uint16_t>(end), decoder,
                       cells) == Flow::Stop) {
            return Flow::Stop;
        }
        col = end + 1;
    }
}

}  // namespace

Flow decodeInCellOrder(std::span<const std::uint8_t> stream, std::size_t bodyStart, std::size_t cellRecords,
                       CellDecoder& decoder, CellSink& cells) {
    std::vector<Place> places = gatherPlaces(stream, bodyStart, cellRecords, decoder, cells);
    std::sort(places.begin(), places.end(), beforeInSheet);
    std::vector<std::size_t> heap;
    const std::span<const Place> all(places);
    for (std::size_t begin = 0; begin < all.size();) {
        std::size_t end = begin + 1;
        while (end < all.size() && all[end].row == all[begin].row) ++end;
        if (decodeRow(stream, all.subspan(begin, end - begin), heap, decoder, cells) == Flow::Stop) return Flow::Stop;
        begin = end;
    }
    decoder.finish();
    return Flow::Continue;
}

}  // namespace sorvanek::xls
