// The guess of a legacy code page on POSIX systems: ICU's charset detection.
#include <unicode/ucsdet.h>

#include <algorithm>
#include <climits>
#include <memory>

#include "xls/html/charset.h"

namespace sorvanek::xls::html {

std::uint16_t detectLegacyCodePage(std::span<const std::uint8_t> text) {
    constexpr std::uint16_t kFallback = 1252;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCharsetDetector, void (*)(UCharsetDetector*)> detector(ucsdet_open(&status), ucsdet_close);
    if (U_FAILURE(status)) return kFallback;
    // Markup says nothing of the language; ICU leaves it out on request.
    ucsdet_enableInputFilter(detector.get(), true);
    const auto length = static_cast<std::int32_t>(std::min<std::size_t>(text.size(), INT32_MAX));
    ucsdet_setText(detector.get(), reinterpret_cast<const char*>(text.data()), length, &status);
    const UCharsetMatch* match = ucsdet_detect(detector.get(), &status);
    if (U_FAILURE(status) || match == nullptr) return kFallback;
    const char* name = ucsdet_getName(match, &status);
    if (U_FAILURE(status) || name == nullptr) return kFallback;
    const std::optional<std::uint16_t> codePage = codePageOfLabel(name);
    // Text that is not UTF-8 is read as no UTF-8 or UTF-16 guess says.
    if (!codePage || *codePage == kUtf8CodePage || *codePage == kUtf16LeCodePage || *codePage == kUtf16BeCodePage)
        return kFallback;
    return *codePage;
}

}  // namespace sorvanek::xls::html
