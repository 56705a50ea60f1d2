/*
 * Runs readWorkbook over stored workbooks and compares the outcome, turned into text, with what
 * each should give. A Transcript serves as the sink: its text gathers sheets and cells, its faults
 * the damage the read could get past. The optional Error that readWorkbook returns is separate and
 * means that the workbook as a whole gave nothing to examine. Intact files come first, then damage
 * that costs a part, then files that end in an Error. The last two tests bring small sinks of
 * their own, which steer the read by the Flow they return.
 */
#include "sorvanek/xls/workbook_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/cell_transcript.h"
#include "support/fixtures.h"

namespace sorvanek::xls {
namespace {

using testing::Transcript;
using testing::withoutSheet;

std::vector<std::uint8_t> fixture(const std::string& name) { return testing::fixtureData(name); }

// For files that must be read without an Error; damage may still show up in the transcript's
// faults, which the caller has to compare. EXPECT rather than ASSERT, because a fatal assertion
// cannot be used in a function that returns a value, so after a failure the caller still gets
// whatever was gathered.
Transcript read(const std::string& name) {
    Transcript transcript;
    const std::vector<std::uint8_t> bytes = fixture(name);
    const std::optional<Error> error = readWorkbook(bytes, transcript);
    EXPECT_FALSE(error) << name << ": " << (error ? error->message() : "");
    return transcript;
}

// Each sheet is a header line with its name and used range, then one line per cell. Line breaks,
// tabs and backslashes inside a value are written as escapes, which keeps one cell to one line.
// A11 in [Dates] is a day the calendar lacks: the 1900 date system counts 1900/2/29 as serial 60.
const char* const kXlwtBasic =
    "[Text] A1:B9\n"
    "A1=Hello\nB1=你好，世界\nA2=line one\\nline two\nA3=tab\\there\nA4=back\\slash\nA5=carriage\\rreturn\n"
    "A6=Ünïcödé café\nA7=  padded  \nA8=rich bold\nA9=Hello\n"
    "[Numbers] A1:D10\n"
    "A1=42\nA2=-7\nA3=3.14159\nA4=1E+20\nA5=1.5E-07\nA6=0.3\nA7=123456789012345\nA8=0\nA9=1234567.891\nA10=100000\n"
    "[Dates] A1:A12\n"
    "A1=2024/2/29\nA2=2023/12/31 23:59:59\nA3=13:45:30\nA4=1900/2/28\nA5=1900/3/1\nA6=2023/3/15\n"
    "A7=2020/1/1 12:00:01\nA8=2.5\nA9=7\nA10=8\nA11=1900/2/29\nA12=-1\n"
    "[Flags] A1:A9\n"
    "A1=True\nA2=False\nA3=#NULL!\nA4=#DIV/0!\nA5=#VALUE!\nA6=#REF!\nA7=#NAME?\nA8=#NUM!\nA9=#N/A\n"
    "[Hidden] (hidden) A1:A1\nA1=secret in hidden sheet\n"
    "[VeryHidden] (very hidden) A1:A1\nA1=secret in very hidden sheet\n"
    "[Offset] D5:F7\nD5=block start\nE5=1\nF5=2\nD6=row two\nE6=3\nF7=corner\n"
    "[Empty] empty\n"
    "[数据] A1:B1\nA1=中文工作表\nB1=2024\n";

// LibreOffice and gnumeric, BIFF8 and BIFF5, from one source.
const char* const kFormulasAndFormats =
    "[Formulas] A1:B7\n"
    "A1=number\nB1=5\nA2=string\nB2=foobar\nA3=boolean\nB3=True\nA4=div0\nB4=#DIV/0!\nA5=na\nB5=#N/A\n"
    "A6=empty\nA7=sum\nB7=5.5\n"
    "[Formats] A1:B6\n"
    "A1=date\nB1=2024/2/29\nA2=datetime\nB2=2023/12/31 23:59:59\nA3=percent\nB3=0.25\nA4=chinese\nB4=%s\n"
    "A5=decimal\nB5=3.14159\nA6=negative\nB6=-42\n"
    "[Hidden] (hidden) A1:A1\nA1=secret in hidden sheet\n";

// Puts the text expected in B4 of [Formats] in place of the pattern's "%s"; the + 2 steps over
// those two characters. The pattern must keep its "%s", since the result of find is used
// unchecked.
std::string formulasAndFormats(const std::string& chinese) {
    const std::string_view pattern = kFormulasAndFormats;
    const std::size_t at = pattern.find("%s");
    std::string text(pattern.substr(0, at));
    text += chinese;
    text += pattern.substr(at + 2);
    return text;
}

// A1 is 400 × 26 = 10,400 characters and A2 is 1500 × 4 = 6,000, which take 12,000 bytes as
// UTF-16. A BIFF8 record holds at most 8,224 bytes of data, so both must run on into CONTINUE
// records. A3 ends 8,000 Latin letters with one Chinese character, and A4 shows that the reader
// still finds its place afterwards.
std::string longStrings() {
    std::string text = "[Long] A1:A4\nA1=";
    for (int i = 0; i < 400; ++i) text += "abcdefghijklmnopqrstuvwxyz";
    text += "\nA2=";
    for (int i = 0; i < 1500; ++i) text += "汉字测试";
    text += "\nA3=" + std::string(8000, 'x') + "尾\nA4=after the long strings\n";
    return text;
}

struct WorkbookCase {
    const char* fixture;
    std::string transcript;
};

TEST(WorkbookReaderTest, FixturesGiveEveryCellInOrder) {
    // Files that share an expected text must read alike, whatever their container or BIFF version.
    // In the 1904 file serial 0 is 1904/1/1, so a quarter of a day more gives 6:00:00. IV is
    // column 9 × 26 + 22 = 256, and CRXP is 3 × 17576 + 18 × 676 + 24 × 26 + 16 = 65536, as many
    // columns as a 16-bit index can tell apart.
    const WorkbookCase cases[] = {
        {"xlwt-basic.xls", kXlwtBasic},
        {"bare-biff8.xls", kXlwtBasic},
        {"lo-biff8.xls", formulasAndFormats("中文文本")},
        {"gnumeric-biff8.xls", formulasAndFormats("中文文本")},
        {"gnumeric-dual-stream.xls", formulasAndFormats("中文文本")},
        {"gnumeric-biff7.xls", formulasAndFormats("????")},
        {"bare-biff7.xls", formulasAndFormats("????")},
        {"gnumeric-biff7-cp936.xls", "[工作表] A1:B2\nA1=中文\nB1=汉字编码\nA2=第二行\nB2=测试\n"},
        {"xlwt-1904.xls",
         "[Dates1904] A1:A5\nA1=2024/2/29\nA2=1904/1/1 6:00:00\nA3=1904/1/1\nA4=1904/1/2 6:00:00\nA5=1461\n"},
        {"xlwt-wide.xls",
         "[Wide] A1:IV65536\nZ1=Z\nAA1=AA\nAZ1=AZ\nBA1=BA\nIV1=IV\nA65536=last row\nIV65536=corner\n"},
        {"xlwt-long-string.xls", longStrings()},
        {"sst-split-compression-change.xls", longStrings()},
        // Rows stored out of order are read in sheet order from the records'
        // places, without the streaming pass of the file they were cut from.
        {"out-of-order-rows.xls", kXlwtBasic},
        // A cell stored twice is the value stored last, once.
        {"cell-stored-twice.xls", "[Twice] A1:B1\nA1=second\nB1=other\n"},
        {"far-corner-cell.xls", "[Corner] A1:CRXP65536\nA1=first\nCRXP65536=last\n"},
        // A dialog sheet holds no cells for the reader, even where its flag
        // comes after them.
        {"dialog-flag-after-cells.xls", "[Plain] A1:A1\nA1=plain text\n"},
    };
    for (const auto& c : cases) {
        const Transcript transcript = read(c.fixture);
        EXPECT_EQ(transcript.text, c.transcript) << c.fixture;
        // Rows out of order, a cell stored twice and a dialog sheet must not be reported as damage
        // either.
        EXPECT_EQ(transcript.faults, "") << c.fixture;
    }
}

struct DamageCase {
    const char* fixture;
    std::string transcript;
    // One line per fault, each with its line end, in the order reported.
    const char* faults;
};

TEST(WorkbookReaderTest, DamageLosesOnlyWhatItTouches) {
    std::string lostFirstCell = kXlwtBasic;
    // Nine characters are "A1=Hello" and its line end. Only the first match goes, the one in
    // [Text]; the header keeps A1:B9, so a lost cell must not shrink the range, and A9 with the
    // same text must survive.
    lostFirstCell.erase(lostFirstCell.find("A1=Hello\n"), 9);
    // Sheet numbers in the faults count from 1, so sheet 2 is [Numbers]. In the last case the 15
    // strings read before the table ends still serve every cell, and the text is complete.
    const DamageCase cases[] = {
        {"sst-index-out-of-range.xls", lostFirstCell,
         "damaged: sheet 1, record 0x00FD at 0x988: string index 16777200 out of range (the table holds 15)\n"},
        {"bad-boundsheet-offset.xls", withoutSheet(kXlwtBasic, "[Numbers]"),
         "damaged: sheet 2: no BOF record at 0x7FFFFF00\n"},
        // The count says two thousand million strings; the data holds 15.
        {"lying-sst-count.xls", kXlwtBasic,
         "damaged: record 0x00FC at 0x764: shared-string table ends early, after 15 strings\n"},
    };
    for (const auto& c : cases) {
        const Transcript transcript = read(c.fixture);
        EXPECT_EQ(transcript.text, c.transcript) << c.fixture;
        EXPECT_EQ(transcript.faults, c.faults) << c.fixture;
    }
}

// Three sheets without an EOF, listed from the last in the stream to the
// first: each ends where the next one begins, so that no record is read
// for two sheets (read to the stream's end, the reading would grow with
// the square of the sheets).
TEST(WorkbookReaderTest, SheetsWithoutTheirEofEndWhereTheNextBegins) {
    const Transcript transcript = read("sheets-without-eof-descending.xls");
    EXPECT_EQ(transcript.text,
              "[Three] A1:A2\nA1=sheet three\nA2=3\n[Two] A1:A2\nA1=sheet two\nA2=2\n"
              "[One] A1:A2\nA1=sheet one\nA2=1\n");
    // Sheet 3 lies first in the stream and ends at 0x85, where sheet 2 begins; sheet 2 ends at
    // 0xBD, where sheet 1 begins.
    EXPECT_EQ(transcript.faults,
              "damaged: sheet 1: the sheet ends at 0xF7 without an EOF record\n"
              "damaged: sheet 2: the sheet ends at 0xBD without an EOF record\n"
              "damaged: sheet 3: the sheet ends at 0x85 without an EOF record\n");
}

// The stream ends inside the SST: each worksheet's fault is told, and a
// workbook with no readable worksheet left cannot be examined.
TEST(WorkbookReaderTest, NoReadableWorksheetIsDamage) {
    Transcript transcript;
    const std::optional<Error> error = readWorkbook(fixture("truncated-sst.xls"), transcript);
    // Stops the test here if there is no Error, because the next line dereferences it.
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message(), "damaged: none of its 9 worksheets can be read");
    EXPECT_EQ(transcript.text, "");
    EXPECT_EQ(transcript.faults,
              "damaged: workbook globals end at 0x764 in a record that runs past the end of the stream\n"
              "damaged: sheet 1: no BOF record at 0x85A\n"
              "damaged: sheet 2: no BOF record at 0xACE\n"
              "damaged: sheet 3: no BOF record at 0xD88\n"
              "damaged: sheet 4: no BOF record at 0x1060\n"
              "damaged: sheet 5: no BOF record at 0x12B4\n"
              "damaged: sheet 6: no BOF record at 0x140A\n"
              "damaged: sheet 7: no BOF record at 0x1560\n"
              "damaged: sheet 8: no BOF record at 0x171E\n"
              "damaged: sheet 9: no BOF record at 0x1852\n");
}

// Compares the kind of Error and prints its message only on a mismatch, so messages can be
// reworded freely. No sheet or cell may reach the sink before the Error.
TEST(WorkbookReaderTest, UnexaminableFilesSayWhy) {
    const std::pair<const char*, ErrorKind> cases[] = {
        {"empty.xls", ErrorKind::NotWorkbook},          {"not-a-workbook-zip.xls", ErrorKind::NotWorkbook},
        {"no-workbook-stream.xls", ErrorKind::NotWorkbook}, {"cyclic-fat.xls", ErrorKind::Damaged},
        {"truncated.xls", ErrorKind::Damaged},
    };
    for (const auto& [name, kind] : cases) {
        Transcript transcript;
        const std::optional<Error> error = readWorkbook(fixture(name), transcript);
        ASSERT_TRUE(error) << name;
        EXPECT_EQ(error->kind, kind) << name << ": " << error->message();
        EXPECT_EQ(transcript.text, "") << name;
    }
}

// Answers Stop at the n-th call of any kind and counts the calls after it.
class StopAt final : public CellSink {
public:
    // n must be at least 1; with 0 the very first call would already count as one after the stop.
    explicit StopAt(int n) : left_(n) {}
    Flow beginWorkbook(const WorkbookInfo&) override { return count(); }
    Flow beginSheet(const SheetInfo&, const UsedRange&) override { return count(); }
    Flow cell(const Cell&) override { return count(); }
    Flow endSheet(const SheetInfo&) override { return count(); }
    int afterStop = 0;

private:
    // With n = 2 the first call lowers left_ to 1 and continues, the second lowers it to 0 and
    // stops, and a third would find 0 and raise afterStop.
    Flow count() {
        if (left_ <= 0) {
            ++afterStop;
            return Flow::Stop;
        }
        return --left_ == 0 ? Flow::Stop : Flow::Continue;
    }
    int left_;
};

TEST(WorkbookReaderTest, StopEndsTheReadAtOnce) {
    const std::vector<std::uint8_t> bytes = fixture("xlwt-basic.xls");
    // The workbook, a sheet, a cell, the end of a sheet, a later sheet's cell.
    for (int n : {1, 2, 3, 12, 13, 40}) {
        StopAt sink(n);
        // A stop asked for by the sink is not an Error. The first sheet lists ten cells, so calls
        // 3 to 12 are its cells and call 13 is its end.
        EXPECT_FALSE(readWorkbook(bytes, sink)) << n;
        EXPECT_EQ(sink.afterStop, 0) << n;
    }
}

TEST(WorkbookReaderTest, WorkbookInfoNamesVersionCodePageAndDateSystem) {
    struct InfoCase {
        const char* fixture;
        int biff;
        std::uint16_t codepage;
        bool date1904;
    };
    const InfoCase cases[] = {
        {"xlwt-basic.xls", 8, 1200, false},
        {"xlwt-1904.xls", 8, 1200, true},
        {"gnumeric-biff7.xls", 5, 1252, false},
        {"gnumeric-biff7-cp936.xls", 5, 936, false},
    };
    for (const auto& c : cases) {
        // Copies the info during the callback and stops there, so the checks below need no sheet
        // to be read. beginSheet and endSheet are left to CellSink.
        struct : CellSink {
            WorkbookInfo info;
            Flow beginWorkbook(const WorkbookInfo& i) override {
                info = i;
                return Flow::Stop;
            }
            Flow cell(const Cell&) override { return Flow::Continue; }
        } sink;
        EXPECT_FALSE(readWorkbook(fixture(c.fixture), sink));
        EXPECT_EQ(sink.info.biffVersion, c.biff) << c.fixture;
        EXPECT_EQ(sink.info.codepage, c.codepage) << c.fixture;
        EXPECT_EQ(sink.info.date1904, c.date1904) << c.fixture;
    }
}

}  // namespace
}  // namespace sorvanek::xls
