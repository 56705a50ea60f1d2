#include "xls/biff/workbook_stream.h"

#include "xls/file_format.h"

namespace sorvanek::xls {

Result<WorkbookStream> openWorkbookStream(std::span<const std::uint8_t> file) {
    const FileFormat format = detectFileFormat(file.first(std::min(file.size(), kFormatHeadSize)));
    if (format == FileFormat::Biff) {
        WorkbookStream whole;
        whole.bytes = file;
        return whole;
    }
    if (format != FileFormat::CompoundFile) return makeError(ErrorKind::NotWorkbook, describeContent(file));

    auto parsed = CompoundFile::parse(file);
    if (!parsed) return parsed.error();
    const CompoundFile& cf = parsed.value();
    std::size_t member = cf.findRootStream(u"Workbook");
    if (member == CompoundFile::npos) member = cf.findRootStream(u"Book");
    if (member == CompoundFile::npos) {
        if (cf.findRootStream(u"EncryptedPackage") != CompoundFile::npos)
            return makeError(ErrorKind::Encrypted, "password-protected Office Open XML package");
        return makeError(ErrorKind::NotWorkbook, "compound file without a workbook stream");
    }
    const std::uint32_t entry = cf.rootMembers()[member];
    auto stream = cf.readStream(entry);
    if (!stream) return stream.error();
    if (stream.value().bytes.empty()) return makeError(ErrorKind::Damaged, cf.describeEntry(entry) + " holds no bytes");
    return std::move(stream).value();
}

}  // namespace sorvanek::xls
