#!/usr/bin/python3
"""Writes the hostile workbooks of bench/hostile_compare.sh, each at several sizes,
with the small BIFF writer of the test fixtures:

    make_hostile_files.py OUT

- out-of-order-MB.xls: sheets of 50,000 rows stored from the last row to the
  first, each row one MULRK record of 40 numbers (250 bytes);
- empty-continue-MB.xls: a shared-string table of one string followed by a run
  of empty CONTINUE records, and one sheet of one cell;
- far-corner-Nsheets.xls: N sheets, each with a cell at A1 and one at row
  65,536, column 65,536 (an almost empty used range of 4,295 million cells);
- no-eof-descending-MB.xls: sheets of 20 text cells without their EOF
  records, which the globals list from the last in the stream to the first.

The same arguments write the same bytes.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "fixtures"))
import biff_writer as biff  # noqa: E402

MB = 1_000_000
ROWS_PER_SHEET = 50_000
MULRK_VALUES = 40


def out_of_order(size):
    rows = max(1, size // (4 + 4 + 6 * MULRK_VALUES + 2))
    sheets, done = [], 0
    while done < rows:
        count = min(ROWS_PER_SHEET, rows - done)
        cells = b"".join(biff.mulrk(row, 0, [row + i for i in range(MULRK_VALUES)]) for row in reversed(range(count)))
        sheets.append(biff.Sheet(f"Sheet{len(sheets) + 1}", cells))
        done += count
    return biff.workbook(sheets)


def empty_continue(size):
    sst = biff.record(biff.SST, b"\x01\x00\x00\x00\x01\x00\x00\x00" + biff.unicode_string("hello"))
    run = biff.record(biff.CONTINUE) * (size // 4)
    sheet = biff.Sheet("Sheet1", biff.record(biff.LABELSST, b"\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"))
    return biff.workbook([sheet], globals_tail=sst + run)


def far_corner(sheets):
    return biff.workbook([biff.Sheet(f"Sheet{n + 1}", biff.label(0, 0, "first") + biff.label(65535, 65535, "last"))
                          for n in range(sheets)])


def no_eof_descending(size):
    cells = b"".join(biff.label(row, 0, f"cell {row:04d}") for row in range(20))
    per_sheet = len(biff.Sheet("Sheet00000", cells, eof=False).substream()) + 4 + 18
    count = max(2, size // per_sheet)
    sheets = [biff.Sheet(f"Sheet{n:05d}", cells, eof=False) for n in range(count)]
    return biff.workbook(sheets, listing=list(reversed(range(count))))


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    files = {}
    for mb in (1, 4, 16, 48):
        files[f"out-of-order-{mb}MB.xls"] = lambda mb=mb: out_of_order(mb * MB)
    for mb in (10, 40):
        files[f"empty-continue-{mb}MB.xls"] = lambda mb=mb: empty_continue(mb * MB)
    for sheets in (1, 3):
        files[f"far-corner-{sheets}sheets.xls"] = lambda sheets=sheets: far_corner(sheets)
    for kb in (350, 700, 1400, 2800):
        files[f"no-eof-descending-{kb}KB.xls"] = lambda kb=kb: no_eof_descending(kb * 1000)
    for name, make in files.items():
        path = os.path.join(out, name)
        if not os.path.exists(path):
            with open(path, "wb") as f:
                f.write(make())


if __name__ == "__main__":
    main()
