/*
 * Decodes legacy code pages through ICU: openCodePageConverter() tries one name after another
 * until ICU opens it, and the IcuConverter it returns owns that handle and closes it. toUtf16()
 * changes the handle's state, so one converter must not serve two threads at once.
 */
#include <unicode/ucnv.h>

#include "xls/code_page_converter.h"

namespace sorvanek::xls {

namespace {

UConverter* openNamed(const std::string& name) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(name.c_str(), &status);
    if (U_FAILURE(status)) return nullptr;
    return converter;
}

class IcuConverter final : public CodePageConverter {
public:
    IcuConverter(std::string name, UConverter* converter) : name_(std::move(name)), converter_(converter) {}

    const std::string& name() const override { return name_; }

    bool singleByte() const override { return ucnv_getMaxCharSize(converter_.get()) == 1; }

    bool toUtf16(const std::uint8_t* bytes, std::size_t count, std::vector<char16_t>& units) override {
        // A legacy byte never gives more than two UTF-16 units.
        units.resize(2 * count + 2);
        UErrorCode status = U_ZERO_ERROR;
        ucnv_resetToUnicode(converter_.get());
        const int32_t length =
            ucnv_toUChars(converter_.get(), units.data(), static_cast<int32_t>(units.size()),
                          reinterpret_cast<const char*>(bytes), static_cast<int32_t>(count), &status);
        // A buffer too short for the text counts as a failure, while ICU's warnings, such as a
        // missing terminating zero, do not.
        if (U_FAILURE(status)) {
            units.clear();
            return false;
        }
        // Cuts the worst-case buffer to what was written: 3 bytes of plain ASCII get 8 units and
        // keep 3.
        units.resize(static_cast<std::size_t>(length));
        return true;
    }

private:
    // ICU allocated the handle, so it must go back through ucnv_close() and not delete.
    struct CloseConverter {
        void operator()(UConverter* converter) const { ucnv_close(converter); }
    };

    std::string name_;
    std::unique_ptr<UConverter, CloseConverter> converter_;
};

}  // namespace

// ICU knows most Windows code pages as "windows-N" and the rest (874 among
// them, in some builds) as "ibm-N".
std::unique_ptr<CodePageConverter> openCodePageConverter(std::uint16_t windowsCodePage) {
    for (const char* prefix : {"windows-", "ibm-"}) {
        std::string name = prefix + std::to_string(windowsCodePage);
        if (UConverter* converter = openNamed(name)) return std::make_unique<IcuConverter>(std::move(name), converter);
    }
    return nullptr;
}

}  // namespace sorvanek::xls
