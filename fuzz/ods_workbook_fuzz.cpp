// Feeds any bytes, as a zip archive, to the OpenDocument reader, whatever
// parts the archive holds: its cells keep the reader's promises, repeated
// rows and columns included.
#include "xls/opendocument/ods_workbook.h"
#include "zip_package.h"

using namespace sorvanek::xls;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::readAsPackage(data, size, opendocument::readOdsWorkbook);
    return 0;
}
