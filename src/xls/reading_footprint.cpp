#include "sorvanek/xls/workbook_reader.h"

#include <algorithm>

#include "xls/file_format.h"
#include "xls/zip/zip_archive.h"

namespace sorvanek::xls {
std::uint64_t readingFootprint(std::span<const std::uint8_t> file) {
    if (detectFileFormat(file.first(std::min(file.size(), kFormatHeadSize))) != FileFormat::Zip) return file.size();
    auto archive = zip::ZipArchive::open(file);
    if (!archive) return file.size();
    // The readers hold a part or two inflated at a time (the shared strings
    // and one sheet, or content.xml): the two largest, as far as their
    // stated sizes are plausible, within the archive's allowance.
    std::uint64_t largest = 0, second = 0;
    for (const zip::ZipEntry& entry : archive.value().entries()) {
        const std::uint64_t size = std::min(entry.size, entry.compressedSize * zip::kMostDeflateRatio);
        if (size > largest) {
            second = largest;
            largest = size;
        } else if (size > second) {
            second = size;
        }
    }
    const std::uint64_t inflated = std::min(largest + second, zip::InflateBudget(file.size()).remaining());
    return file.size() + inflated;
}

}  // namespace sorvanek::xls
