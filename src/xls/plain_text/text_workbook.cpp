/*
 * Reads a plain text file as a workbook of one sheet. The bytes are decoded to UTF-8, a single
 * separator is chosen for the whole file, and the text is split once into a list of non-empty
 * cells. The passes over the sheet then replay that list instead of splitting again, so the list
 * and the text it points into must stay unchanged until they are done.
 */
#include "xls/plain_text/text_workbook.h"

#include <algorithm>
#include <string>
#include <vector>

#include "xls/html/charset.h"
#include "xls/sheet_passes.h"

namespace sorvanek::xls::plain_text {
namespace {

constexpr std::uint32_t kMaxRows = 1u << 20;
constexpr std::uint32_t kMaxColumns = 16384;

struct TextCell {
    std::uint32_t row = 0;
    std::uint32_t col = 0;
    // An offset and not a view, because the fields' text may move in memory while split is still
    // appending to it.
    std::size_t begin = 0;  // in the fields' text
    std::size_t size = 0;
};

// Splits the text into fields at `separator` and line ends, quotes as CSV
// has them.
void split(std::string_view text, char separator, std::string& fields, std::vector<TextCell>& cells) {
    std::uint32_t row = 0;
    std::uint32_t col = 0;
    std::string field;
    // An empty field is not stored but still takes its column: "a,,b" puts b in column 2. Fields
    // outside the grid are dropped while counting goes on.
    auto endField = [&] {
        if (!field.empty() && row < kMaxRows && col < kMaxColumns) {
            cells.push_back({row, col, fields.size(), field.size()});
            fields.append(field);
        }
        field.clear();
        ++col;
    };
    std::size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        // A quote opens a quoted field only at the field's start, so 5" keeps its quote. An
        // unclosed one runs to the end of the text.
        if (c == '"' && field.empty()) {
            // A quoted field, to its closing quote.
            std::size_t i = at + 1;
            while (i < text.size()) {
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        field.push_back('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field.push_back(text[i++]);
            }
            // Anything after the closing quote, up to the separator, joins it.
            while (i < text.size() && text[i] != separator && text[i] != '\n' && text[i] != '\r')
                field.push_back(text[i++]);
            at = i;
            continue;
        }
        if (c == separator) {
            endField();
            ++at;
            continue;
        }
        if (c == '\n' || c == '\r') {
            endField();
            // A CR LF pair is one line end; taken singly it would add an empty row.
            at += c == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
            ++row;
            col = 0;
            continue;
        }
        field.push_back(c);
        ++at;
    }
    // The last line may lack a line end, so its final field is still pending here.
    if (!field.empty()) endField();
}

}  // namespace

std::optional<Error> readTextWorkbook(std::span<const std::uint8_t> file, std::string_view sheetName, CellSink& sink) {
    const std::optional<std::uint16_t> declared = html::declaredCodePage(file);
    const bool utf16 = declared == html::kUtf16LeCodePage || declared == html::kUtf16BeCodePage;
    // UTF-16 is exempt because its ordinary Latin letters contain zero bytes.
    if (!utf16 && std::find(file.begin(), file.end(), 0) != file.end())
        return makeError(ErrorKind::NotWorkbook, "unknown format");
    // A declared code page other than UTF-8 or UTF-16 is disregarded. The dereference is reached
    // only when `declared` has a value.
    const std::uint16_t codePage = utf16 || declared == html::kUtf8CodePage ? *declared : html::undeclaredCodePage(file);
    const std::string text = html::decodeToUtf8(file, codePage);

    // One tab anywhere makes every comma ordinary text. With neither present, split gets a tab it
    // will not meet, and each line becomes one cell.
    const char separator =
        text.find('\t') != std::string::npos ? '\t' : (text.find(',') != std::string::npos ? ',' : '\0');
    std::string fields;
    std::vector<TextCell> cells;
    split(text, separator == '\0' ? '\t' : separator, fields, cells);

    if (sink.beginWorkbook(WorkbookInfo{}) == Flow::Stop) return std::nullopt;
    const SheetInfo info{0, std::string(sheetName), Visibility::Visible};
    readSheetInTwoPasses(
        info, "sheet 1",
        [&](CellVisitor& visitor) -> std::optional<std::string> {
            for (const TextCell& c : cells) {
                Cell cell;
                cell.row = c.row;
                cell.col = c.col;
                cell.text = std::string_view(fields).substr(c.begin, c.size);
                if (visitor.visit(c.row, c.col, &cell) == Flow::Stop) break;
            }
            return std::nullopt;
        },
        sink);
    return std::nullopt;
}

}  // namespace sorvanek::xls::plain_text
