#include <windows.h>

#include <climits>

#include "xls/code_page_converter.h"

namespace sorvanek::xls {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

class WindowsConverter final : public CodePageConverter {
public:
    WindowsConverter(UINT codePage, UINT maxCharSize)
        : codePage_(codePage), maxCharSize_(maxCharSize), name_("windows-" + std::to_string(codePage)) {}

    const std::string& name() const override { return name_; }

    bool singleByte() const override { return maxCharSize_ == 1; }

    // Strict first, so that a broken sequence (a lead byte at the end, a
    // byte the code page leaves undefined) is seen: Windows would otherwise
    // drop it or turn it into "?", which is a character of the text. Such a
    // string is then decoded one character at a time, each broken one
    // becoming U+FFFD, as the ICU side does.
    bool toUtf16(const std::uint8_t* bytes, std::size_t count, std::vector<char16_t>& units) override {
        units.clear();
        if (count == 0) return true;
        if (count > INT_MAX) return false;
        if (append(MB_ERR_INVALID_CHARS, bytes, count, units)) return true;
        // Some code pages (ISO-2022, UTF-7, ...) take no strictness flag.
        if (GetLastError() == ERROR_INVALID_FLAGS) return append(0, bytes, count, units);
        units.clear();
        std::size_t at = 0;
        // Bounded: each pass moves past at least one byte.
        while (at < count) {
            std::size_t length = 1;
            while (length <= maxCharSize_ && at + length <= count &&
                   !append(MB_ERR_INVALID_CHARS, bytes + at, length, units)) {
                ++length;
            }
            if (length > maxCharSize_ || at + length > count) {
                units.push_back(kReplacement);
                length = 1;
            }
            at += length;
        }
        return true;
    }

private:
    // Appends the UTF-16 of `count` bytes (count <= INT_MAX) to `units`.
    bool append(DWORD flags, const std::uint8_t* bytes, std::size_t count, std::vector<char16_t>& units) const {
        const auto* in = reinterpret_cast<LPCCH>(bytes);
        const int inLength = static_cast<int>(count);
        const int needed = MultiByteToWideChar(codePage_, flags, in, inLength, nullptr, 0);
        if (needed <= 0) return false;
        const std::size_t before = units.size();
        units.resize(before + static_cast<std::size_t>(needed));
        const int written = MultiByteToWideChar(codePage_, flags, in, inLength,
                                                reinterpret_cast<LPWSTR>(units.data() + before), needed);
        units.resize(before + static_cast<std::size_t>(written > 0 ? written : 0));
        return written > 0;
    }

    UINT codePage_;
    UINT maxCharSize_;
    std::string name_;
};

}  // namespace

std::unique_ptr<CodePageConverter> openCodePageConverter(std::uint16_t windowsCodePage) {
    CPINFO info{};
    if (!IsValidCodePage(windowsCodePage) || !GetCPInfo(windowsCodePage, &info)) return nullptr;
    return std::make_unique<WindowsConverter>(windowsCodePage, info.MaxCharSize);
}

}  // namespace sorvanek::xls
