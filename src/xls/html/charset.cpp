/*
 * Finds the code page of an HTML or XML document and decodes the document to UTF-8.
 * declaredCodePage goes from the strongest evidence to the weakest: byte order mark, UTF-16 byte
 * pattern, XML declaration, meta tags. When it finds nothing, undeclaredCodePage tests the bytes
 * as UTF-8 and leaves what fails to detectLegacyCodePage. Labels become numbers through
 * codePageOfLabel, and decodeToUtf8 takes the number that was chosen. The functions share no
 * state.
 */
#include "xls/html/charset.h"

#include <algorithm>
#include <cstring>

#include "text/ascii.h"
#include "text/utf16.h"
#include "text/utf8.h"
#include "xls/code_page.h"
#include "xls/file_format.h"

namespace sorvanek::xls::html {
namespace {

// Bounds the search for a declaration in the text; one that starts after this many bytes is not
// found.
constexpr std::size_t kDeclarationSearch = 4096;

bool startsWith(std::span<const std::uint8_t> bytes, std::string_view prefix) {
    return bytes.size() >= prefix.size() && std::memcmp(bytes.data(), prefix.data(), prefix.size()) == 0;
}

// The value after `charset=` or `encoding=` at `at` in `head`, quotes and
// spaces stripped.
std::string valueAfter(const std::string& head, std::size_t at) {
    while (at < head.size() && (head[at] == ' ' || head[at] == '"' || head[at] == '\'')) ++at;
    std::size_t end = at;
    // Stops at whichever quote, separator or tag end comes first, so quoted and bare values both
    // work: `"gb2312">` and `gb2312;` each give gb2312. The result is empty when nothing stands
    // before the stop.
    while (end < head.size() && head[end] != '"' && head[end] != '\'' && head[end] != ';' && head[end] != ' ' &&
           head[end] != '>' && head[end] != '/' && head[end] != '?')
        ++end;
    return head.substr(at, end - at);
}

}  // namespace

std::optional<std::uint16_t> codePageOfLabel(std::string_view label) {
    // The table below is in lower case and compared exactly, so the label has to be lowered first.
    const std::string l = text::loweredAscii(label);
    static constexpr struct {
        std::string_view label;
        std::uint16_t codePage;
    } kLabels[] = {
        {"utf-8", 65001},        {"utf8", 65001},         {"unicode-1-1-utf-8", 65001},
        {"gbk", 936},            {"gb2312", 936},         {"gb_2312-80", 936},
        {"x-gbk", 936},          {"cp936", 936},          {"windows-936", 936},
        {"gb18030", 54936},      {"big5", 950},           {"big5-hkscs", 950},
        {"x-x-big5", 950},       {"cp950", 950},          {"shift_jis", 932},
        {"shift-jis", 932},      {"sjis", 932},           {"x-sjis", 932},
        {"windows-31j", 932},    {"ms_kanji", 932},       {"cp932", 932},
        {"euc-jp", 20932},       {"euc-kr", 949},         {"ks_c_5601-1987", 949},
        {"cp949", 949},          {"iso-8859-1", 1252},    {"latin1", 1252},
        {"us-ascii", 1252},      {"ascii", 1252},         {"iso-8859-2", 28592},
        {"iso-8859-5", 28595},   {"iso-8859-7", 28597},   {"iso-8859-15", 28605},
        {"koi8-r", 20866},       {"utf-16", 1200},        {"utf-16le", 1200},
        {"utf-16be", 1201},      {"windows-874", 874},    {"tis-620", 874},
    };
    for (const auto& e : kLabels)
        if (e.label == l) return e.codePage;
    // windows-1250 ... windows-1258, cp1252
    for (std::string_view prefix : {"windows-", "cp", "x-cp"}) {
        // Exactly four characters may follow the prefix, and they are checked to be digits, so
        // std::stoi can neither throw nor overflow. "windows-1251" gives 1251; "cp1200" has the
        // right shape but falls outside the range.
        if (l.starts_with(prefix) && l.size() == prefix.size() + 4) {
            const std::string digits = l.substr(prefix.size());
            if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
                const int n = std::stoi(digits);
                if (n >= 1250 && n <= 1258) return static_cast<std::uint16_t>(n);
            }
        }
    }
    return std::nullopt;
}

std::optional<std::uint16_t> declaredCodePage(std::span<const std::uint8_t> document) {
    if (startsWith(document, "\xEF\xBB\xBF")) return kUtf8CodePage;
    if (startsWith(document, "\xFF\xFE")) return kUtf16LeCodePage;
    if (startsWith(document, "\xFE\xFF")) return kUtf16BeCodePage;
    // Has to precede the text search, which would not find "<?xml" with NULs between its letters.
    switch (utf16DeclarationOrder(document)) {
        case Utf16Order::LittleEndian: return kUtf16LeCodePage;
        case Utf16Order::BigEndian: return kUtf16BeCodePage;
        case Utf16Order::None: break;
    }
    const auto head = document.first(std::min(document.size(), kDeclarationSearch));
    const std::string text = text::loweredAscii({reinterpret_cast<const char*>(head.data()), head.size()});
    // An XML declaration comes first or not at all.
    std::size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t' || text[start] == '\r' || text[start] == '\n'))
        ++start;
    // `start` equals text.size() for an empty or blank head; compare accepts that position and
    // finds no match.
    if (text.compare(start, 5, "<?xml") == 0) {
        const std::size_t end = text.find("?>", start);
        const std::size_t encoding = text.find("encoding=", start);
        // A missing "?>" leaves `end` at npos, the largest value, so a declaration cut off by the
        // search limit still counts. A label that is not known falls through to the meta tags.
        if (encoding != std::string::npos && encoding < end) {
            if (auto cp = codePageOfLabel(valueAfter(text, encoding + 9))) return cp;
        }
    }
    for (std::size_t meta = text.find("<meta"); meta != std::string::npos; meta = text.find("<meta", meta + 5)) {
        const std::size_t end = text.find('>', meta);
        const std::size_t charset = text.find("charset", meta);
        // A "charset" beyond `end` belongs to something after this tag, so the tag is passed over.
        if (charset == std::string::npos || charset > end) continue;
        // In an unclosed tag `end` is npos and does not bound the scan; the NUL that std::string
        // has at text[size()] stops it and then fails the test for '='.
        std::size_t at = charset + 7;
        while (at < end && text[at] == ' ') ++at;
        if (at >= end || text[at] != '=') continue;
        const std::optional<std::uint16_t> cp = codePageOfLabel(valueAfter(text, at + 1));
        // A page that says UTF-16 in ASCII bytes is not UTF-16.
        if (cp && *cp != kUtf16LeCodePage && *cp != kUtf16BeCodePage) return cp;
    }
    return std::nullopt;
}

std::uint16_t undeclaredCodePage(std::span<const std::uint8_t> document) {
    const std::string_view text(reinterpret_cast<const char*>(document.data()), document.size());
    bool ascii = true;
    for (std::size_t at = 0; at < text.size();) {
        if (static_cast<std::uint8_t>(text[at]) < 0x80) {
            ++at;
            continue;
        }
        ascii = false;
        char32_t cp = 0;
        const std::size_t length = text::decodeUtf8(text, at, cp);
        // One invalid sequence rules out UTF-8, and the detection gets the whole document, not
        // just the rest of it.
        if (length == 0) return detectLegacyCodePage(document);
        at += length;
    }
    // Bytes below 0x80 mean the same in 1252 and UTF-8, so for pure ASCII the choice does not
    // alter the text.
    return ascii ? 1252 : kUtf8CodePage;
}

std::string decodeToUtf8(std::span<const std::uint8_t> document, std::uint16_t codePage) {
    std::string out;
    if (codePage == kUtf16LeCodePage || codePage == kUtf16BeCodePage) {
        // Either BOM is skipped, whichever order `codePage` names; the order of the bytes below
        // follows `codePage` alone.
        std::size_t at = startsWith(document, "\xFF\xFE") || startsWith(document, "\xFE\xFF") ? 2 : 0;
        std::vector<char16_t> units;
        units.reserve(document.size() / 2);
        // An odd last byte makes no unit and is dropped.
        for (; at + 1 < document.size(); at += 2) {
            // The bytes 42 30 make 0x3042 as little-endian and 0x4230 as big-endian.
            const auto low = document[at + (codePage == kUtf16LeCodePage ? 0 : 1)];
            const auto high = document[at + (codePage == kUtf16LeCodePage ? 1 : 0)];
            units.push_back(static_cast<char16_t>(low | (high << 8)));
        }
        // Converting all units in one call keeps the two halves of a surrogate pair together.
        text::appendUtf16AsUtf8(units.data(), units.size(), out);
        return out;
    }
    if (codePage == kUtf8CodePage) {
        if (startsWith(document, "\xEF\xBB\xBF")) document = document.subspan(3);
        // Invalid sequences become U+FFFD, as a browser shows them.
        const std::string_view text(reinterpret_cast<const char*>(document.data()), document.size());
        // A first estimate, not a limit: an invalid byte grows to the three bytes of U+FFFD.
        out.reserve(text.size());
        for (std::size_t at = 0; at < text.size();) {
            char32_t cp = 0;
            const std::size_t length = text::decodeUtf8(text, at, cp);
            if (length == 0) {
                text::appendCodePointAsUtf8(U'\uFFFD', out);
                // Moving on by a single byte keeps the valid characters after a bad one: 41 FF 42
                // becomes A, U+FFFD, B.
                ++at;
            } else {
                out.append(text.substr(at, length));
                at += length;
            }
        }
        return out;
    }
    CodePage decoder(codePage);
    decoder.appendUtf8(document.data(), document.size(), out);
    return out;
}

}  // namespace sorvanek::xls::html
