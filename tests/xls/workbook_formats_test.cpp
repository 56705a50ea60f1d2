// Workbooks of the formats other than BIFF, read through the same front
// door, sink and text rules as BIFF.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "allocation_meter.h"
#include "support/cell_transcript.h"
#include "support/fixtures.h"
#include "sorvanek/xls/workbook_reader.h"

namespace sorvanek::xls {
namespace {

using testing::Transcript;
using testing::withSheet;
using testing::withoutSheet;

std::vector<std::uint8_t> fixture(const std::string& name) { return testing::fixtureData(name); }

struct Outcome {
    Transcript transcript;
    std::optional<Error> error;
};

Outcome read(const std::string& name, std::string_view fileName = {}) {
    Outcome out;
    out.error = readWorkbook(fixture(name), out.transcript, fileName.empty() ? std::string_view(name) : fileName);
    return out;
}

// The BIFF fixtures lo-biff8.xls and gnumeric-*.xls come from this source too.
const char* const kLibreOffice =
    "[Formulas] A1:B7\n"
    "A1=number\nB1=5\nA2=string\nB2=foobar\nA3=boolean\nB3=True\nA4=div0\nB4=#DIV/0!\nA5=na\nB5=#N/A\n"
    "A6=empty\nA7=sum\nB7=5.5\n"
    "[Formats] A1:B6\n"
    "A1=date\nB1=2024/2/29\nA2=datetime\nB2=2023/12/31 23:59:59\nA3=percent\nB3=0.25\nA4=chinese\nB4=中文文本\n"
    "A5=decimal\nB5=3.14159\nA6=negative\nB6=-42\n"
    "[Hidden] (hidden) A1:A1\nA1=secret in hidden sheet\n";

// What openpyxl and SheetJS write of one model (make_format_fixtures.py).
const char* const kModel =
    "[Text] A1:B3\n"
    "A1=Hello\nB1=你好，世界\nA2=line one\\nline two\nB2=tab\\there\nA3=a & b < c\nB3=  padded  \n"
    "[Numbers] A1:B3\nA1=42\nB1=-7\nA2=3.14159\nB2=1E+20\nA3=0.3\nB3=123456789012345\n"
    "[Dates] A1:A2\nA1=2024/2/29\nA2=2023/12/31 23:59:59\n"
    "[Flags] A1:B1\nA1=True\nB1=False\n"
    "[Hidden] (hidden) A1:A1\nA1=secret in hidden sheet\n"
    "[Offset] C2:C2\nC2=block start\n";

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST(WorkbookFormats, EveryWriterGivesTheCellsOfItsSource) {
    // openpyxl's sheet Text holds a formula without a cached value (A4: an
    // empty cell, but in the used range) and Flags an error cell.
    const std::string openpyxl =
        replaced(replaced(kModel, "[Text] A1:B3", "[Text] A1:B4"), "[Flags] A1:B1\nA1=True\nB1=False\n",
                 "[Flags] A1:C1\nA1=True\nB1=False\nC1=#N/A\n");
    const struct {
        const char* fixture;
        std::string transcript;
    } cases[] = {
        {"lo-xlsx.xls", kLibreOffice},
        {"lo-ods.xls", kLibreOffice},
        // LibreOffice's SpreadsheetML and SheetJS's OpenDocument do not say
        // that a sheet is hidden.
        {"lo-xml2003.xls", replaced(kLibreOffice, "[Hidden] (hidden)", "[Hidden]")},
        {"openpyxl-basic.xls", openpyxl},
        {"sheetjs-xlsx.xls", kModel},
        {"sheetjs-ods.xls", replaced(kModel, "[Hidden] (hidden)", "[Hidden]")},
        {"sheetjs-xlml.xls", kModel},
        // The binary workbook: inline texts and short cell records, then the
        // same with shared strings.
        {"sheetjs-xlsb.xls", kModel},
        {"sheetjs-xlsb-shared-strings.xls", kModel},
        {"sheetjs-xlsb-very-hidden.xls", replaced(kModel, "[Hidden] (hidden)", "[Hidden] (very hidden)")},
        // Repeated rows and columns counted, the values among them handed on
        // once per place; the trailing million empty rows cost nothing.
        // Parts in UTF-16, either byte order, with a byte order mark or a
        // declaration alone.
        {"lo-xlsx-utf16-parts.xls", kLibreOffice},
        {"lo-ods-utf16-content.xls", kLibreOffice},
        {"lo-xml2003-utf16-declared.xls", replaced(kLibreOffice, "[Hidden] (hidden)", "[Hidden]")},
        // A comment is no part of its cell's value.
        {"sheetjs-xlml-comment.xls", kModel},
        // A CR written as a reference stays one; written as it is, a line
        // ends in LF alone, as XML reads it.
        {"openpyxl-line-ends.xls", "[Lines] A1:A2\nA1=January\u2013June\\r\\n2023\nA2=lone\\rreturn\n"},
        {"openpyxl-line-ends-literal.xls", "[Lines] A1:A2\nA1=January\u2013June\\n2023\nA2=lone\\nreturn\n"},
        // _xHHHH_ is the character, _x005F_ the underscore of a text of that
        // shape.
        {"xlsxwriter-escapes.xls",
         "[Escapes] A1:A5\nA1=_x000D_\nA2=_x005F_\nA3=unit\x1Fseparator\nA4=CR LF\\r\\nas Excel\nA5=plain_x_text\n"},
        {"lo-ods-repeated.xls",
         "[Repeated] A3:D6\nB3=7\nC3=7\nD3=two\\npara  graphs\nB4=7\nC4=7\nD4=two\\npara  graphs\n"
         "A6=13:45:30\nB6=0.25\nC6=False\n[Hidden] (hidden) A1:A1\nA1=secret\n"},
    };
    for (const auto& c : cases) {
        const Outcome got = read(c.fixture);
        EXPECT_FALSE(got.error) << c.fixture << ": " << got.error->message();
        EXPECT_EQ(got.transcript.text, c.transcript) << c.fixture;
        EXPECT_EQ(got.transcript.faults, "") << c.fixture;
    }
}

// Each damaged copy of lo-xlsx.xls loses its broken part only; no DTD is
// read, no entity expanded, nothing fetched.
TEST(WorkbookFormats, HostilePartsCostOnlyThemselves) {
    const struct {
        const char* fixture;
        std::string transcript;
        std::string faults;
    } cases[] = {
        {"lo-xlsx-zip-bomb.xls", withoutSheet(kLibreOffice, "[Formats]"),
         "damaged: sheet 2 (xl/worksheets/sheet2.xml): zip entry \"xl/worksheets/sheet2.xml\" inflates to "},
        {"lo-xlsx-external-entity.xls",
         withSheet(kLibreOffice, "[Formats]", "[Formats] A1:A1\nA1=before &xxe;&remote; after\n"), ""},
        {"lo-xlsx-billion-laughs.xls", withSheet(kLibreOffice, "[Formats]", "[Formats] A1:A1\nA1=&lol9;\n"), ""},
        {"lo-xlsx-endless-nesting.xls", withSheet(kLibreOffice, "[Formats]", "[Formats] A1:A1\nA1=deep\n"),
         "damaged: sheet 2 (xl/worksheets/sheet2.xml): elements nested deeper than 256"},
        {"lo-xlsx-duplicate-part.xls", kLibreOffice,
         "damaged: zip entry \"xl/worksheets/sheet2.xml\": stored more than once, the first is read\n"},
        {"lo-xlsx-lying-size.xls", kLibreOffice, ""},
        {"lo-xlsx-past-the-grid.xls", withSheet(kLibreOffice, "[Formats]", "[Formats] A1:A1\nA1=inside\n"),
         "partly read: sheet 2 (xl/worksheets/sheet2.xml): cells past row 1,048,576 or column XFD left out\n"},
    };
    for (const auto& c : cases) {
        const Outcome got = read(c.fixture);
        EXPECT_FALSE(got.error) << c.fixture << ": " << got.error->message();
        EXPECT_EQ(got.transcript.text, c.transcript) << c.fixture;
        EXPECT_EQ(got.transcript.faults.substr(0, c.faults.size()), c.faults) << c.fixture;
        if (c.faults.empty()) {
            EXPECT_EQ(got.transcript.faults, "") << c.fixture;
        }
    }
    // A stated size is no measure of what to set aside: the 9 MB that sheet
    // 2 claims are never allocated.
    if (testing::allocationMeterAvailable()) {
        const std::vector<std::uint8_t> lying = fixture("lo-xlsx-lying-size.xls");
        Transcript transcript;
        const testing::AllocationMeter meter;
        EXPECT_FALSE(readWorkbook(lying, transcript, "lying.xls"));
        EXPECT_LT(meter.peakBytes(), std::size_t{3} << 20);
    }
}

// A long text repeated over the grid: copies are handed on within an
// allowance for the whole workbook, in proportion to what the file holds;
// past it each repeated cell once, and the sheet named as partly read. The
// table after it is read whole.
TEST(WorkbookFormats, RepeatsStayWithinTheWorkbooksAllowance) {
    const Outcome got = read("lo-ods-repeated-long-text.xls");
    ASSERT_FALSE(got.error) << got.error->message();
    const std::string& text = got.transcript.text;
    const std::size_t cells = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    EXPECT_GT(cells, 100u);
    EXPECT_LT(cells, 2000u) << "of a million copies";
    EXPECT_TRUE(text.ends_with("[After] A1:A1\nA1=after\n[Hidden] (hidden) A1:A1\nA1=secret\n"));
    EXPECT_EQ(got.transcript.faults, "partly read: sheet 1: repeated cells past the reader's allowance handed on once\n");
}

// Each damaged copy of sheetjs-xlsb.xls loses what is broken only: a cell
// record too short for its type, the records from a cut on.
TEST(WorkbookFormats, BrokenBinaryRecordsCostOnlyThemselves) {
    const struct {
        const char* fixture;
        std::string transcript;
        std::string faults;
    } cases[] = {
        {"sheetjs-xlsb-short-cell.xls", replaced(kModel, "B1=你好，世界\n", ""),
         "damaged: sheet 1 (xl/worksheets/sheet1.bin): 1 cell record too short for its type, the first at byte 118\n"},
        {"sheetjs-xlsb-cut-record.xls",
         withSheet(kModel, "[Numbers]", "[Numbers] A1:B2\nA1=42\nB1=-7\nA2=3.14159\nB2=1E+20\n"),
         "damaged: sheet 2 (xl/worksheets/sheet2.bin): the record at byte 204 runs past the end of the part\n"},
    };
    for (const auto& c : cases) {
        const Outcome got = read(c.fixture);
        EXPECT_FALSE(got.error) << c.fixture << ": " << got.error->message();
        EXPECT_EQ(got.transcript.text, c.transcript) << c.fixture;
        EXPECT_EQ(got.transcript.faults, c.faults) << c.fixture;
    }
}

// Cut at two thirds: the central directory and the shared strings are gone;
// the worksheet parts before the cut are found by their local headers.
TEST(WorkbookFormats, TruncatedZipGivesThePartsBeforeTheCut) {
    const Outcome got = read("lo-xlsx-truncated.xls");
    ASSERT_FALSE(got.error) << got.error->message();
    EXPECT_EQ(got.transcript.text,
              "[Formulas] A1:B7\nB1=5\nB2=foobar\nB3=True\nB4=#DIV/0!\nB5=#N/A\nB7=5.5\n"
              "[Formats] A1:B6\nB1=2024/2/29\nB2=2023/12/31 23:59:59\nB3=0.25\nB5=3.14159\nB6=-42\n"
              "[Hidden] (hidden) A1:A1\n");
    EXPECT_EQ(got.transcript.faults,
              "damaged: the zip directory is missing: parts found by their local headers\n"
              "damaged: xl/sharedStrings.xml: the part is missing\n");
}

// The pages as LibreOffice, gnumeric and SheetJS save them: one worksheet
// named after the file, the sheets' headings and tables one below the other.
TEST(WorkbookFormats, WebPagesGiveWhatABrowserShows) {
    const struct {
        const char* fixture;
        std::string transcript;
    } cases[] = {
        {"lo-html.xls",
         "[lo-html] A1:B18\nA1=Overview\nA2=Formulas\nA3=Formats\nA4=Sheet 1: Formulas\nA5=number\nB5=5\n"
         "A6=string\nB6=foobar\nA7=boolean\nB7=TRUE\nA8=div0\nB8=#DIV/0!\nA9=na\nB9=#N/A\nA10=empty\nA11=sum\n"
         "B11=5.5\nA12=Sheet 2: Formats\nA13=date\nB13=2024-02-29\nA14=datetime\nB14=2023-12-31 23:59:59\n"
         "A15=percent\nB15=25%\nA16=chinese\nB16=中文文本\nA17=decimal\nB17=3.14159\nA18=negative\nB18=-42\n"},
        {"gnumeric-html.xls",
         "[gnumeric-html] A1:B17\nA1=Formulas\nA2=number\nB2=5\nA3=string\nB3=foobar\nA4=boolean\nB4=TRUE\n"
         "A5=div0\nB5=#DIV/0!\nA6=na\nB6=#N/A\nA7=empty\nA8=sum\nB8=5.5\nA9=Formats\nA10=date\nB10=2024-02-29\n"
         "A11=datetime\nB11=2023-12-31 23:59:59\nA12=percent\nB12=25%\nA13=chinese\nB13=中文文本\nA14=decimal\n"
         "B14=3.14159\nA15=negative\nB15=\u221242\nA16=Hidden\nA17=secret in hidden sheet\n"},
        {"sheetjs-html.xls",
         "[sheetjs-html] A1:B3\nA1=Hello\nB1=你好，世界\nA2=line one\\nline two\nB2=tab here\nA3=a & b < c\n"
         "B3=padded\n"},
        // A single file web page: a worksheet for each sheet part, named as
        // the workbook part lists them, quoted-printable and base64 in GBK.
        {"mhtml-two-sheets.xls",
         "[Summary] A1:B3\nA1=Region\nB1=Total\nA2=North & East\nB2=1234.5\nA3=long line long line long line "
         "long line long line long line long line long line long line long line long line long line\n"
         "[明细] A1:B1\nA1=客户\nB1=北京华联商厦有限公司\n"},
    };
    for (const auto& c : cases) {
        const Outcome got = read(c.fixture, std::string(c.fixture));
        EXPECT_FALSE(got.error) << c.fixture << ": " << got.error->message();
        EXPECT_EQ(got.transcript.text, c.transcript) << c.fixture;
    }

    // A part is read once, whatever number of sheets name it.
    const Outcome sharing = read("mhtml-sheets-sharing-a-part.xls");
    EXPECT_EQ(sharing.transcript.text, cases[3].transcript);
    EXPECT_EQ(sharing.transcript.faults,
              "damaged: sheet 2: its part Book1_files/sheet001.htm is that of sheet 1, read once\n");
}

std::string page(std::string_view html) {
    Transcript transcript;
    const std::string bytes = "<html><body>" + std::string(html) + "</body></html>";
    const auto error = readWorkbook({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, transcript,
                                    "page.htm");
    EXPECT_FALSE(error) << html;
    const std::size_t header = transcript.text.find('\n');
    return transcript.text.substr(header + 1);
}

TEST(WorkbookFormats, TablesTakeTheirPlacesOnTheGrid) {
    const struct {
        std::string_view html;
        std::string cells;
    } cases[] = {
        // A cell spanning rows and columns leaves the cells it covers empty.
        {"<table><tr><td rowspan=2 colspan=2>big</td><td>c1</td></tr><tr><td>c2</td></tr>"
         "<tr><td>a3</td><td>b3</td><td>c3</td></tr></table>",
         "A1=big\nC1=c1\nC2=c2\nA3=a3\nB3=b3\nC3=c3\n"},
        // Text outside the tables is a row of its own; tables follow each other.
        {"<h1>Title</h1>intro<br>more<table><tr><th>h</th></tr></table>between<table><tr><td>x</td></tr></table>",
         "A1=Title\nA2=intro\nA3=more\nA4=h\nA5=between\nA6=x\n"},
        // As a browser shows it: white space collapsed, <br> a line break,
        // references decoded, script, style and comments gone.
        {"<table><tr><td>  two \n  words <br/> next&nbsp;&nbsp;line &amp; &#x4E2D;&#25991; &copy</td>"
         "<td><script>var x = '<td>no</td>';</script><style>td{}</style><!-- <td>gone</td> -->kept</td></tr></table>",
         "A1=two words\\nnext  line & 中文 ©\nB1=kept\n"},
        // A table inside a cell gives its cells places of their own, below
        // the text before it and above the text after it; its row and
        // column grow to hold them, as LibreOffice lays it out. Cells
        // without <tr> or end tags still take their places.
        {"<table><td>a<td><table><tr><td>in1<td>in2<tr><td>in3</table></td><td>c</table>",
         "A1=a\nB1=in1\nC1=in2\nD1=c\nB2=in3\n"},
        {"<table><tr><td>a</td><td>head<table><tr><td>in1</td><td>in2</td></tr><tr><td>in3</td><td>in4</td></tr>"
         "</table>foot</td><td>c</td></tr><tr><td>r2a</td><td>r2b</td><td>r2c</td></tr></table>after",
         "A1=a\nB1=head\nD1=c\nB2=in1\nC2=in2\nB3=in3\nC3=in4\nB4=foot\nA5=r2a\nB5=r2b\nD5=r2c\nA6=after\n"},
        // A cell spanning two columns that hold a wider block widens the
        // last of them; a row span past the table's end stops there.
        {"<table><tr><td colspan=2><table><tr><td>1<td>2<td>3</table><td rowspan=9>r</tr><tr><td>x<td>y<td>z"
         "</table>next",
         "A1=1\nB1=2\nC1=3\nD1=r\nA2=x\nB2=y\nE2=z\nA3=next\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(page(c.html), c.cells) << c.html;
}

TEST(WorkbookFormats, TextFilesSplitAtTabsOrAsCsv) {
    const auto cells = [](std::string_view text) {
        Transcript transcript;
        const auto error = readWorkbook({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, transcript,
                                        "export.csv.xls");
        EXPECT_FALSE(error) << text;
        return transcript.text;
    };
    EXPECT_EQ(cells("name\tvalue\r\nx, y\t\"1\"\"2\"\r\n\r\nlast"),
              "[export.csv] A1:B4\nA1=name\nB1=value\nA2=x, y\nB2=1\"2\nA4=last\n");
    EXPECT_EQ(cells("a,\"b,\nc\",d\n,,e\n"), "[export.csv] A1:C2\nA1=a\nB1=b,\\nc\nC1=d\nC2=e\n");
    EXPECT_EQ(cells("just one line"), "[export.csv] A1:A1\nA1=just one line\n");
    // The separator comes from the first lines' layout, not from the first
    // tab anywhere; a first line "sep=X" names it and is no row.
    const struct {
        std::string_view text;
        std::string cells;
    } layouts[] = {
        {"a,b\n1,2\nx\ty,3\n", "[export.csv] A1:B3\nA1=a\nB1=b\nA2=1\nB2=2\nA3=x\\ty\nB3=3\n"},
        {"a,b\tc,d\n1,2,3\n4,5,6\n", "[export.csv] A1:C3\nA1=a\nB1=b\\tc\nC1=d\nA2=1\nB2=2\nC2=3\nA3=4\nB3=5\nC3=6\n"},
        {"a\tb,c\n1\t2\n", "[export.csv] A1:B2\nA1=a\nB1=b,c\nA2=1\nB2=2\n"},
        {"\"x\ty\",b\n1,2\n", "[export.csv] A1:B2\nA1=x\\ty\nB1=b\nA2=1\nB2=2\n"},
        {"title\nname\tvalue\n", "[export.csv] A1:B2\nA1=title\nA2=name\nB2=value\n"},
        {"sep=;\r\na;b,c\n1;2\n", "[export.csv] A1:B2\nA1=a\nB1=b,c\nA2=1\nB2=2\n"},
        {"sep=|\nx|\"y|z\"\n", "[export.csv] A1:B1\nA1=x\nB1=y|z\n"},
        {"sep=;", "[export.csv] empty\n"},
        {"sep=;;\na;b\n", "[export.csv] A1:A2\nA1=sep=;;\nA2=a;b\n"},
    };
    for (const auto& c : layouts) EXPECT_EQ(cells(c.text), c.cells) << c.text;
    const Outcome tabInField = read("csv-tab-in-field.xls", "export.xls");
    EXPECT_EQ(tabInField.transcript.text,
              "[export] A1:C3\nA1=name\nB1=city\nC1=amount\nA2=Vendramin\nB2=Padova\nC2=12.5\nA3=tab\\there\n"
              "B3=Roma, centro\nC3=7\n");
    const Outcome sepLine = read("csv-sep-line.xls", "export.xls");
    EXPECT_EQ(sepLine.transcript.text, tabInField.transcript.text);
    EXPECT_EQ(cells(std::string_view("\xFF\xFEt\0a\0b\0\t\0x\0", 12)), "[export.csv] A1:B1\nA1=tab\nB1=x\n");

    const Outcome lo = read("lo-text.xls", "lo-text.xls");
    EXPECT_EQ(lo.transcript.text,
              "[lo-text] A1:B7\nA1=number\nB1=5\nA2=string\nB2=foobar\nA3=boolean\nB3=TRUE\nA4=div0\nB4=#DIV/0!\n"
              "A5=na\nB5=#N/A\nA6=empty\nA7=sum\nB7=5.5\n");
    const Outcome gnumeric = read("gnumeric-csv.xls", "gnumeric-csv.xls");
    EXPECT_EQ(gnumeric.transcript.text, replaced(lo.transcript.text, "[lo-text]", "[gnumeric-csv]"));
}

// The grid ends at row 1,048,576, and so does the reading of a longer text,
// which says that it left rows out; cells past column XFD likewise.
TEST(WorkbookFormats, TextPastTheGridIsLeftOutAndNamed) {
    const struct {
        std::string text;
        std::string tail;
        std::string faults;
    } cases[] = {
        {"top" + std::string((std::size_t{1} << 20) - 1, '\n') + "last\n", "A1048576=last\n", ""},
        {"top" + std::string((std::size_t{1} << 20) - 1, '\n') + "last\nbeyond\n" + std::string(1000, '\n') + "more\n",
         "A1048576=last\n", "partly read: sheet 1: cells past row 1,048,576 or column XFD left out\n"},
        {"a" + std::string(16383, '\t') + "xfd\tpast\n", "XFD1=xfd\n",
         "partly read: sheet 1: cells past row 1,048,576 or column XFD left out\n"},
    };
    for (const auto& c : cases) {
        Transcript transcript;
        const auto error = readWorkbook({reinterpret_cast<const std::uint8_t*>(c.text.data()), c.text.size()},
                                        transcript, "long.xls");
        EXPECT_FALSE(error);
        EXPECT_TRUE(transcript.text.ends_with(c.tail)) << transcript.text.substr(0, 200);
        EXPECT_EQ(transcript.faults, c.faults);
    }
}

// A web export in GBK or Big5 that says so, or in UTF-8 that does not: read
// alike in both builds. (Undeclared legacy pages are guessed by the
// platform; see charset_detection_posix_test.cpp.)
TEST(WorkbookFormats, DeclaredCharsetsAndUndeclaredUtf8) {
    for (const char* name : {"export-gbk-declared.xls", "export-big5-declared.xls", "export-utf8-undeclared.xls"}) {
        const Outcome got = read(name, "export.xls");
        EXPECT_FALSE(got.error) << name;
        const bool big5 = std::string_view(name).find("big5") != std::string_view::npos;
        EXPECT_NE(got.transcript.text.find(big5 ? "A3=北京華聯商廈有限公司\n" : "A3=北京华联商厦有限公司\n"),
                  std::string::npos)
            << name << ": " << got.transcript.text;
        EXPECT_NE(got.transcript.text.find(big5 ? "A7=共 4 條記錄\n" : "A7=共 4 条记录\n"), std::string::npos)
            << name << ": " << got.transcript.text;
    }
}

// SpreadsheetML as the spreadsheet application writes it by hand-off from
// web applications: index gaps, merged cells, formatted Data, visibility
// given after the cells.
TEST(WorkbookFormats, SpreadsheetMlIndexGapsAndVisibility) {
    const std::string_view document =
        "<?xml version=\"1.0\"?>\n<?mso-application progid=\"Excel.Sheet\"?>\n"
        "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
        "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\" xmlns:html=\"http://www.w3.org/TR/REC-html40\">"
        "<Worksheet ss:Name=\"Gaps\"><Table>"
        "<Row><Cell ss:MergeAcross=\"1\"><Data ss:Type=\"String\">wide</Data></Cell><Cell><Data "
        "ss:Type=\"Number\">3</Data></Cell></Row>"
        "<Row ss:Index=\"4\"><Cell ss:Index=\"2\"><ss:Data ss:Type=\"String\"><html:B>bold</html:B> "
        "text</ss:Data></Cell><Cell><Data ss:Type=\"DateTime\">2024-02-29T12:00:00.000</Data></Cell>"
        "<Cell><Data ss:Type=\"Boolean\">1</Data></Cell><Cell><Data ss:Type=\"Error\">#REF!</Data></Cell></Row>"
        "<Row><Cell ss:StyleID=\"s1\"/></Row>"
        "</Table><WorksheetOptions xmlns=\"urn:schemas-microsoft-com:office:excel\"><Visible>SheetHidden</Visible>"
        "</WorksheetOptions></Worksheet>"
        "<Worksheet ss:Name=\"Second\"><Table><Row><Cell><Data ss:Type=\"String\">two</Data></Cell>"
        "<Cell ss:Index=\"16385\"><Data ss:Type=\"String\">right of XFD</Data></Cell></Row>"
        "<Row ss:Index=\"1048577\"><Cell><Data ss:Type=\"Number\">1</Data></Cell></Row></Table>"
        "</Worksheet></Workbook>";
    Transcript transcript;
    EXPECT_FALSE(readWorkbook({reinterpret_cast<const std::uint8_t*>(document.data()), document.size()}, transcript));
    EXPECT_EQ(transcript.text,
              "[Gaps] (hidden) A1:E5\nA1=wide\nC1=3\nB4=bold text\nC4=2024/2/29 12:00:00\nD4=True\nE4=#REF!\n"
              "[Second] A1:A1\nA1=two\n");
    EXPECT_EQ(transcript.faults, "partly read: sheet 2: cells past row 1,048,576 or column XFD left out\n");
}

TEST(WorkbookFormats, PasswordProtectedPackagesAreEncrypted) {
    const Outcome got = read("lo-ods-encrypted.xls");
    ASSERT_TRUE(got.error);
    EXPECT_EQ(got.error->kind, ErrorKind::Encrypted) << got.error->message();
    EXPECT_EQ(got.transcript.text, "");
}

TEST(WorkbookFormats, ForeignContentIsNoWorkbook) {
    for (const char* name : {"not-a-workbook-zip.xls", "empty.xls"}) {
        const Outcome got = read(name);
        ASSERT_TRUE(got.error) << name;
        EXPECT_EQ(got.error->kind, ErrorKind::NotWorkbook) << name << ": " << got.error->message();
    }
}

// Stop at the first cell of the second sheet: nothing more is reported.
TEST(WorkbookFormats, StopEndsTheReadAtOnce) {
    class StopAtSecondSheet final : public CellSink {
    public:
        Flow beginSheet(const SheetInfo& sheet, const UsedRange&) override {
            sheet_ = sheet.index;
            return Flow::Continue;
        }
        Flow cell(const Cell&) override {
            ++cells;
            return sheet_ == 1 ? Flow::Stop : Flow::Continue;
        }
        Flow endSheet(const SheetInfo&) override {
            ++ends;
            return Flow::Continue;
        }
        int cells = 0;
        int ends = 0;

    private:
        std::uint32_t sheet_ = 0;
    };
    for (const char* name : {"lo-xlsx.xls", "lo-ods.xls", "lo-xml2003.xls"}) {
        StopAtSecondSheet sink;
        EXPECT_FALSE(readWorkbook(fixture(name), sink, name)) << name;
        EXPECT_EQ(sink.cells, 14) << name;  // 13 cells of Formulas, the first of Formats
        EXPECT_EQ(sink.ends, 1) << name;
    }
}

}  // namespace
}  // namespace sorvanek::xls
