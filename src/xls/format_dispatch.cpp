// The reader's front door: the format is told by the content, and the
// workbook handed to the reader of that format.
#include "xls/biff_workbook.h"
#include "xls/file_format.h"
#include "xls/ooxml/xlsx_workbook.h"
#include "sorvanek/xls/workbook_reader.h"
#include "xls/zip/zip_archive.h"

namespace sorvanek::xls {
namespace {

std::optional<Error> readZipWorkbook(std::span<const std::uint8_t> file, CellSink& sink) {
    auto archive = zip::ZipArchive::open(file);
    if (!archive) return archive.error();
    zip::InflateBudget budget(file.size());
    if (archive.value().recovered())
        sink.fault(makeError(ErrorKind::Damaged, "the zip directory is missing: parts found by their local headers"));
    if (ooxml::isXlsxPackage(archive.value(), budget)) return ooxml::readXlsxWorkbook(archive.value(), budget, sink);
    return makeError(ErrorKind::NotWorkbook, "zip archive");
}

}  // namespace

std::optional<Error> readWorkbook(std::span<const std::uint8_t> file, CellSink& sink, std::string_view fileName) {
    (void)fileName;
    const FileFormat format = detectFileFormat(file.first(std::min(file.size(), kFormatHeadSize)));
    switch (format) {
        case FileFormat::CompoundFile:
        case FileFormat::Biff: return readBiffWorkbook(file, sink);
        case FileFormat::Zip: return readZipWorkbook(file, sink);
        default: return makeError(ErrorKind::NotWorkbook, describeContent(file));
    }
}

}  // namespace sorvanek::xls
