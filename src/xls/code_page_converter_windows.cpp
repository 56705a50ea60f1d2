#include <windows.h>

#include <climits>

#include "xls/code_page_converter.h"

namespace sorvanek::xls {

namespace {

class WindowsConverter final : public CodePageConverter {
public:
    WindowsConverter(UINT codePage, bool singleByte)
        : codePage_(codePage), singleByte_(singleByte), name_("windows-" + std::to_string(codePage)) {}

    const std::string& name() const override { return name_; }

    bool singleByte() const override { return singleByte_; }

    bool toUtf16(const std::uint8_t* bytes, std::size_t count, std::vector<char16_t>& units) override {
        units.clear();
        if (count == 0) return true;
        if (count > INT_MAX) return false;
        const auto* in = reinterpret_cast<LPCCH>(bytes);
        const int inLength = static_cast<int>(count);
        const int needed = MultiByteToWideChar(codePage_, 0, in, inLength, nullptr, 0);
        if (needed <= 0) return false;
        units.resize(static_cast<std::size_t>(needed));
        const int written =
            MultiByteToWideChar(codePage_, 0, in, inLength, reinterpret_cast<LPWSTR>(units.data()), needed);
        if (written <= 0) {
            units.clear();
            return false;
        }
        units.resize(static_cast<std::size_t>(written));
        return true;
    }

private:
    UINT codePage_;
    bool singleByte_;
    std::string name_;
};

}  // namespace

std::unique_ptr<CodePageConverter> openCodePageConverter(std::uint16_t windowsCodePage) {
    CPINFO info{};
    if (!IsValidCodePage(windowsCodePage) || !GetCPInfo(windowsCodePage, &info)) return nullptr;
    return std::make_unique<WindowsConverter>(windowsCodePage, info.MaxCharSize == 1);
}

}  // namespace sorvanek::xls
