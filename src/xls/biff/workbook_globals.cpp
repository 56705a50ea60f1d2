#include "xls/biff/workbook_globals.h"

#include <span>
#include <utility>

#include "xls/biff/biff_opcodes.h"
#include "xls/byte_cursor.h"
#include "xls/biff/continued_record.h"
#include "xls/record_context.h"

namespace sorvanek::xls {

namespace {

constexpr std::size_t kBiff8BofSize = 16;

int versionOf0809(std::uint16_t version, std::size_t bodySize) {
    switch (version) {
        case 0x0600: return 8;
        case 0x0500: return 5;
        default:
            // Some writers leave the version field 0; the BIFF8 BOF is longer.
            return bodySize >= kBiff8BofSize ? 8 : 5;
    }
}

SubstreamKind kindOfBof(std::uint16_t type, int biffVersion) {
    switch (type) {
        case 0x0005: return SubstreamKind::Globals;
        case 0x0006: return SubstreamKind::VbModule;
        case 0x0010: return SubstreamKind::Worksheet;
        case 0x0020: return SubstreamKind::Chart;
        case 0x0040: return SubstreamKind::Macro;
        case 0x0100: return biffVersion == 4 ? SubstreamKind::Globals : SubstreamKind::Workspace;
        default: return SubstreamKind::Other;
    }
}

SubstreamKind kindOfBoundSheet(std::uint8_t type) {
    switch (type) {
        case 0x00: return SubstreamKind::Worksheet;  // or a dialog sheet, which its WSBOOL tells
        case 0x01: return SubstreamKind::Macro;
        case 0x02: return SubstreamKind::Chart;
        case 0x06: return SubstreamKind::VbModule;
        default: return SubstreamKind::Other;
    }
}

Visibility visibilityOf(std::uint8_t state) {
    switch (state & 0x03) {
        case 1: return Visibility::Hidden;
        case 2: return Visibility::VeryHidden;
        default: return Visibility::Visible;
    }
}

const char* encryptionName(std::span<const std::uint8_t> body, int biffVersion) {
    if (biffVersion < 8) return "XOR obfuscation";
    ByteCursor cursor(body);
    const std::uint16_t type = cursor.u16();
    const std::uint16_t major = cursor.u16();
    if (!cursor.ok()) return "unknown encryption";
    if (type == 0) return "XOR obfuscation";
    return major == 1 ? "RC4 encryption" : "RC4 CryptoAPI encryption";
}

// 8-bit text waits for the code page, which CODEPAGE may give after it.
struct PendingText {
    std::size_t sheet = 0;  // BOUNDSHEET: the sheet; FORMAT: the format index
    std::span<const std::uint8_t> bytes;
};

class GlobalsParser {
public:
    GlobalsParser(RecordReader& records, int biffVersion, WorkbookGlobals& globals, CellSink& sink)
        : records_(records), biff_(biffVersion), globals_(globals), sink_(sink) {}

    std::optional<Error> run();

private:
    void onRecord(const Record& record);
    void onFormat(const Record& record);
    void onXf(const Record& record);
    void onBoundSheet(const Record& record);
    void onSheetHeader(const Record& record);
    void skipSubstream();
    void onSharedStrings(const Record& record);
    void finish();
    void fault(const Record& record, const char* what) {
        sink_.fault(makeError(ErrorKind::Damaged, describeRecord(record.opcode, record.offset) + ": " + what));
    }

    RecordReader& records_;
    int biff_;
    WorkbookGlobals& globals_;
    CellSink& sink_;
    std::uint16_t implicitFormatIndex_ = 0;  // BIFF2-4 number their FORMAT records by order
    std::vector<PendingText> sheetNames_;
    std::vector<PendingText> formats_;
};

std::optional<Error> GlobalsParser::run() {
    Record record;
    while (records_.next(record)) {
        if (record.opcode == opcode::kEof) {
            finish();
            return std::nullopt;
        }
        if (record.opcode == opcode::kFilePass) {
            return makeError(ErrorKind::Encrypted, std::string(encryptionName(record.body, biff_)) + " (" +
                                                       describeRecord(record.opcode, record.offset) + ")");
        }
        if (isBofOpcode(record.opcode)) {
            skipSubstream();
            continue;
        }
        onRecord(record);
    }
    const char* why = records_.truncated() ? " in a record that runs past the end of the stream"
                                           : " without an EOF record";
    sink_.fault(makeError(ErrorKind::Damaged,
                          "workbook globals end at " + describeOffset(records_.position()) + why));
    finish();
    return std::nullopt;
}

// A BIFF4 workbook keeps its sheets inside the globals; other substreams
// there are none of the globals' business either.
void GlobalsParser::skipSubstream() {
    std::size_t depth = 1;
    Record record;
    while (depth > 0 && records_.next(record)) {
        if (isBofOpcode(record.opcode)) ++depth;
        if (record.opcode == opcode::kEof) --depth;
    }
}

void GlobalsParser::onRecord(const Record& record) {
    switch (record.opcode) {
        case opcode::kCodePage: {
            ByteCursor cursor(record.body);
            const std::uint16_t codepage = cursor.u16();
            if (cursor.ok()) globals_.codepage = codepage;
            break;
        }
        case opcode::kDateMode: {
            ByteCursor cursor(record.body);
            const std::uint16_t mode = cursor.u16();
            if (cursor.ok()) globals_.date1904 = mode == 1;
            break;
        }
        case opcode::kFormat2:
        case opcode::kFormat: onFormat(record); break;
        case opcode::kXf2:
        case opcode::kXf3:
        case opcode::kXf4:
        case opcode::kXf: onXf(record); break;
        case opcode::kBoundSheet: onBoundSheet(record); break;
        case opcode::kSheetHeader4: onSheetHeader(record); break;
        case opcode::kSst: onSharedStrings(record); break;
        default: break;
    }
}

void GlobalsParser::onFormat(const Record& record) {
    // The record's number tells its layout; some writers put the BIFF2-3
    // one into later versions.
    ByteCursor cursor(record.body);
    std::uint16_t index = implicitFormatIndex_++;
    const bool format2 = record.opcode == opcode::kFormat2;
    if (!format2 && biff_ >= 5) {
        index = cursor.u16();
    } else if (!format2) {
        cursor.skip(2);  // BIFF4: a field that is not the index
    }
    if (!format2 && biff_ >= 8) {
        std::string text;
        const Fragment body = cursor.rest();
        FragmentCursor strings(std::span<const Fragment>(&body, 1));
        if (!cursor.ok() || !strings.readUnicodeString(text)) return fault(record, "short FORMAT record");
        globals_.formats.addFormat(index, std::move(text));
        return;
    }
    const std::size_t length = cursor.u8();
    const std::span<const std::uint8_t> bytes = cursor.bytes(length);
    if (!cursor.ok()) return fault(record, "short FORMAT record");
    formats_.push_back({index, bytes});
}

void GlobalsParser::onXf(const Record& record) {
    ByteCursor cursor(record.body);
    std::uint16_t format = 0;
    switch (record.opcode) {
        case opcode::kXf2:
            cursor.skip(2);
            format = cursor.u8() & 0x3F;
            break;
        case opcode::kXf3:
        case opcode::kXf4:
            cursor.skip(1);
            format = cursor.u8();
            break;
        default:
            cursor.skip(2);
            format = cursor.u16();
            break;
    }
    // A short XF still takes its place in the numbering.
    globals_.formats.addXf(cursor.ok() ? format : 0);
}

void GlobalsParser::onBoundSheet(const Record& record) {
    if (biff_ < 5) return;  // BIFF4 workbooks name their sheets in the sheet headers
    ByteCursor cursor(record.body);
    SheetEntry entry;
    entry.offset = cursor.u32();
    entry.visibility = visibilityOf(cursor.u8());
    entry.kind = kindOfBoundSheet(cursor.u8());
    if (!cursor.ok()) return fault(record, "short BOUNDSHEET record");
    if (biff_ >= 8) {
        const Fragment name = cursor.rest();
        FragmentCursor strings(std::span<const Fragment>(&name, 1));
        if (!strings.readShortUnicodeString(entry.name)) return fault(record, "short BOUNDSHEET record");
        globals_.sheets.push_back(std::move(entry));
        return;
    }
    const std::size_t length = cursor.u8();
    const std::span<const std::uint8_t> name = cursor.bytes(length);
    if (!cursor.ok()) return fault(record, "short BOUNDSHEET record");
    sheetNames_.push_back({globals_.sheets.size(), name});
    globals_.sheets.push_back(std::move(entry));
}

// BIFF4 workbooks name each sheet in a record just before its BOF.
void GlobalsParser::onSheetHeader(const Record& record) {
    if (biff_ != 4) return;
    ByteCursor cursor(record.body);
    cursor.skip(4);  // size of the sheet's substream
    const std::size_t length = cursor.u8();
    const std::span<const std::uint8_t> name = cursor.bytes(length);
    if (!cursor.ok()) return fault(record, "short sheet header");
    SheetEntry entry;
    entry.offset = record.offset + (record.body.size() + 4);
    sheetNames_.push_back({globals_.sheets.size(), name});
    globals_.sheets.push_back(std::move(entry));
}

void GlobalsParser::onSharedStrings(const Record& record) {
    const std::size_t bytes = continuedSize(record, records_);
    FragmentCursor cursor(record, records_);
    if (!globals_.sharedStrings.decode(cursor, bytes)) {
        fault(record, ("shared-string table ends early, after " + std::to_string(globals_.sharedStrings.size()) +
                       " strings")
                          .c_str());
    }
}

void GlobalsParser::finish() {
    globals_.text = CodePage(globals_.codepage);
    for (const PendingText& pending : sheetNames_) {
        globals_.text.appendUtf8(pending.bytes.data(), pending.bytes.size(), globals_.sheets[pending.sheet].name);
    }
    for (const PendingText& pending : formats_) {
        std::string text;
        globals_.text.appendUtf8(pending.bytes.data(), pending.bytes.size(), text);
        globals_.formats.addFormat(static_cast<std::uint16_t>(pending.sheet), std::move(text));
    }
    globals_.formats.finish();
}

}  // namespace

std::optional<Bof> readBof(RecordReader& records) {
    if (!isBofOpcode(records.peekOpcode())) return std::nullopt;
    Record record;
    if (!records.next(record)) return std::nullopt;
    ByteCursor cursor(record.body);
    const std::uint16_t version = cursor.u16();
    const std::uint16_t type = cursor.u16();
    if (!cursor.ok()) return std::nullopt;
    Bof bof;
    switch (record.opcode) {
        case opcode::kBof2: bof.biffVersion = 2; break;
        case opcode::kBof3: bof.biffVersion = 3; break;
        case opcode::kBof4: bof.biffVersion = 4; break;
        default: bof.biffVersion = versionOf0809(version, record.body.size()); break;
    }
    bof.kind = kindOfBof(type, bof.biffVersion);
    return bof;
}

std::optional<Error> readWorkbookGlobals(RecordReader& records, int biffVersion, WorkbookGlobals& globals,
                                         CellSink& sink) {
    globals.biffVersion = biffVersion;
    return GlobalsParser(records, biffVersion, globals, sink).run();
}

}  // namespace sorvanek::xls
