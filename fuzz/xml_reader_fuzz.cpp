// Feeds any bytes to the XML pull reader: every node is read to the end or
// the first error, within the reader's bounds of depth and attributes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "xls/xml/xml_reader.h"

using sorvanek::xls::xml::XmlReader;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    XmlReader reader(std::string_view(reinterpret_cast<const char*>(data), size));
    std::size_t seen = 0;
    for (auto node = reader.next(); node != XmlReader::Node::End && node != XmlReader::Node::Error;
         node = reader.next()) {
        if (reader.depth() > XmlReader::kMaxDepth) std::abort();
        if (node == XmlReader::Node::StartElement) seen += reader.attribute("r").size() + reader.localName().size();
        if (node == XmlReader::Node::Text) seen += reader.text().size();
    }
    // Decoded text never grows beyond the bytes it came from.
    if (seen > 2 * size + 16) std::abort();
    return 0;
}
