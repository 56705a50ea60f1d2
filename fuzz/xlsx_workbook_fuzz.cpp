// Feeds any bytes, as a zip archive, to the Office Open XML reader, whatever
// parts the archive holds: its cells keep the reader's promises.
#include "xls/ooxml/xlsx_workbook.h"
#include "zip_package.h"

using namespace sorvanek::xls;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::readAsPackage(data, size, ooxml::readXlsxWorkbook);
    return 0;
}
