// Feeds any bytes, as a decoded page, to the HTML workbook reader: its
// cells keep the reader's promises whatever the tag soup, tables inside
// cells included.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "promise_checking_sink.h"
#include "xls/html/html_workbook.h"

using namespace sorvanek::xls;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::PromiseCheckingSink sink;
    // The page is one worksheet, and a worksheet without a cell no fault.
    fuzzing::require(!html::readHtmlWorkbook(std::string_view(reinterpret_cast<const char*>(data), size), "page", sink));
    return 0;
}
