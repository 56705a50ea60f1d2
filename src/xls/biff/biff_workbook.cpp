#include "xls/biff/biff_workbook.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <vector>

#include "xls/biff/biff_opcodes.h"
#include "xls/biff/workbook_stream.h"
#include "xls/record_context.h"
#include "xls/biff/workbook_decryption.h"
#include "xls/biff/workbook_globals.h"
#include "xls/biff/worksheet_reader.h"

namespace sorvanek::xls {

namespace {

// BIFF2-4 files hold one worksheet and no sheet name.
constexpr const char* kSingleSheetName = "Sheet 1";

WorkbookInfo infoOf(const WorkbookGlobals& globals) {
    WorkbookInfo info;
    info.biffVersion = globals.biffVersion;
    info.codepage = globals.codepage;
    info.date1904 = globals.date1904;
    info.sharedStringCount = static_cast<std::uint32_t>(globals.sharedStrings.size());
    return info;
}

// Stream ranges already read as a sheet. A sheet offset inside one of them
// is refused, so that no byte is read as a sheet twice and the time spent
// stays bounded by the stream's size, however many sheets the globals list.
class ReadRanges {
public:
    bool covers(std::size_t offset) const {
        auto after = ranges_.upper_bound(offset);
        if (after == ranges_.begin()) return false;
        return offset < std::prev(after)->second;
    }
    void add(std::size_t begin, std::size_t end) {
        if (end > begin) ranges_[begin] = end;
    }

private:
    std::map<std::size_t, std::size_t> ranges_;  // begin -> end
};

// Where each sheet's substream ends at the latest: at the next offset after
// its own at which a sheet of the globals begins with a BOF record, or at
// the stream's end. A sheet without its EOF ends there rather than running
// on through the sheets after it, so that however the globals order their
// sheets, each record is read for one sheet at most.
class SheetEnds {
public:
    SheetEnds(std::span<const std::uint8_t> stream, const std::vector<SheetEntry>& sheets) : size_(stream.size()) {
        for (const SheetEntry& sheet : sheets) {
            if (sheet.offset < stream.size() && isBofOpcode(RecordReader(stream, sheet.offset).peekOpcode())) {
                starts_.push_back(sheet.offset);
            }
        }
        std::sort(starts_.begin(), starts_.end());
    }

    std::size_t after(std::size_t offset) const {
        const auto next = std::upper_bound(starts_.begin(), starts_.end(), offset);
        return next == starts_.end() ? size_ : *next;
    }

private:
    std::size_t size_;
    std::vector<std::size_t> starts_;
};

// The sheets of a BIFF4 workbook carry their own formats, as BIFF4 files of
// one sheet do; what a sheet lacks it takes from the workbook.
std::optional<Error> readBiff4SheetGlobals(std::span<const std::uint8_t> stream, std::size_t offset,
                                           const WorkbookGlobals& workbook, WorkbookGlobals& sheet, CellSink& sink) {
    sheet.codepage = workbook.codepage;
    sheet.date1904 = workbook.date1904;
    RecordReader records(stream, offset);
    if (offset < stream.size() && readBof(records)) {
        if (auto error = readWorkbookGlobals(records, workbook.biffVersion, sheet, sink)) return error;
    }
    if (sheet.formats.empty()) sheet.formats = workbook.formats;
    return std::nullopt;
}

std::optional<Error> readSheets(std::span<const std::uint8_t> stream, WorkbookGlobals& globals, CellSink& sink) {
    const SheetEnds ends(stream, globals.sheets);
    ReadRanges read;
    std::uint32_t reported = 0;
    std::uint32_t unreadable = 0;
    for (std::size_t i = 0; i < globals.sheets.size(); ++i) {
        const SheetEntry& entry = globals.sheets[i];
        if (entry.kind != SubstreamKind::Worksheet) continue;
        const std::string where = "sheet " + std::to_string(i + 1);
        if (read.covers(entry.offset)) {
            sink.fault(makeError(ErrorKind::Damaged, where + ": its offset " + describeOffset(entry.offset) +
                                                         " lies inside a sheet already read"));
            ++unreadable;
            continue;
        }
        const SheetInfo info{reported, entry.name, entry.visibility};
        const std::span<const std::uint8_t> sheetStream = stream.first(ends.after(entry.offset));
        std::optional<WorkbookGlobals> biff4Sheet;
        if (globals.biffVersion <= 4) {
            if (auto error = readBiff4SheetGlobals(sheetStream, entry.offset, globals, biff4Sheet.emplace(), sink)) {
                return error;
            }
        }
        WorkbookGlobals& sheetGlobals = biff4Sheet ? *biff4Sheet : globals;
        const SheetRead sheet = readWorksheet(sheetStream, entry.offset, info, sheetGlobals, where, sink);
        if (sheet.outcome == SheetOutcome::Stopped) return std::nullopt;
        if (sheet.outcome == SheetOutcome::Reported) ++reported;
        if (sheet.outcome == SheetOutcome::Unreadable) ++unreadable;
        read.add(entry.offset, sheet.end);
    }
    // A damaged worksheet hides no other, but a workbook none of whose
    // worksheets can be read has not been examined at all.
    if (reported == 0 && unreadable > 0) {
        return makeError(ErrorKind::Damaged, "none of its " + std::to_string(unreadable) + " worksheets can be read");
    }
    return std::nullopt;
}

}  // namespace

std::optional<Error> readBiffWorkbook(std::span<const std::uint8_t> file, CellSink& sink) {
    Result<WorkbookStream> opened = openWorkbookStream(file);
    if (!opened) return opened.error();
    const WorkbookStream& workbook = opened.value();
    std::span<const std::uint8_t> stream = workbook.bytes;
    if (workbook.truncated) {
        sink.fault(makeError(ErrorKind::Damaged, "the workbook stream is shorter than its directory entry says"));
    }

    RecordReader records(stream);
    const std::optional<Bof> bof = readBof(records);
    if (!bof) return makeError(ErrorKind::Damaged, "the workbook stream does not begin with a BOF record");

    // A workbook saved write-protected or "read-only recommended" is
    // encrypted with the built-in default password, and opens without a
    // prompt. Every writer puts FILEPASS right after the first BOF; one found
    // later is reported as encrypted by the globals.
    std::vector<std::uint8_t> decrypted;
    if (records.peekOpcode() == opcode::kFilePass) {
        Result<DecryptedStream> plain = decryptWorkbookStream(stream);
        if (!plain) return plain.error();
        decrypted = std::move(plain.value().bytes);
        stream = decrypted;
        records = RecordReader(stream, records.position());
        Record filePass;
        records.next(filePass);
    }

    WorkbookGlobals globals;
    if (auto error = readWorkbookGlobals(records, bof->biffVersion, globals, sink)) return error;

    switch (bof->kind) {
        case SubstreamKind::Globals:
            if (sink.beginWorkbook(infoOf(globals)) == Flow::Stop) return std::nullopt;
            return readSheets(stream, globals, sink);
        case SubstreamKind::Worksheet: {
            // A worksheet alone (BIFF2-4, or a bare BIFF5/8 sheet stream): the
            // pass above took its formats, code page and date system.
            if (sink.beginWorkbook(infoOf(globals)) == Flow::Stop) return std::nullopt;
            const SheetInfo info{0, kSingleSheetName, Visibility::Visible};
            readWorksheet(stream, 0, info, globals, "sheet 1", sink);
            return std::nullopt;
        }
        default:
            // A chart or macro sheet saved alone: no worksheet to examine.
            sink.beginWorkbook(infoOf(globals));
            return std::nullopt;
    }
}

}  // namespace sorvanek::xls
