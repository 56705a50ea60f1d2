#include "text/text_folder.h"

#include <unicode/unorm2.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "text/ascii.h"
#include "text/utf16.h"
#include "text/utf8.h"

namespace sorvanek::text {

namespace {

const UNormalizer2* nfkcCaseFolding() {
    static const UNormalizer2* const normalizer = [] {
        UErrorCode status = U_ZERO_ERROR;
        const UNormalizer2* instance = unorm2_getNFKCCasefoldInstance(&status);
        return U_SUCCESS(status) ? instance : nullptr;
    }();
    return normalizer;
}

// Katakana (U+30A1..U+30F6 and the iteration marks U+30FD, U+30FE) as the
// hiragana 0x60 below them. The few katakana without a hiragana twin stay.
char16_t hiraganaOf(char16_t unit) {
    if ((unit >= 0x30A1 && unit <= 0x30F6) || unit == 0x30FD || unit == 0x30FE) return static_cast<char16_t>(unit - 0x60);
    return unit;
}

// CJK Unified Ideographs and their Extension A: NFKC case folding leaves
// each of them as it is, and none composes with a neighbour.
bool isCjkIdeograph(char32_t codePoint) {
    return (codePoint >= 0x4E00 && codePoint <= 0x9FFF) || (codePoint >= 0x3400 && codePoint <= 0x4DBF);
}

constexpr std::size_t kNoSegment = std::numeric_limits<std::size_t>::max();

// ICU counts in int32_t; a run beyond that is folded by ASCII rules alone.
constexpr std::size_t kLongestNormalizedRun = std::numeric_limits<std::int32_t>::max() / 4;

// Unicode NFKC case folding, then katakana as hiragana. ASCII and CJK
// ideographs take a fast path around ICU.
class IcuTextFolder final : public TextFolder {
public:
    void fold(std::string_view text, std::string& out) override;

    bool contains(std::string_view text, const std::string& needle, const std::string& foldedNeedle) override;

    // Folding leaves ASCII but its letter case as it is.
    bool containsAscii(std::string& text, const std::string&, const std::string& foldedNeedle) override {
        lowerAsciiInPlace(text);
        return text.find(foldedNeedle) != std::string::npos;
    }

private:
    // A character folded on its own, as ICU folded it when last asked.
    struct FoldedCharacter {
        char32_t codePoint = 0;  // 0: none yet (ASCII never comes here)
        std::uint8_t size = 0;
        std::array<char, 11> bytes{};
    };

    // Folds text[segment, end), if a segment is open, and closes it.
    void flushSegment(std::string_view text, std::size_t& segment, std::size_t end, std::string& out);
    void appendFoldedCharacter(std::string_view character, char32_t codePoint, std::string& out);
    void appendFoldedRun(std::string_view run, std::string& out);

    std::u16string source_;
    std::u16string folded_;
    std::array<FoldedCharacter, 256> foldedCharacters_{};
    std::string scratch_;
};

}  // namespace

std::unique_ptr<TextFolder> makeTextFolder() { return std::make_unique<IcuTextFolder>(); }

bool IcuTextFolder::contains(std::string_view text, const std::string&, const std::string& foldedNeedle) {
    if (foldedNeedle.empty()) return true;
    fold(text, scratch_);
    return scratch_.find(foldedNeedle) != std::string::npos;
}

void IcuTextFolder::fold(std::string_view text, std::string& out) {
    out.clear();
    if (isAscii(text)) {
        out.resize(text.size());
        for (std::size_t i = 0; i < text.size(); ++i) out[i] = lowerAscii(text[i]);
        return;
    }
    // ASCII and CJK ideographs are folded here; the other characters go to
    // ICU in segments cut where ICU's folding starts a new one anyway, so
    // that the pieces give what folding the whole would. ASCII and
    // ideographs start a new segment, and an ideograph ends one too. An
    // ASCII character does not (e and U+0301 compose to é), so one right
    // before a character that may compose with it joins that one's segment.
    // A byte that is no UTF-8 is kept as it is and cuts the text too.
    const UNormalizer2* normalizer = nfkcCaseFolding();
    std::size_t segment = kNoSegment;
    std::size_t at = 0;
    while (at < text.size()) {
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            flushSegment(text, segment, at, out);
            out.push_back(lowerAscii(text[at]));
            ++at;
            continue;
        }
        char32_t codePoint = 0;
        const std::size_t length = decodeUtf8(text, at, codePoint);
        if (length == 0 || isCjkIdeograph(codePoint)) {
            flushSegment(text, segment, at, out);
            const std::size_t kept = length == 0 ? 1 : length;
            out.append(text.substr(at, kept));
            at += kept;
            continue;
        }
        const bool startsSegment =
            normalizer != nullptr && unorm2_hasBoundaryBefore(normalizer, static_cast<UChar32>(codePoint)) != 0;
        if (startsSegment) flushSegment(text, segment, at, out);
        if (segment == kNoSegment) {
            segment = at;
            if (!startsSegment && at > 0 && static_cast<unsigned char>(text[at - 1]) < 0x80) {
                --segment;
                out.pop_back();
            }
        }
        at += length;
    }
    flushSegment(text, segment, text.size(), out);
}

void IcuTextFolder::flushSegment(std::string_view text, std::size_t& segment, std::size_t end, std::string& out) {
    if (segment == kNoSegment) return;
    const std::string_view piece = text.substr(segment, end - segment);
    segment = kNoSegment;
    char32_t codePoint = 0;
    if (static_cast<unsigned char>(piece[0]) >= 0x80 && decodeUtf8(piece, 0, codePoint) == piece.size()) {
        appendFoldedCharacter(piece, codePoint, out);
    } else {
        appendFoldedRun(piece, out);
    }
}

// A character that is a segment of its own folds the same wherever it
// stands: the last fold of each of a few characters is kept.
void IcuTextFolder::appendFoldedCharacter(std::string_view character, char32_t codePoint, std::string& out) {
    FoldedCharacter& kept = foldedCharacters_[codePoint % foldedCharacters_.size()];
    if (kept.codePoint == codePoint) {
        out.append(kept.bytes.data(), kept.size);
        return;
    }
    const std::size_t start = out.size();
    appendFoldedRun(character, out);
    const std::size_t size = out.size() - start;
    if (size > kept.bytes.size()) return;
    kept.codePoint = codePoint;
    kept.size = static_cast<std::uint8_t>(size);
    out.copy(kept.bytes.data(), size, start);
}

void IcuTextFolder::appendFoldedRun(std::string_view run, std::string& out) {
    if (run.empty()) return;
    const UNormalizer2* normalizer = nfkcCaseFolding();
    if (normalizer == nullptr || run.size() > kLongestNormalizedRun) {
        for (const char c : run) out.push_back(lowerAscii(c));
        return;
    }
    source_.clear();
    for (std::size_t at = 0; at < run.size();) {
        char32_t codePoint = 0;
        at += decodeUtf8(run, at, codePoint);  // the run is well-formed: never 0
        appendUtf16(codePoint, source_);
    }
    // Folding can lengthen a text (ß to ss, ligatures): grow once if asked.
    folded_.resize(source_.size() * 2 + 8);
    for (int attempt = 0; attempt < 2; ++attempt) {
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length = unorm2_normalize(normalizer, source_.data(), static_cast<int32_t>(source_.size()),
                                                folded_.data(), static_cast<int32_t>(folded_.size()), &status);
        if (status == U_BUFFER_OVERFLOW_ERROR && attempt == 0) {
            folded_.resize(static_cast<std::size_t>(length));
            continue;
        }
        if (U_FAILURE(status)) {
            for (const char c : run) out.push_back(lowerAscii(c));
            return;
        }
        folded_.resize(static_cast<std::size_t>(length));
        break;
    }
    for (std::size_t i = 0; i < folded_.size(); ++i) {
        const char16_t unit = hiraganaOf(folded_[i]);
        if (isHighSurrogate(unit) && i + 1 < folded_.size() && isLowSurrogate(folded_[i + 1])) {
            appendCodePointAsUtf8(codePointOfPair(unit, folded_[i + 1]), out);
            ++i;
        } else {
            appendCodePointAsUtf8(unit, out);
        }
    }
}

}  // namespace sorvanek::text
