// Feeds any bytes, as a decoded document, to the SpreadsheetML 2003 reader:
// its cells keep the reader's promises.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "promise_checking_sink.h"
#include "xls/spreadsheetml/xml2003_workbook.h"

using namespace sorvanek::xls;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::PromiseCheckingSink sink;
    fuzzing::requireNamedError(
        spreadsheetml::readXml2003Workbook(std::string_view(reinterpret_cast<const char*>(data), size), sink));
    return 0;
}
