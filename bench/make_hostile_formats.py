#!/usr/bin/python3
"""Writes the hostile workbooks of the formats other than BIFF for
bench/hostile_compare.sh (Python's zipfile writes the archives):

    make_hostile_formats.py OUT

- styles-Nk.xls: xlsx whose styles part holds N thousand custom number
  formats and as many cell formats;
- sheets-Nk.xls: xlsx of N thousand sheets, each a part of its own with its
  relationship;
- shared-reverse-N.xls: xlsx of one sheet of N cells stored from the last row
  to the first, each naming one shared string of 1 MiB (searched, not
  listed: listing its cells writes N MiB);
- ods-repeat-KB.xls: OpenDocument, one text of that many KB in a cell
  repeated a million times (a thousand columns of a thousand rows);
  ods-tables-N.xls: N tables, each of one short text repeated so;
- mhtml-one-part-N.xls: a single file web page listing N sheets that all
  name one 1 MB part; mhtml-open-tags-N.xls: N listed sheets without a name
  or a source, then 5 MB of "<";
- lying-size.xls: xlsx whose four-cell sheet claims to inflate to 1 GiB,
  beside 11 MB of stored random bytes that make the allowance that large;
- text-line-MB.xls: text of one line of that many MB;
- pool-N/: a directory of N xlsx files, each a sheet of 200 MB of XML
  (about 2.8 MB in the file), for a search with all workers against one.

The same arguments write the same bytes.
"""
import io
import os
import random
import shutil
import sys
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "fixtures"))
from zip_parts import with_stated_size  # noqa: E402

MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
RELS = "http://schemas.openxmlformats.org/package/2006/relationships"
OFFICE = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"


def put(z, name, data, compress_type=zipfile.ZIP_DEFLATED):
    # A fixed time, so that the same arguments write the same bytes.
    z.writestr(zipfile.ZipInfo(name, (2024, 1, 1, 0, 0, 0)), data, compress_type=compress_type)


def xlsx(sheets, styles=None, shared=None, extra_stored=None):
    """sheets: list of sheet XML bodies (inside <sheetData>)."""
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as z:
        put(z, "_rels/.rels", f'<Relationships xmlns="{RELS}"><Relationship Id="rId1" '
                   f'Type="{OFFICE}/officeDocument" Target="xl/workbook.xml"/></Relationships>')
        listing = "".join(f'<sheet name="S{i + 1}" sheetId="{i + 1}" r:id="rId{i + 1}"/>' for i in range(len(sheets)))
        put(z, "xl/workbook.xml", f'<workbook xmlns="{MAIN}" xmlns:r="{OFFICE}"><sheets>{listing}</sheets></workbook>')
        rels = "".join(f'<Relationship Id="rId{i + 1}" Type="{OFFICE}/worksheet" Target="worksheets/sheet{i + 1}.xml"/>'
                       for i in range(len(sheets)))
        n = len(sheets)
        if styles is not None:
            rels += f'<Relationship Id="rId{n + 1}" Type="{OFFICE}/styles" Target="styles.xml"/>'
            put(z, "xl/styles.xml", styles)
        if shared is not None:
            rels += f'<Relationship Id="rId{n + 2}" Type="{OFFICE}/sharedStrings" Target="sharedStrings.xml"/>'
            put(z, "xl/sharedStrings.xml", shared)
        put(z, "xl/_rels/workbook.xml.rels", f'<Relationships xmlns="{RELS}">{rels}</Relationships>')
        for i, body in enumerate(sheets):
            put(z, f"xl/worksheets/sheet{i + 1}.xml", f'<worksheet xmlns="{MAIN}"><sheetData>{body}</sheetData></worksheet>')
        for name, data in (extra_stored or {}).items():
            put(z, name, data, compress_type=zipfile.ZIP_STORED)
    return buffer.getvalue()


FOUR_CELLS = ('<row r="1"><c r="A1" t="inlineStr"><is><t>one</t></is></c><c r="B1"><v>2</v></c></row>'
              '<row r="2"><c r="A2" t="inlineStr"><is><t>three</t></is></c><c r="B2"><v>4</v></c></row>')


def styles(count):
    formats = "".join(f'<numFmt numFmtId="{164 + i}" formatCode="0.{i % 10}"/>' for i in range(count))
    xfs = "".join(f'<xf numFmtId="{164 + count - 1 - i}"/>' for i in range(count))
    return xlsx([FOUR_CELLS], styles=f'<styleSheet xmlns="{MAIN}"><numFmts>{formats}</numFmts>'
                f'<cellXfs>{xfs}</cellXfs></styleSheet>')


def many_sheets(count):
    return xlsx(['<row r="1"><c r="A1"><v>1</v></c></row>'] * count)


def shared_reverse(cells):
    body = "".join(f'<row r="{r}"><c r="A{r}" t="s"><v>0</v></c></row>' for r in range(cells, 0, -1))
    return xlsx([body], shared=f'<sst xmlns="{MAIN}"><si><t>{"s" * (1 << 20)}</t></si></sst>')


def ods(tables):
    content = ('<?xml version="1.0" encoding="UTF-8"?><office:document-content '
               'xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
               'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
               'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.2">'
               '<office:body><office:spreadsheet>' + tables + '</office:spreadsheet></office:body></office:document-content>')
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as z:
        put(z, "mimetype", "application/vnd.oasis.opendocument.spreadsheet", compress_type=zipfile.ZIP_STORED)
        put(z, "content.xml", content)
    return buffer.getvalue()


def repeated_table(name, text, rows, columns):
    return (f'<table:table table:name="{name}"><table:table-row table:number-rows-repeated="{rows}">'
            f'<table:table-cell office:value-type="string" table:number-columns-repeated="{columns}">'
            f'<text:p>{text}</text:p></table:table-cell></table:table-row></table:table>')


def ods_repeat(kb):
    # Letters drawn at random, so that the archive is large enough for the
    # allowance of inflating to hold the text.
    rng = random.Random(kb)
    text = "".join(rng.choice("abcdefghijklmnopqrstuvwxyz") for _ in range(kb * 1000))
    return ods(repeated_table("T", text, 1000, 1000))


def ods_tables(count):
    return ods("".join(repeated_table(f"T{i}", "repeat", 1000, 1000) for i in range(count)))


def mhtml(listing, parts):
    boundary = "----=_NextPart_bench"
    main = ('<html xmlns:x="urn:schemas-microsoft-com:office:excel"><head><!--[if gte mso 9]><xml>'
            f'<x:ExcelWorkbook><x:ExcelWorksheets>{listing}</x:ExcelWorksheets></x:ExcelWorkbook></xml><![endif]-->'
            '</head></html>')
    out = ["MIME-Version: 1.0", f'Content-Type: multipart/related; boundary="{boundary}"', ""]
    for location, html in [("Book1.htm", main)] + parts:
        out += [f"--{boundary}", f"Content-Location: file:///C:/Book1_files/{location}",
                "Content-Transfer-Encoding: 8bit", 'Content-Type: text/html; charset="utf-8"', "", html, ""]
    out.append(f"--{boundary}--")
    return "\r\n".join(out).encode("utf-8")


def mhtml_one_part(sheets):
    listing = "".join(f'<x:ExcelWorksheet><x:Name>S{i}</x:Name><x:WorksheetSource HRef="Book1_files/sheet.htm"/>'
                      '</x:ExcelWorksheet>' for i in range(sheets))
    rows = "".join(f"<tr><td>row {r}</td><td>{r * 7}</td></tr>" for r in range(40000))
    return mhtml(listing, [("sheet.htm", f"<html><body><table>{rows}</table></body></html>")])


def mhtml_open_tags(sheets):
    listing = "<x:ExcelWorksheet></x:ExcelWorksheet>" * sheets
    return mhtml(listing + "<" * 5_000_000, [])


def lying_size():
    padding = random.Random(25).randbytes(11_000_000)
    return with_stated_size(xlsx([FOUR_CELLS], extra_stored={"xl/media/padding.bin": padding}),
                            "xl/worksheets/sheet1.xml", (1 << 30) - 4096)


def text_line(mb):
    return ("vendramin " * (mb * 100_000)).encode("ascii") + b"\n"


def pool_file():
    # Rows alike but for a number, which deflate to about a seventieth.
    row = '<row><c><v>{}</v></c><c t="inlineStr"><is><t>item</t></is></c></row>'
    rows = "".join(row.format(r % 100) for r in range(200_000_000 // len(row.format(10))))
    return xlsx([rows])


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    files = {
        "styles-100k.xls": lambda: styles(100_000),
        "sheets-25k.xls": lambda: many_sheets(25_000),
        "sheets-50k.xls": lambda: many_sheets(50_000),
        "shared-reverse-2000.xls": lambda: shared_reverse(2000),
        "shared-reverse-8000.xls": lambda: shared_reverse(8000),
        "ods-repeat-10KB.xls": lambda: ods_repeat(10),
        "ods-repeat-100KB.xls": lambda: ods_repeat(100),
        "ods-tables-1000.xls": lambda: ods_tables(1000),
        "mhtml-one-part-1000.xls": lambda: mhtml_one_part(1000),
        "mhtml-one-part-10000.xls": lambda: mhtml_one_part(10000),
        "mhtml-open-tags-10000.xls": lambda: mhtml_open_tags(10000),
        "lying-size.xls": lying_size,
        "text-line-100MB.xls": lambda: text_line(100),
        "text-line-400MB.xls": lambda: text_line(400),
    }
    for name, make in files.items():
        path = os.path.join(out, name)
        if not os.path.exists(path):
            with open(path + ".part", "wb") as f:
                f.write(make())
            os.replace(path + ".part", path)
    pool = os.path.join(out, "pool-8")
    if not os.path.isdir(pool):
        os.makedirs(pool + ".part", exist_ok=True)
        first = os.path.join(pool + ".part", "book1.xls")
        with open(first, "wb") as f:
            f.write(pool_file())
        for n in range(2, 9):
            shutil.copyfile(first, os.path.join(pool + ".part", f"book{n}.xls"))
        os.replace(pool + ".part", pool)


if __name__ == "__main__":
    main()
