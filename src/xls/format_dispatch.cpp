// The reader's front door: the format is told by the content, and the
// workbook handed to the reader of that format.
#include "sorvanek/xls/workbook_reader.h"

#include <algorithm>
#include <new>
#include <string>

#include "text/ascii.h"
#include "xls/biff/biff_workbook.h"
#include "xls/file_format.h"
#include "xls/html/charset.h"
#include "xls/html/html_workbook.h"
#include "xls/html/mhtml_workbook.h"
#include "xls/ooxml/xlsx_workbook.h"
#include "xls/opendocument/ods_workbook.h"
#include "xls/plain_text/text_workbook.h"
#include "xls/spreadsheetml/xml2003_workbook.h"
#include "xls/xlsb/xlsb_workbook.h"
#include "xls/zip/zip_archive.h"

namespace sorvanek::xls {
namespace {

std::optional<Error> readZipWorkbook(std::span<const std::uint8_t> file, CellSink& sink) {
    auto archive = zip::ZipArchive::open(file);
    if (!archive) return archive.error();
    zip::InflateBudget budget(file.size());
    if (archive.value().recovered())
        sink.fault(makeError(ErrorKind::Damaged, "the zip directory is missing: parts found by their local headers"));
    for (const std::string& name : archive.value().duplicateNames())
        sink.fault(makeError(ErrorKind::Damaged, "zip entry \"" + name + "\": stored more than once, the first is read"));
    if (opendocument::isOdsPackage(archive.value(), budget))
        return opendocument::readOdsWorkbook(archive.value(), budget, sink);
    if (ooxml::isXlsxPackage(archive.value(), budget)) return ooxml::readXlsxWorkbook(archive.value(), budget, sink);
    if (xlsb::isXlsbPackage(archive.value(), budget)) return xlsb::readXlsbWorkbook(archive.value(), budget, sink);
    return makeError(ErrorKind::NotWorkbook, "zip archive");
}

// The one worksheet of an HTML or text workbook is named after the file,
// without its extension, as the spreadsheet application names it.
std::string singleSheetName(std::string_view fileName) {
    const std::size_t dot = fileName.rfind('.');
    if (dot != std::string_view::npos && dot > 0) fileName = fileName.substr(0, dot);
    return fileName.empty() ? std::string("Sheet1") : std::string(fileName);
}

// XML or HTML: decoded first, then told apart by what the document holds.
std::optional<Error> readMarkupWorkbook(std::span<const std::uint8_t> file, std::string_view fileName,
                                        CellSink& sink) {
    const std::uint16_t codePage = html::declaredCodePage(file).value_or(html::undeclaredCodePage(file));
    const std::string document = html::decodeToUtf8(file, codePage);
    std::string head = document.substr(0, kFormatHeadSize);
    text::lowerAsciiInPlace(head);
    const std::size_t start = head.find('<');
    const bool xmlDeclared = start != std::string::npos && head.compare(start, 5, "<?xml") == 0;
    if (spreadsheetml::isXml2003Workbook(document)) return spreadsheetml::readXml2003Workbook(document, sink);
    if (xmlDeclared && head.find("<html") == std::string::npos) return makeError(ErrorKind::NotWorkbook, "XML");
    return html::readHtmlWorkbook(document, singleSheetName(fileName), sink);
}

std::optional<Error> readFormat(std::span<const std::uint8_t> file, CellSink& sink, std::string_view fileName) {
    const FileFormat format = detectFileFormat(file.first(std::min(file.size(), kFormatHeadSize)));
    switch (format) {
        case FileFormat::CompoundFile:
        case FileFormat::Biff: return readBiffWorkbook(file, sink);
        case FileFormat::Zip: return readZipWorkbook(file, sink);
        case FileFormat::Markup: return readMarkupWorkbook(file, fileName, sink);
        case FileFormat::Text:
            if (html::isMhtml(file)) return html::readMhtmlWorkbook(file, singleSheetName(fileName), sink);
            return plain_text::readTextWorkbook(file, singleSheetName(fileName), sink);
        case FileFormat::Empty:
        case FileFormat::Unknown: break;
    }
    return makeError(ErrorKind::NotWorkbook, describeContent(file));
}

}  // namespace

std::optional<Error> readWorkbook(std::span<const std::uint8_t> file, CellSink& sink, std::string_view fileName) {
    // What a reader holds is bounded by the file (its shared strings, a
    // small multiple of its cell records), but a large file can still ask
    // for more than there is: that makes this one workbook unreadable, not
    // the program end. The sink's own allocations are caught here too.
    try {
        return readFormat(file, sink, fileName);
    } catch (const std::bad_alloc&) {
        return makeError(ErrorKind::OutOfMemory, {});
    }
}

}  // namespace sorvanek::xls
