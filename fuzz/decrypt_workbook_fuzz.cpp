// Feeds any bytes to the decryption of workbook streams, as a workbook
// file's stream and as a bare stream. Seeded with the encrypted fixtures,
// whose FILEPASS the default password opens, mutations reach the decryption
// of every kind of record. What comes out must keep the promised layout:
// as long as the stream, record headers and clear records unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "xls/biff/workbook_stream.h"
#include "xls/biff/record_reader.h"
#include "xls/biff/workbook_decryption.h"

namespace {

using namespace sorvanek::xls;

void require(bool promise) {
    if (!promise) std::abort();
}

bool staysClear(std::uint16_t opcode) {
    switch (opcode) {
        case 0x0809:  // BOF
        case 0x002F:  // FILEPASS
        case 0x00E1:  // INTERFACEHDR
        case 0x0138:  // RRDHEAD
        case 0x0194:  // USREXCL
        case 0x0195:  // FILELOCK
        case 0x0196:  // RRDINFO
            return true;
        default: return false;
    }
}

void decrypt(std::span<const std::uint8_t> stream) {
    auto result = decryptWorkbookStream(stream);
    if (!result.ok()) {
        require(!result.error().context.empty());
        return;
    }
    const auto& plain = result.value().bytes;
    require(plain.size() == stream.size());
    RecordReader records(stream);
    Record record;
    while (records.next(record)) {
        for (std::size_t i = 0; i < 4; ++i) require(plain[record.offset + i] == stream[record.offset + i]);
        std::size_t clear = staysClear(record.opcode) ? record.body.size() : 0;
        if (record.opcode == 0x0085) clear = record.body.size() < 4 ? record.body.size() : 4;  // BOUNDSHEET
        for (std::size_t i = 0; i < clear; ++i) require(plain[record.offset + 4 + i] == record.body[i]);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    decrypt(input);
    if (auto stream = openWorkbookStream(input); stream.ok()) decrypt(stream.value().bytes);
    return 0;
}
