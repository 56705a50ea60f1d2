#include "text/containment_prefilter.h"

#include <cstddef>
#include <cstdint>

#include "text/ascii.h"
#include "text/utf8.h"

namespace sorvanek::text {

namespace {

// What a character is to the ASCII case: an ASCII character (lower case),
// one a locale may pass over, one that only separates, a Latin letter or
// sign a locale may take for up to kMostExpanded ASCII characters, or for
// none (ü as "ue", ß as "ss", æ as "ae", ² as "2", ½ as "1/2", a combining
// mark with the letter before it), or one it cannot tell.
enum class Role : std::uint8_t { Ascii, PassedOver, Separator, Expanding, Unknown };

constexpr unsigned kMostExpanded = 3;

bool isOriginalIdeograph(char32_t c) { return c >= 0x4E00 && c <= 0x9FA5; }

Role roleOf(char32_t c, char& ascii) {
    if (c >= 0xFF01 && c <= 0xFF5E) c -= 0xFEE0;  // full-width forms
    if (c == 0x3000) c = ' ';                     // the ideographic space
    if (c < 0x80) {
        if (c < 0x20 || c == 0x7F || c == '-' || c == '\'') return Role::PassedOver;
        ascii = lowerAscii(static_cast<char>(c));
        return Role::Ascii;
    }
    if (c == 0x00AD || (c >= 0x200B && c <= 0x200F) || (c >= 0x2060 && c <= 0x2064) || c == 0xFEFF ||
        (c >= 0xFE00 && c <= 0xFE0F)) {
        return Role::PassedOver;
    }
    // Only characters that every supported version of the system weighs:
    // one that it does not know it passes over.
    if ((c >= 0x00A0 && c <= 0x024F) || (c >= 0x0300 && c <= 0x036F)) {
        return Role::Expanding;
    }
    if (isOriginalIdeograph(c) || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x3041 && c <= 0x3094) ||
        (c >= 0x30A1 && c <= 0x30FA) || c == 0x3001 || c == 0x3002 || (c >= 0x3008 && c <= 0x3011)) {
        return Role::Separator;
    }
    return Role::Unknown;
}

// Characters that are surely not equal to an ideograph of the original
// block other than themselves: those of the blocks below, which hold no
// radical, compatibility ideograph or enclosed ideograph.
bool cannotStandForAnIdeograph(char32_t c) {
    return c < 0x0250 || (c >= 0x2000 && c <= 0x206F) || (c >= 0x3000 && c <= 0x3004) ||
           (c >= 0x3008 && c <= 0x3020) || (c >= 0x3040 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xFF00 && c <= 0xFFEF);
}

// Calls `each` with every character of `text`; false as soon as `each`
// says so or a byte sequence is no UTF-8.
template <typename Each>
bool everyCharacter(std::string_view text, Each each) {
    std::size_t at = 0;
    while (at < text.size()) {
        char32_t c = 0;
        const std::size_t length = decodeUtf8(text, at, c);
        if (length == 0 || !each(c, text.substr(at, length))) return false;
        at += length;
    }
    return true;
}

}  // namespace

void ContainmentPrefilter::setNeedle(std::string_view needle) {
    needle_.assign(needle);
    asciiNeedle_.clear();
    anchor_.clear();
    const bool ascii = everyCharacter(needle, [&](char32_t c, std::string_view) {
        char lowered = 0;
        const Role role = roleOf(c, lowered);
        if (role == Role::Ascii) asciiNeedle_.push_back(lowered);
        return role == Role::Ascii || role == Role::PassedOver;
    });
    if (!ascii || asciiNeedle_.size() > kLongestAsciiNeedle) asciiNeedle_.clear();
    if (!asciiNeedle_.empty()) {
        positions_.fill(0);
        for (std::size_t i = 0; i < asciiNeedle_.size(); ++i) {
            positions_[static_cast<unsigned char>(asciiNeedle_[i])] |= std::uint64_t{1} << i;
        }
        all_ = asciiNeedle_.size() == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << asciiNeedle_.size()) - 1;
        return;
    }
    everyCharacter(needle, [&](char32_t c, std::string_view character) {
        if (isOriginalIdeograph(c)) anchor_.assign(character);
        return anchor_.empty();
    });
}

// Shift-And over the text: bit i of `reached` says that the needle's first
// i + 1 characters end at the present character. A letter that may expand
// stands for any 0 to kMostExpanded characters of the needle. ASCII, most of
// what cells hold, is taken a byte at a time without decoding.
ContainmentPrefilter::Look ContainmentPrefilter::look(std::string_view text) {
    if (!asciiNeedle_.empty()) {
        const std::uint64_t last = std::uint64_t{1} << (asciiNeedle_.size() - 1);
        std::uint64_t reached = 0;
        std::size_t at = 0;
        // Bounded by the text: each step passes one character.
        while (at < text.size()) {
            const auto byte = static_cast<unsigned char>(text[at]);
            std::size_t length = 1;
            if (byte < 0x80) {
                if (byte >= 0x20 && byte != 0x7F && byte != '-' && byte != '\'') {
                    reached = ((reached << 1) | 1) & positions_[static_cast<unsigned char>(lowerAscii(text[at]))];
                }
            } else {
                char32_t c = 0;
                length = decodeUtf8(text, at, c);
                if (length == 0) return Look{};
                char lowered = 0;
                switch (roleOf(c, lowered)) {
                    case Role::Ascii:
                        reached = ((reached << 1) | 1) & positions_[static_cast<unsigned char>(lowered)];
                        break;
                    case Role::PassedOver: break;
                    case Role::Separator: reached = 0; break;
                    case Role::Expanding: {
                        std::uint64_t spread = reached;
                        std::uint64_t step = reached;
                        for (unsigned i = 0; i < kMostExpanded; ++i) {
                            step = (step << 1) | 1;
                            spread |= step;
                        }
                        reached = spread & all_;
                        break;
                    }
                    case Role::Unknown: return Look{};
                }
            }
            if ((reached & last) != 0) return Look{false, at};
            at += length;
        }
        return Look{true, std::nullopt};
    }
    if (!anchor_.empty()) {
        const std::size_t anchor = text.find(anchor_);
        if (anchor != std::string_view::npos) return Look{false, anchor};
        std::size_t at = 0;
        // Bounded by the text, as above.
        while (at < text.size()) {
            if (static_cast<unsigned char>(text[at]) < 0x80) {
                ++at;
                continue;
            }
            char32_t c = 0;
            const std::size_t length = decodeUtf8(text, at, c);
            if (length == 0 || !cannotStandForAnIdeograph(c)) return Look{};
            at += length;
        }
        return Look{true, std::nullopt};
    }
    return Look{};
}

}  // namespace sorvanek::text
