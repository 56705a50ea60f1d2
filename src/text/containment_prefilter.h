#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sorvanek::text {

// A cheap test that settles, for most cells, that a text cannot contain a
// needle under any locale's search that ignores letter case, width and kana
// type, so that the locale's own search (slow, and called once per text) is
// asked only where the answer may be yes. It never says "cannot" where such
// a search could find the needle; where it says nothing, the search decides.
// Texts are UTF-8.
//
// It settles two cases:
// - A needle of ASCII (full-width forms counted as their ASCII twins) in a
//   text of ASCII, full-width forms, CJK ideographs of the original block,
//   kana, Hangul syllables and a few CJK punctuation marks (all of which
//   every supported system weighs) and the Latin-1 and Latin Extended
//   letters and signs: it cannot
//   contain the needle unless an ASCII search ignoring letter case finds it
//   once the characters that a locale may pass over ("-" and "'", which word
//   sorting weighs apart; controls; zero-width marks) are taken out of both,
//   each of those Latin letters and signs standing for any three characters
//   or fewer (a locale may spell ü "ue", æ "ae", ß "ss", ² "2"). Ideographs, kana,
//   Hangul and those marks are equal to no ASCII character and never passed
//   over, so they only separate. Taking the same characters out of both
//   texts keeps every match, whether the locale passes over them or not.
// - A needle with a CJK ideograph of the original Unicode block (each has a
//   weight of its own in every locale) in a text that lacks it and holds none
//   of the characters that may stand for an ideograph (radicals,
//   compatibility and enclosed ideographs, and whatever is not in a short
//   list of known blocks).
class ContainmentPrefilter {
public:
    // Takes `needle` as the text looked for.
    void setNeedle(std::string_view needle);
    const std::string& needle() const { return needle_; }

    // True only when `text` cannot contain the needle.
    bool cannotContain(std::string_view text) { return look(text).cannot; }

    // Where in `text` (a byte offset) a match may be, for a text that it
    // does not rule out: the last character of the first place where the
    // needle's ASCII characters could end, or the first of its ideograph;
    // nothing where it cannot tell. Only a place to look first: the match may
    // lie elsewhere.
    std::optional<std::size_t> placeToLook(std::string_view text) { return look(text).place; }

private:
    struct Look {
        bool cannot = false;
        std::optional<std::size_t> place;
    };
    Look look(std::string_view text);

    static constexpr std::size_t kLongestAsciiNeedle = 64;  // the bits of a position set

    std::string needle_;
    std::string asciiNeedle_;  // the needle as the ASCII case compares it; empty: that case does not apply
    std::array<std::uint64_t, 128> positions_{};  // of each ASCII character in asciiNeedle_
    std::uint64_t all_ = 0;
    std::string anchor_;  // the ideograph the second case looks for; empty: it does not apply
};

}  // namespace sorvanek::text
