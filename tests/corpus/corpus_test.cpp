// Reads every workbook of the real-world corpus and compares each
// worksheet's cell texts with what an independent reader saw (oracle.jsonl).

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "json_value.h"
#include "support/cell_transcript.h"
#include "support/fixtures.h"
#include "xls/date_text.h"
#include "sorvanek/xls/workbook_reader.h"

namespace sorvanek::corpus {
namespace {

using xls::Cell;
using xls::CellSink;
using xls::Flow;
using xls::SheetInfo;
using xls::UsedRange;

struct SheetCells {
    std::string name;
    std::string visibility;
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::string> cells;  // (row, col) -> text
};

const char* visibilityName(xls::Visibility visibility) {
    switch (visibility) {
        case xls::Visibility::Hidden: return "hidden";
        case xls::Visibility::VeryHidden: return "veryhidden";
        default: return "visible";
    }
}

// Everything the reader reports, and whether it kept its promises of order.
class Collector final : public CellSink {
public:
    Flow beginSheet(const SheetInfo& info, const UsedRange& range) override {
        sheets.push_back({info.name, visibilityName(info.visibility), {}});
        range_ = range;
        last_.reset();
        return Flow::Continue;
    }
    Flow cell(const Cell& cell) override {
        const std::pair<std::uint32_t, std::uint32_t> at{cell.row, cell.col};
        if (last_ && at <= *last_) ++outOfOrder;
        if (range_.empty() || cell.row < range_.firstRow || cell.row - range_.firstRow >= range_.rowCount ||
            cell.col < range_.firstCol || cell.col - range_.firstCol >= range_.colCount) {
            ++outsideRange;
        }
        last_ = at;
        sheets.back().cells[at] = xls::cellText(cell);
        return Flow::Continue;
    }
    void fault(const xls::Error& error) override { faults.push_back(error.message()); }

    std::vector<SheetCells> sheets;
    std::vector<std::string> faults;
    int outOfOrder = 0;
    int outsideRange = 0;

private:
    UsedRange range_;
    std::optional<std::pair<std::uint32_t, std::uint32_t>> last_;
};

// Where the reader and the oracle may disagree and the reader is right.
// Each class is checked by what it looks like, not listed by file.
enum class Accepted {
    // A number whose format the two judge differently: an elapsed-time
    // format such as [hh] is a time format here, while the oracle's
    // heuristic drops every bracketed part and sees a plain number.
    DateJudgement,
    // A 1904-system serial below 1: the platform shows 1904/1/1 (its date
    // part is a real day), the oracle drops the date part as in the 1900
    // system, where day 0 is no day.
    Day0Of1904,
    // A dialog sheet (a worksheet BOF whose WSBOOL says dialog): no
    // worksheet, but the oracle lists it as one. Dialog sheets hold no
    // cells.
    DialogSheet,
};
constexpr int kAcceptedClasses = 3;
const char* const kAcceptedNames[kAcceptedClasses] = {"date judgement", "day 0 of 1904", "dialog sheet"};

// One disagreement between the reader and the oracle.
struct Difference {
    std::string file;
    std::string where;  // sheet and cell
    std::string ours;
    std::string oracle;
    std::optional<Accepted> accepted;
};

struct Tally {
    long long oracleCells = 0;
    long long agreeing = 0;
    long long alternativeRounding = 0;  // agreeing with the oracle's other rounding
    std::vector<Difference> differences;
    long long unexplained() const {
        long long count = 0;
        for (const Difference& d : differences) count += d.accepted ? 0 : 1;
        return count;
    }
};

std::string dateText(const std::string& number, bool date1904) {
    std::string text;
    char* end = nullptr;
    const double serial = std::strtod(number.c_str(), &end);
    if (end == number.c_str() || !xls::appendDateText(serial, date1904, text)) return {};
    return text;
}

std::optional<Accepted> classify(const JsonValue& cell, const std::string& ours, bool date1904) {
    const std::string& type = cell.items[2].text;
    const std::string& theirs = cell.items[3].text;
    if (type == "n" && ours == dateText(theirs, date1904)) return Accepted::DateJudgement;
    if (type == "d" && theirs == dateText(ours, date1904)) return Accepted::DateJudgement;
    if (type == "d" && date1904 && theirs.find('/') == std::string::npos &&
        (ours == "1904/1/1" || ours == "1904/1/1 " + theirs)) {
        return Accepted::Day0Of1904;
    }
    return std::nullopt;
}

std::string cellName(const std::string& sheet, std::uint32_t row, std::uint32_t col) {
    return sheet + "!" + sorvanek::testing::cellRef(row, col);
}

void compareSheet(const std::string& file, const JsonValue& oracleSheet, const SheetCells& ours, bool date1904,
                  Tally& tally) {
    std::map<std::pair<std::uint32_t, std::uint32_t>, bool> seen;
    for (const JsonValue& cell : oracleSheet["cells"].items) {
        if (cell.items.size() < 4) continue;
        const auto row = static_cast<std::uint32_t>(cell.items[0].integer());
        const auto col = static_cast<std::uint32_t>(cell.items[1].integer());
        const std::string& expected = cell.items[3].text;
        ++tally.oracleCells;
        seen[{row, col}] = true;
        const auto found = ours.cells.find({row, col});
        const std::string where = cellName(ours.name, row, col);
        if (found == ours.cells.end()) {
            tally.differences.push_back({file, where, "(no cell)", expected, std::nullopt});
        } else if (found->second == expected) {
            ++tally.agreeing;
        } else if (cell.items.size() >= 6 && found->second == cell.items[5].text) {
            ++tally.alternativeRounding;
        } else {
            tally.differences.push_back({file, where, found->second, expected, classify(cell, found->second, date1904)});
        }
    }
    for (const auto& [at, text] : ours.cells) {
        if (!seen.count(at)) {
            tally.differences.push_back({file, cellName(ours.name, at.first, at.second), text, "(no cell)", std::nullopt});
        }
    }
}

// Pairs our worksheets with the oracle's, in order. An oracle worksheet that
// we do not report may only be a dialog sheet, and those hold no cells.
void compareWorkbook(const std::string& file, const JsonValue& record, const Collector& ours, Tally& tally) {
    const bool date1904 = record["datemode"].integer() == 1;
    std::size_t next = 0;
    for (const JsonValue& theirs : record["sheets"].items) {
        if (theirs["kind"].text != "worksheet") continue;  // charts, macro sheets
        const std::string& name = theirs["name"].text;
        if (next >= ours.sheets.size() || ours.sheets[next].name != name) {
            const bool dialog = theirs["cells"].items.empty();
            tally.differences.push_back({file, "(sheet " + name + ")", "(not reported)", "worksheet",
                                         dialog ? std::optional(Accepted::DialogSheet) : std::nullopt});
            continue;
        }
        const SheetCells& sheet = ours.sheets[next++];
        if (theirs["visibility"].text != sheet.visibility) {
            tally.differences.push_back({file, "(sheet " + name + ")", sheet.visibility, theirs["visibility"].text,
                                         std::nullopt});
        }
        compareSheet(file, theirs, sheet, date1904, tally);
    }
    for (; next < ours.sheets.size(); ++next) {
        tally.differences.push_back({file, "(sheet " + ours.sheets[next].name + ")", "worksheet", "(none)", std::nullopt});
    }
}

TEST(CorpusTest, AgreesWithTheOracle) {
    const std::filesystem::path corpus = SORVANEK_CORPUS_DIR;
    const std::filesystem::path oracle = corpus / "oracle.jsonl";
    if (!std::filesystem::exists(oracle)) GTEST_SKIP() << "no corpus at " << corpus;

    std::ifstream lines(oracle);
    std::string line;
    Tally tally;
    int files = 0, compared = 0;
    while (std::getline(lines, line)) {
        const std::optional<JsonValue> parsed = parseJson(line);
        ASSERT_TRUE(parsed) << "oracle line " << files + 1 << " is not JSON";
        const JsonValue& record = *parsed;
        ++files;
        const std::string& path = record["path"].text;
        const std::vector<std::uint8_t> bytes = sorvanek::testing::fileData(corpus / path);
        Collector collector;
        const std::optional<xls::Error> error = xls::readWorkbook(bytes, collector);

        const std::string& container = record["container"].text;
        if (record["encrypted"].isTrue()) {
            // Either it stays closed, or the reader knew the default
            // password, and then it must hold what the oracle decrypted.
            if (error) {
                EXPECT_EQ(error->kind, xls::ErrorKind::Encrypted) << path << ": " << error->message();
                continue;
            }
            const JsonValue& decrypted = record["decrypted"];
            EXPECT_EQ(decrypted.type, JsonValue::Type::Object) << path << " read without its password";
            ++compared;
            compareWorkbook(path, decrypted, collector, tally);
            continue;
        }
        if (container == "text") {
            // Opened as a text workbook, as the spreadsheet application does.
            EXPECT_FALSE(error) << path << ": " << error->message();
            ASSERT_EQ(collector.sheets.size(), 1u) << path;
            EXPECT_FALSE(collector.sheets[0].cells.empty()) << path;
            continue;
        }
        if (container != "ole2" && container != "biff-raw") {
            // Neither a workbook nor a page: an XML file of another kind, an
            // image, an empty file.
            EXPECT_TRUE(error && error->kind == xls::ErrorKind::NotWorkbook) << path << " is " << container;
            continue;
        }
        if (!record["xlrd_ok"].isTrue()) continue;  // the oracle could not say what it holds

        ++compared;
        EXPECT_EQ(collector.outOfOrder, 0) << path;
        EXPECT_EQ(collector.outsideRange, 0) << path;
        if (error) {
            tally.differences.push_back({path, "(workbook)", error->message(), "readable", std::nullopt});
            continue;
        }
        compareWorkbook(path, record, collector, tally);
    }

    long long accepted[kAcceptedClasses] = {};
    for (const Difference& d : tally.differences) {
        if (d.accepted) ++accepted[static_cast<int>(*d.accepted)];
        std::printf("%s %s %s: ours [%s] oracle [%s]\n", d.accepted ? kAcceptedNames[static_cast<int>(*d.accepted)] : "DIFFERENCE",
                    d.file.c_str(), d.where.c_str(), d.ours.c_str(), d.oracle.c_str());
    }
    std::printf("corpus: %d files, %d compared; %lld oracle cells: %lld agree, %lld agree with the other rounding\n",
                files, compared, tally.oracleCells, tally.agreeing, tally.alternativeRounding);
    for (int i = 0; i < kAcceptedClasses; ++i) std::printf("accepted, %s: %lld\n", kAcceptedNames[i], accepted[i]);
    std::printf("unexplained differences: %lld\n", tally.unexplained());

    // Tolerance: one unexplained difference in ten thousand oracle cells, and
    // accepted ones no more than one in a thousand (more would mean that a
    // class hides a fault of ours).
    EXPECT_LE(tally.unexplained() * 10000, tally.oracleCells);
    EXPECT_LE(static_cast<long long>(tally.differences.size()) * 1000, tally.oracleCells);
}

}  // namespace
}  // namespace sorvanek::corpus
