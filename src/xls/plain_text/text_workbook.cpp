#include "xls/plain_text/text_workbook.h"

#include <algorithm>
#include <string>

#include "text/utf8.h"
#include "xls/html/charset.h"
#include "xls/sheet_passes.h"

namespace sorvanek::xls::plain_text {
namespace {

// Lines looked at to choose the separator, and how far into the text.
constexpr std::size_t kSampleLines = 16;
constexpr std::size_t kSampleBytes = std::size_t{64} << 10;

bool isLineEnd(char c) { return c == '\n' || c == '\r'; }

// Past a line end at `at` (CR LF counting as one).
std::size_t afterLineEnd(std::string_view text, std::size_t at) {
    return at + (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1);
}

// A first line "sep=X": the separator X, which the application obeys and
// does not show as a cell.
std::optional<char> declaredSeparator(std::string_view text, std::size_t& bodyStart) {
    if (text.size() < 5 || !text.starts_with("sep=")) return std::nullopt;
    const char separator = text[4];
    if (isLineEnd(separator) || separator == '"' || static_cast<unsigned char>(separator) >= 0x80)
        return std::nullopt;
    if (text.size() > 5 && !isLineEnd(text[5])) return std::nullopt;
    bodyStart = text.size() > 5 ? afterLineEnd(text, 5) : text.size();
    return separator;
}

// The separator, from the structure of the first lines: tab when the first
// line holds one outside quotes, comma when it holds commas instead; when it
// holds both, the one that divides the sampled lines alike more often (tab
// on a tie); when it holds neither, the one more lines hold.
char chooseSeparator(std::string_view text) {
    struct Counts {
        std::size_t tabs = 0, commas = 0;
    };
    std::vector<Counts> lines(1);
    bool quoted = false;
    bool fieldStart = true;
    for (std::size_t at = 0; at < std::min(text.size(), kSampleBytes);) {
        const char c = text[at];
        if (quoted) {
            if (c == '"') quoted = false;
            ++at;
            continue;
        }
        if (c == '"' && fieldStart) {
            quoted = true;
            ++at;
            continue;
        }
        fieldStart = c == '\t' || c == ',';
        if (c == '\t') ++lines.back().tabs;
        if (c == ',') ++lines.back().commas;
        if (isLineEnd(c)) {
            fieldStart = true;
            at = afterLineEnd(text, at);
            if (lines.size() == kSampleLines) break;
            lines.emplace_back();
            continue;
        }
        ++at;
    }
    const auto alike = [&](std::size_t Counts::*count) {
        std::size_t same = 0;
        for (const Counts& line : lines) same += line.*count == lines.front().*count ? 1 : 0;
        return same;
    };
    const auto holding = [&](std::size_t Counts::*count) {
        return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const Counts& l) { return l.*count > 0; }));
    };
    const Counts& first = lines.front();
    if (first.tabs > 0 && first.commas > 0) return alike(&Counts::commas) > alike(&Counts::tabs) ? ',' : '\t';
    if (first.tabs > 0) return '\t';
    if (first.commas > 0) return ',';
    return holding(&Counts::commas) > holding(&Counts::tabs) ? ',' : '\t';
}

// One pass over the text's fields: each that holds something is handed on
// as a text cell, pointing into the text where it stands there as it is,
// in `scratch` where quotes had to be undone. Ends after the first row past
// the grid that holds a value, as the application stops there.
std::optional<std::string> parseFields(std::string_view text, char separator, CellVisitor& visitor) {
    std::string scratch;
    std::uint32_t row = 0;
    std::uint32_t col = 0;
    bool pastGrid = false;
    const auto handOn = [&](std::string_view field) {
        if (field.empty()) return Flow::Continue;
        Cell cell;
        cell.row = row;
        cell.col = col;
        cell.text = field;
        if (row >= kGridRows) pastGrid = true;
        return visitor.visit(row, col, &cell);
    };
    std::size_t at = 0;
    while (at < text.size() && !pastGrid) {
        std::string_view field;
        if (text[at] == '"') {
            // A quoted field, to its closing quote; what follows that, up to
            // the separator, joins it.
            std::size_t i = at + 1;
            const std::size_t close = std::min(text.find('"', i), text.size());
            bool copied = false;
            std::size_t end = close;
            if (close + 1 < text.size() && text[close + 1] == '"') {
                copied = true;
                scratch.clear();
                while (i < text.size()) {
                    if (text[i] == '"') {
                        if (i + 1 < text.size() && text[i + 1] == '"') {
                            scratch.push_back('"');
                            i += 2;
                            continue;
                        }
                        break;
                    }
                    const std::size_t next = std::min(text.find('"', i), text.size());
                    scratch.append(text.substr(i, next - i));
                    i = next;
                }
                end = i;
            }
            i = std::min(end + 1, text.size());
            std::size_t tail = i;
            while (tail < text.size() && text[tail] != separator && !isLineEnd(text[tail])) ++tail;
            if (tail > i && !copied) {
                scratch.assign(text.substr(at + 1, end - at - 1));
                copied = true;
            }
            if (copied) {
                scratch.append(text.substr(i, tail - i));
                field = scratch;
            } else {
                field = text.substr(at + 1, end - at - 1);
            }
            at = tail;
        } else {
            std::size_t end = at;
            while (end < text.size() && text[end] != separator && !isLineEnd(text[end])) ++end;
            field = text.substr(at, end - at);
            at = end;
        }
        if (handOn(field) == Flow::Stop) return std::nullopt;
        if (at >= text.size()) break;
        if (text[at] == separator) {
            ++at;
            if (col < kGridColumns) ++col;
            // A separator at the very end leaves no field after it.
            continue;
        }
        at = afterLineEnd(text, at);
        if (row < kGridRows) ++row;
        col = 0;
    }
    return std::nullopt;
}

// The text as UTF-8: the file itself when it is valid UTF-8 read as such,
// or ASCII read as the Western code page (a BOM left out), else decoded
// into `decoded`.
std::string_view utf8Text(std::span<const std::uint8_t> file, std::uint16_t codePage, std::string& decoded) {
    constexpr std::uint16_t kWestern = 1252;
    if (codePage == html::kUtf8CodePage || codePage == kWestern) {
        std::string_view text(reinterpret_cast<const char*>(file.data()), file.size());
        if (codePage == html::kUtf8CodePage && text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
        bool asItIs = true;
        for (std::size_t at = 0; at < text.size() && asItIs;) {
            if (static_cast<unsigned char>(text[at]) < 0x80) {
                ++at;
                continue;
            }
            char32_t codePoint = 0;
            const std::size_t length = codePage == kWestern ? 0 : text::decodeUtf8(text, at, codePoint);
            asItIs = length > 0;
            at += length;
        }
        if (asItIs) return text;
    }
    decoded = html::decodeToUtf8(file, codePage);
    return decoded;
}

}  // namespace

std::optional<Error> readTextWorkbook(std::span<const std::uint8_t> file, std::string_view sheetName, CellSink& sink) {
    const std::optional<std::uint16_t> declared = html::declaredCodePage(file);
    const bool utf16 = declared == html::kUtf16LeCodePage || declared == html::kUtf16BeCodePage;
    if (!utf16 && std::find(file.begin(), file.end(), 0) != file.end())
        return makeError(ErrorKind::NotWorkbook, "unknown format");
    const std::uint16_t codePage = utf16 || declared == html::kUtf8CodePage ? *declared : html::undeclaredCodePage(file);
    std::string decoded;
    std::string_view text = utf8Text(file, codePage, decoded);

    std::size_t bodyStart = 0;
    const std::optional<char> declaredSep = declaredSeparator(text, bodyStart);
    text.remove_prefix(bodyStart);
    const char separator = declaredSep.value_or(chooseSeparator(text));

    if (sink.beginWorkbook(WorkbookInfo{}) == Flow::Stop) return std::nullopt;
    const SheetInfo info{0, std::string(sheetName), Visibility::Visible};
    readSheetInTwoPasses(
        info, "sheet 1", [&](CellVisitor& visitor) { return parseFields(text, separator, visitor); }, sink);
    return std::nullopt;
}

}  // namespace sorvanek::xls::plain_text
