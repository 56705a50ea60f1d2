#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace sorvanek::text {

// The platform's own folding and comparison of texts, in which letter case,
// full-width and half-width forms and the two kana types do not count: ICU
// on POSIX systems (text_folder_posix.cpp), the user's locale on Windows
// (text_folder_windows.cpp). FoldedNeedle builds on it. Texts are UTF-8;
// bytes that are not valid UTF-8 (a file name in another encoding) are kept
// as they are, so such a name still compares equal to itself.
class TextFolder {
public:
    virtual ~TextFolder() = default;

    // Replaces `out` with the folded form of `text`.
    virtual void fold(std::string_view text, std::string& out) = 0;

    // Whether `text` contains `needle`, both not empty; `foldedNeedle` is
    // what fold() made of `needle`.
    virtual bool contains(std::string_view text, const std::string& needle, const std::string& foldedNeedle) = 0;

    // The same for a text of ASCII characters only (the text of a number,
    // date, logical or error value), which the folder may bring to lower
    // case in place as it compares.
    virtual bool containsAscii(std::string& text, const std::string& needle, const std::string& foldedNeedle) = 0;
};

// The folder of the platform the program runs on.
std::unique_ptr<TextFolder> makeTextFolder();

}  // namespace sorvanek::text
