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
- ampersands-FORMAT-KB.xls: one cell of Office Open XML, OpenDocument or
  SpreadsheetML 2003 whose text is nothing but '&' (no ';' anywhere), and
  an attribute of the same.

The same arguments write the same bytes.
"""
import io
import os
import sys
import zipfile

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


def zipped(parts):
    """Stored, not deflated: a run of one character would inflate beyond the
    allowance that a file's size gives it."""
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_STORED) as z:
        for name, data in parts:
            z.writestr(zipfile.ZipInfo(name, date_time=(2024, 1, 1, 0, 0, 0)), data)
    return buffer.getvalue()


def ampersands(kind, size):
    run = "&" * (size // 2)
    if kind == "xlsx":
        main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
        relationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
        return zipped([
            ("xl/workbook.xml", f'<workbook xmlns="{main}" xmlns:r="{relationships}"><sheets>'
                                f'<sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>'),
            ("xl/_rels/workbook.xml.rels",
             '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
             f'<Relationship Id="rId1" Type="{relationships}/worksheet" Target="worksheets/sheet1.xml"/>'
             '</Relationships>'),
            ("xl/worksheets/sheet1.xml", f'<worksheet xmlns="{main}"><sheetData><row r="1" x="{run}">'
                                         f'<c r="A1" t="inlineStr"><is><t>{run}</t></is></c></row></sheetData>'
                                         '</worksheet>'),
        ])
    if kind == "ods":
        return zipped([
            ("mimetype", "application/vnd.oasis.opendocument.spreadsheet"),
            ("content.xml", '<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"'
                            ' xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"'
                            ' xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"><office:body>'
                            f'<office:spreadsheet><table:table table:name="S"><table:table-row x="{run}">'
                            f'<table:table-cell office:value-type="string"><text:p>{run}</text:p>'
                            '</table:table-cell></table:table-row></table:table></office:spreadsheet></office:body>'
                            '</office:document-content>'),
        ])
    return ('<?xml version="1.0"?><Workbook xmlns="urn:schemas-microsoft-com:office:spreadsheet" '
            'xmlns:ss="urn:schemas-microsoft-com:office:spreadsheet"><Worksheet ss:Name="S"><Table>'
            f'<Row x="{run}"><Cell><Data ss:Type="String">{run}</Data></Cell></Row></Table></Worksheet>'
            '</Workbook>').encode("ascii")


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
    for kind in ("xlsx", "ods", "xml2003"):
        for kb in (256, 512, 1024):
            files[f"ampersands-{kind}-{kb}KB.xls"] = lambda kind=kind, kb=kb: ampersands(kind, kb * 1024)
    for name, make in files.items():
        path = os.path.join(out, name)
        if not os.path.exists(path):
            with open(path, "wb") as f:
                f.write(make())


if __name__ == "__main__":
    main()
