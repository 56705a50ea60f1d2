/*
 * Turns a path or a cell into one output record, appended to the caller's string without clearing
 * it. The record's style picks JSON, escaped text or, for a path alone off a terminal, the raw
 * bytes; the terminator comes last in each form. Both plain-text escapers share one loop and
 * differ only in the rules they hand it, while JSON has its own loop. Text is walked by UTF-8
 * sequence, and a byte that does not decode is handled alone, so bad input neither stops a loop
 * nor is dropped.
 */
#include "find_records.h"

#include "text/utf8.h"
#include "sorvanek/xls/cell_reference.h"

namespace sorvanek::app {

namespace {

#if defined(_WIN32)
constexpr bool kBackslashSeparates = true;
#else
constexpr bool kBackslashSeparates = false;
#endif

// Three digits whatever the value, so a digit that follows in the text cannot be taken for part of
// the escape: 0x9B gives \233.
void appendOctal(unsigned char byte, std::string& out) {
    out.push_back('\\');
    out.push_back(static_cast<char>('0' + (byte >> 6)));
    out.push_back(static_cast<char>('0' + ((byte >> 3) & 7)));
    out.push_back(static_cast<char>('0' + (byte & 7)));
}

void appendHex4(unsigned value, std::string& out) {
    constexpr char kDigits[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kDigits[(value >> shift) & 0xF]);
}

bool isControl(char32_t codePoint) { return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F); }

// How the escapes differ: which of backslash, tab, CR and LF are shown as
// two characters, and whether the rest of the control characters and the
// bytes that are no UTF-8 are shown as octal.
struct Rules {
    bool backslash;
    bool lineCharacters;
    bool otherControls;
};

void appendEscaped(std::string_view text, const Rules& rules, std::string& out) {
    for (std::size_t at = 0; at < text.size();) {
        const char c = text[at];
        const auto byte = static_cast<unsigned char>(c);
        // Printable ASCII needs no decoding; the backslash is left to the next branch because its
        // treatment depends on the rules.
        if (byte >= 0x20 && byte < 0x7F && c != '\\') {
            out.push_back(c);
            ++at;
            continue;
        }
        if (c == '\\' || c == '\t' || c == '\r' || c == '\n') {
            const bool escaped = c == '\\' ? rules.backslash : rules.lineCharacters;
            if (!escaped) {
                out.push_back(c);
            } else {
                out.push_back('\\');
                out.push_back(c == '\\' ? '\\' : c == '\t' ? 't' : c == '\r' ? 'r' : 'n');
            }
            ++at;
            continue;
        }
        char32_t codePoint = 0;
        const std::size_t length = text::decodeUtf8(text, at, codePoint);
        // The length is tested first: at 0 there is no character to classify. U+009B, stored as C2
        // 9B, comes out as \302\233.
        if (rules.otherControls && (length == 0 || isControl(codePoint))) {
            // Each byte of it: a stray byte on its own, a C1 character as its two.
            const std::size_t bytes = length == 0 ? 1 : length;
            for (std::size_t i = 0; i < bytes; ++i) appendOctal(static_cast<unsigned char>(text[at + i]), out);
            at += bytes;
            continue;
        }
        // A byte that does not decode still counts as one, otherwise the loop would stay in place;
        // it is copied unchanged.
        const std::size_t bytes = length == 0 ? 1 : length;
        out.append(text.substr(at, bytes));
        at += bytes;
    }
}

void endRecord(const RecordStyle& style, std::string& out) { out.push_back(style.null ? '\0' : '\n'); }

}  // namespace

// Backslashes are doubled on every platform, even in a Windows path, so that a literal backslash
// followed by t stays distinct from an escaped tab.
void appendField(std::string_view text, bool terminal, std::string& out) {
    appendEscaped(text, Rules{true, true, terminal}, out);
}

void appendForTerminal(std::string_view text, std::string& out) {
    appendEscaped(text, Rules{!kBackslashSeparates, true, true}, out);
}

void appendJsonString(std::string_view text, std::string& out) {
    out.push_back('"');
    for (std::size_t at = 0; at < text.size();) {
        const char c = text[at];
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            if (c == '"' || c == '\\') out.push_back('\\');
            out.push_back(c);
            ++at;
            continue;
        }
        char32_t codePoint = 0;
        const std::size_t length = text::decodeUtf8(text, at, codePoint);
        if (length == 0) {
            appendHex4(0xDC00u + byte, out);
            ++at;
        } else if (isControl(codePoint)) {
            // Switching on the first byte is enough: tab, CR and LF are single bytes, and the lead
            // byte of a C1 character matches none of them.
            switch (c) {
                case '\t': out += "\\t"; break;
                case '\r': out += "\\r"; break;
                case '\n': out += "\\n"; break;
                default: appendHex4(static_cast<unsigned>(codePoint), out); break;
            }
            at += length;
        } else {
            out.append(text.substr(at, length));
            at += length;
        }
    }
    out.push_back('"');
}

void appendPathRecord(std::string_view path, const RecordStyle& style, std::string& out) {
    if (style.json) {
        out += "{\"path\":";
        appendJsonString(path, out);
        out.push_back('}');
    } else if (style.terminal) {
        appendForTerminal(path, out);
    } else {
        // Off a terminal the path is written byte for byte, so that a program reading it gets the
        // name as it is.
        out.append(path);
    }
    endRecord(style, out);
}

void appendCellRecord(std::string_view path, bool showPath, std::string_view sheet, std::uint32_t row, std::uint32_t col,
                      std::string_view text, const RecordStyle& style, std::string& out) {
    if (style.json) {
        out += "{\"path\":";
        appendJsonString(path, out);
        out += ",\"sheet\":";
        appendJsonString(sheet, out);
        out += ",\"cell\":\"";
        xls::appendCellReference(row, col, out);
        out += "\",\"text\":";
        appendJsonString(text, out);
        out.push_back('}');
    } else {
        // Without the path its tab goes too, so the record starts at the sheet and has three
        // fields instead of four.
        if (showPath) {
            appendField(path, style.terminal, out);
            out.push_back('\t');
        }
        appendField(sheet, style.terminal, out);
        out.push_back('\t');
        xls::appendCellReference(row, col, out);
        out.push_back('\t');
        appendField(text, style.terminal, out);
    }
    endRecord(style, out);
}

}  // namespace sorvanek::app
