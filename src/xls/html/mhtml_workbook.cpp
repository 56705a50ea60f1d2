#include "xls/html/mhtml_workbook.h"

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "text/ascii.h"
#include "xls/html/charset.h"
#include "xls/html/html_tokenizer.h"
#include "xls/html/html_workbook.h"

namespace sorvanek::xls::html {
namespace {

// Bounds both the parts taken from a file and the sheets taken from its list; what comes after is
// left out.
constexpr std::size_t kMaxParts = 10000;

// location keeps its case because partAt() compares it exactly. body is a view into the file,
// still transfer-encoded.
struct Part {
    std::string location;  // Content-Location, as written
    std::string type;      // Content-Type, lower case
    std::string encoding;  // Content-Transfer-Encoding, lower case
    std::string_view body;
};

// Header lines up to the first empty line, continuation lines joined; the
// value of `name` (lower case) among them.
std::string headerValue(std::string_view headers, std::string_view name) {
    // The search runs through to the last line, so a header that occurs twice gives its later
    // value.
    std::string value;
    bool inValue = false;
    std::size_t at = 0;
    while (at < headers.size()) {
        std::size_t end = headers.find('\n', at);
        if (end == std::string_view::npos) end = headers.size();
        std::string_view line = headers.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        at = end + 1;
        if (!line.empty() && (line[0] == ' ' || line[0] == '\t')) {
            // A folded line is added with its leading blank, so a boundary written on a second
            // line becomes part of the value that parameter() searches.
            if (inValue) value += line;
            continue;
        }
        inValue = false;
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        if (text::loweredAscii(line.substr(0, colon)) != name) continue;
        std::string_view v = line.substr(colon + 1);
        while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
        value = v;
        inValue = true;
    }
    return value;
}

// A parameter of a header value ("boundary", "charset"), quotes removed.
std::string parameter(std::string_view value, std::string_view name) {
    // The search runs on a lowered copy, but the result is cut from value itself. Positions agree
    // because lowering ASCII keeps the length, and a boundary keeps its case. name must be given
    // in lower case.
    const std::string low = text::loweredAscii(value);
    std::size_t at = low.find(std::string(name) + "=");
    if (at == std::string::npos) return {};
    at += name.size() + 1;
    if (at < value.size() && value[at] == '"') {
        const std::size_t end = value.find('"', at + 1);
        return std::string(value.substr(at + 1, (end == std::string_view::npos ? value.size() : end) - at - 1));
    }
    // An unquoted value ends at a semicolon, a space or a CR: "boundary=abc; x" gives "abc".
    std::size_t end = at;
    while (end < value.size() && value[end] != ';' && value[end] != ' ' && value[end] != '\r') ++end;
    return std::string(value.substr(at, end - at));
}

// Splits the header block from the body: up to the first empty line.
std::pair<std::string_view, std::string_view> splitHeaders(std::string_view text) {
    // Lines may end in CR LF or in LF alone. Without an empty line the whole text counts as
    // headers and the body is empty.
    for (std::string_view separator : {"\r\n\r\n", "\n\n"}) {
        const std::size_t at = text.find(separator);
        if (at != std::string_view::npos) return {text.substr(0, at), text.substr(at + separator.size())};
    }
    return {text, {}};
}

// Gives -1 for anything but a hex digit, which keeps it apart from the digit 0.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Undoes quoted-printable: "=3D" gives 3 * 16 + 13 = 61, the '=' sign itself, and an '=' at a line
// end joins two lines. The output is never longer than the input, so the reserved room is enough.
std::vector<std::uint8_t> decodeQuotedPrintable(std::string_view body) {
    std::vector<std::uint8_t> out;
    out.reserve(body.size());
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (body[i] != '=') {
            out.push_back(static_cast<std::uint8_t>(body[i]));
            continue;
        }
        if (i + 1 < body.size() && body[i + 1] == '\n') {
            ++i;  // a soft line break
        } else if (i + 2 < body.size() && body[i + 1] == '\r' && body[i + 2] == '\n') {
            i += 2;
        } else if (i + 2 < body.size() && hexValue(body[i + 1]) >= 0 && hexValue(body[i + 2]) >= 0) {
            out.push_back(static_cast<std::uint8_t>(hexValue(body[i + 1]) * 16 + hexValue(body[i + 2])));
            i += 2;
        } else {
            // An '=' that starts no escape is kept, and the characters after it are copied in the
            // next rounds.
            out.push_back('=');
        }
    }
    return out;
}

// Gathers four characters of six bits each and writes them as three bytes: "TWFu" has the values
// 19, 22, 5 and 46, together 0x4D616E, the bytes of "Man".
std::vector<std::uint8_t> decodeBase64(std::string_view body) {
    std::vector<std::uint8_t> out;
    out.reserve(body.size() / 4 * 3);
    std::uint32_t bits = 0;
    int count = 0;
    for (char c : body) {
        int v = -1;
        if (c >= 'A' && c <= 'Z') v = c - 'A';
        else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
        else if (c >= '0' && c <= '9') v = c - '0' + 52;
        else if (c == '+') v = 62;
        else if (c == '/') v = 63;
        else if (c == '=') break;
        // Line breaks and other characters outside the alphabet are skipped, while a '=' has
        // already ended the loop.
        if (v < 0) continue;
        bits = (bits << 6) | static_cast<std::uint32_t>(v);
        if (++count == 4) {
            out.push_back(static_cast<std::uint8_t>(bits >> 16));
            out.push_back(static_cast<std::uint8_t>(bits >> 8));
            out.push_back(static_cast<std::uint8_t>(bits));
            bits = 0;
            count = 0;
        }
    }
    // Three characters left over hold 18 bits, the lowest two unused: two bytes. Two hold 12 bits,
    // four unused: one byte. A single one is too short for a byte and is dropped.
    if (count == 3) {
        out.push_back(static_cast<std::uint8_t>(bits >> 10));
        out.push_back(static_cast<std::uint8_t>(bits >> 2));
    } else if (count == 2) {
        out.push_back(static_cast<std::uint8_t>(bits >> 4));
    }
    return out;
}

// Cuts the body at "--" and the boundary. Text ahead of the first delimiter belongs to no part.
std::vector<Part> splitParts(std::string_view body, const std::string& boundary) {
    std::vector<Part> parts;
    const std::string delimiter = "--" + boundary;
    std::size_t at = body.find(delimiter);
    while (at != std::string_view::npos && parts.size() < kMaxParts) {
        std::size_t start = at + delimiter.size();
        if (body.substr(start, 2) == "--") break;  // the closing delimiter
        // Without a further delimiter the part runs to the end, so a file that lacks its closing
        // delimiter still gives its last part.
        const std::size_t next = body.find(delimiter, start);
        std::string_view chunk = body.substr(start, (next == std::string_view::npos ? body.size() : next) - start);
        while (!chunk.empty() && (chunk.front() == '\r' || chunk.front() == '\n')) chunk.remove_prefix(1);
        const auto [headers, content] = splitHeaders(chunk);
        parts.push_back({headerValue(headers, "content-location"), text::loweredAscii(headerValue(headers, "content-type")),
                         text::loweredAscii(headerValue(headers, "content-transfer-encoding")), content});
        at = next;
    }
    return parts;
}

// The part's text as UTF-8: transfer encoding undone, then the charset its
// Content-Type or its own markup names.
std::string decodePart(const Part& part) {
    std::vector<std::uint8_t> bytes;
    if (part.encoding == "quoted-printable") {
        bytes = decodeQuotedPrintable(part.body);
    } else if (part.encoding == "base64") {
        bytes = decodeBase64(part.body);
    } else {
        // Any other encoding, or none, leaves the bytes as they are.
        bytes.assign(part.body.begin(), part.body.end());
    }
    // The charset of the header goes first; the markup is asked when that gives no code page or
    // 1252.
    std::optional<std::uint16_t> codePage = codePageOfLabel(parameter(part.type, "charset"));
    // us-ascii is what the application writes for pages whose other
    // characters are references; their own meta may say more.
    if (!codePage || *codePage == 1252) {
        if (auto declared = declaredCodePage(bytes)) codePage = declared;
    }
    return decodeToUtf8(bytes, codePage.value_or(undeclaredCodePage(bytes)));
}

struct SheetSource {
    std::string name;
    std::string href;
};

// The worksheets that the workbook part lists, in its own XML inside a
// conditional comment: <x:ExcelWorksheet><x:Name>..</x:Name>
// <x:WorksheetSource HRef=".."/></x:ExcelWorksheet>.
std::vector<SheetSource> listedSheets(std::string_view page) {
    std::vector<SheetSource> sheets;
    const std::string low = text::loweredAscii(page);
    std::size_t at = 0;
    while ((at = low.find("<x:excelworksheet>", at)) != std::string::npos && sheets.size() < kMaxParts) {
        const std::size_t end = low.find("</x:excelworksheet>", at);
        if (end == std::string::npos) break;
        // Each look stays inside this entry, so that an entry without a
        // name or a source costs its own length, not the rest of the page.
        const std::string_view entry = std::string_view(low).substr(0, end);
        SheetSource sheet;
        const std::size_t name = entry.find("<x:name>", at);
        if (name != std::string_view::npos) {
            const std::size_t nameEnd = std::min(entry.find("</x:name>", name), end);
            std::string raw(page.substr(name + 8, nameEnd - name - 8));
            appendDecodedHtmlText(raw, sheet.name);
        }
        const std::size_t source = entry.find("<x:worksheetsource", at);
        if (source != std::string_view::npos) {
            const std::size_t href = entry.find("href=", source);
            if (href != std::string_view::npos && href + 5 < end) {
                const std::size_t open = href + 5;
                const char quote = page[open];
                const std::size_t close = entry.find(quote, open + 1);
                if ((quote == '"' || quote == '\'') && close != std::string_view::npos)
                    appendDecodedHtmlText(page.substr(open + 1, close - open - 1), sheet.href);
            }
        }
        sheets.push_back(std::move(sheet));
        at = end;
    }
    return sheets;
}

// The parts by where they lie. The part a relative reference names is the
// first whose location is it or ends with "/" and it, else the first whose
// file name is the reference's: each a question of the first location that
// ends with a text, answered over the locations written backwards and
// sorted (those ending alike lie together) with the least part number of
// each stretch at hand, so that no question costs more than a logarithm of
// the parts times its own length.
class PartLocations {
public:
    explicit PartLocations(const std::vector<Part>& parts) : reversed_(parts.size()), order_(parts.size()) {
        for (std::size_t i = 0; i < parts.size(); ++i) {
            reversed_[i].assign(parts[i].location.rbegin(), parts[i].location.rend());
            std::replace(reversed_[i].begin(), reversed_[i].end(), '\\', '/');
            order_[i] = i;
        }
        std::sort(order_.begin(), order_.end(), [&](std::size_t a, std::size_t b) { return reversed_[a] < reversed_[b]; });
        // least_[k][i]: the least part number among order_[i .. i + 2^k).
        least_.push_back(order_);
        for (std::size_t width = 1; 2 * width <= order_.size(); width *= 2) {
            const std::vector<std::size_t>& below = least_.back();
            std::vector<std::size_t> level(order_.size() - 2 * width + 1);
            for (std::size_t i = 0; i < level.size(); ++i) level[i] = std::min(below[i], below[i + width]);
            least_.push_back(std::move(level));
        }
    }

    std::optional<std::size_t> find(std::string_view href) const {
        std::string want(href);
        std::replace(want.begin(), want.end(), '\\', '/');
        while (want.starts_with("./")) want.erase(0, 2);
        std::optional<std::size_t> found = firstEndingWith("/" + want, false);
        if (const auto same = firstEndingWith(want, true); same && (!found || *same < *found)) found = same;
        if (found) return found;
        const std::size_t slash = want.rfind('/');
        const std::string file = slash == std::string::npos ? want : want.substr(slash + 1);
        if (file.empty()) return std::nullopt;
        return firstEndingWith("/" + file, false);
    }

private:
    // The first part whose location ends with `suffix` (or is it, `whole`).
    std::optional<std::size_t> firstEndingWith(std::string_view suffix, bool whole) const {
        const std::string key(suffix.rbegin(), suffix.rend());
        const auto byKey = [&](std::size_t part) { return std::string_view(reversed_[part]); };
        const auto begin = std::lower_bound(order_.begin(), order_.end(), key,
                                            [&](std::size_t part, const std::string& k) { return byKey(part) < k; });
        const auto end = std::partition_point(begin, order_.end(), [&](std::size_t part) {
            return whole ? byKey(part) == key : byKey(part).starts_with(key);
        });
        if (begin == end) return std::nullopt;
        return leastIn(static_cast<std::size_t>(begin - order_.begin()), static_cast<std::size_t>(end - order_.begin()));
    }

    std::size_t leastIn(std::size_t begin, std::size_t end) const {
        std::size_t level = 0;
        while ((std::size_t{2} << level) <= end - begin) ++level;
        return std::min(least_[level][begin], least_[level][end - (std::size_t{1} << level)]);
    }

    std::vector<std::string> reversed_;
    std::vector<std::size_t> order_;
    std::vector<std::vector<std::size_t>> least_;
};

}  // namespace

bool isMhtml(std::span<const std::uint8_t> file) {
    // Type and boundary must be named within the first 4096 bytes for the file to be recognized.
    const std::string_view text(reinterpret_cast<const char*>(file.data()), std::min<std::size_t>(file.size(), 4096));
    const auto [headers, body] = splitHeaders(text);
    const std::string type = text::loweredAscii(headerValue(headers, "content-type"));
    return type.starts_with("multipart/related") && !parameter(type, "boundary").empty();
}

std::optional<Error> readMhtmlWorkbook(std::span<const std::uint8_t> file, std::string_view sheetName,
                                       CellSink& sink) {
    const std::string_view text(reinterpret_cast<const char*>(file.data()), file.size());
    const auto [headers, body] = splitHeaders(text);
    const std::string boundary = parameter(headerValue(headers, "content-type"), "boundary");
    const std::vector<Part> parts = splitParts(body, boundary);
    const Part* main = nullptr;
    for (const Part& part : parts) {
        if (part.type.starts_with("text/html")) {
            main = &part;
            break;
        }
    }
    if (main == nullptr) return makeError(ErrorKind::NotWorkbook, "MIME document without a web page");

    const std::string mainPage = decodePart(*main);
    const std::vector<SheetSource> sheets = listedSheets(mainPage);
    if (sink.beginWorkbook(WorkbookInfo{}) == Flow::Stop) return std::nullopt;
    if (sheets.empty()) {
        readHtmlSheet(mainPage, SheetInfo{0, std::string(sheetName), Visibility::Visible}, "sheet 1", sink);
        return std::nullopt;
    }
    SheetTally tally;
    const PartLocations locations(parts);
    // The sheet that read each part: a part is decoded and read once, as the
    // application writes a part for each sheet.
    std::unordered_map<std::size_t, std::size_t> readBy;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        const std::string where = "sheet " + std::to_string(i + 1);
        const std::optional<std::size_t> part = locations.find(sheets[i].href);
        if (!part) {
            sink.fault(makeError(ErrorKind::Damaged, where + ": its part " + sheets[i].href + " is missing"));
            tally.add(SheetPassOutcome::Unreadable);
            continue;
        }
        if (const auto [first, isNew] = readBy.try_emplace(*part, i); !isNew) {
            sink.fault(makeError(ErrorKind::Damaged, where + ": its part " + sheets[i].href + " is that of sheet " +
                                                         std::to_string(first->second + 1) + ", read once"));
            continue;
        }
        const SheetInfo info{tally.reported(), sheets[i].name, Visibility::Visible};
        const SheetPassOutcome outcome = readHtmlSheet(decodePart(parts[*part]), info, where, sink);
        if (outcome == SheetPassOutcome::Stopped) return std::nullopt;
        tally.add(outcome);
    }
    return tally.verdict();
}

}  // namespace sorvanek::xls::html
