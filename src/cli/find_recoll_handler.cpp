#include "find_recoll_handler.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "find_messages.h"
#include "find_recoll_document.h"
#include "search/file_system.h"
#include "text/ascii.h"

namespace sorvanek::app {
namespace {

// recoll sends a file name, an internal path and a MIME type; nothing it
// sends is near this size, so a larger field means the exchange is broken.
constexpr std::size_t kLargestField = std::size_t{1} << 20;
constexpr int kMostFieldsInAMessage = 10;

using Message = std::map<std::string, std::string, std::less<>>;

bool readLine(std::FILE* in, std::string& line) {
    line.clear();
    for (int c; (c = std::fgetc(in)) != EOF;) {
        if (c == '\n') return true;
        if (line.size() >= kLargestField) return false;
        line.push_back(static_cast<char>(c));
    }
    return false;
}

// Whether stdin ends here, between two messages: recoll's way of saying that
// it is done. An end anywhere else is a broken exchange.
bool endsHere(std::FILE* in) {
    const int c = std::fgetc(in);
    if (c == EOF) return true;
    std::ungetc(c, in);
    return false;
}

// One message: "Name: SIZE\n" followed by SIZE bytes, for each field, then an
// empty line. Nothing when the message is malformed or cut short.
std::optional<Message> readMessage(std::FILE* in) {
    Message message;
    std::string line;
    for (int fields = 0; fields <= kMostFieldsInAMessage; ++fields) {
        if (!readLine(in, line)) return std::nullopt;
        if (line.empty()) return message;
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) return std::nullopt;
        std::string name = line.substr(0, colon);
        text::lowerAsciiInPlace(name);
        char* end = nullptr;
        const unsigned long long size = std::strtoull(line.c_str() + colon + 1, &end, 10);
        if (end == line.c_str() + colon + 1 || size > kLargestField) return std::nullopt;
        std::string value(size, '\0');
        if (size > 0 && std::fread(value.data(), 1, size, in) != size) return std::nullopt;
        message[std::move(name)] = std::move(value);
    }
    return std::nullopt;
}

void writeField(std::FILE* out, std::string_view name, std::string_view value) {
    std::fprintf(out, "%.*s: %zu\n", static_cast<int>(name.size()), name.data(), value.size());
    std::fwrite(value.data(), 1, value.size(), out);
}

}  // namespace

int runRecollHandler(std::FILE* in, std::FILE* out) {
    // One for the handler's life: recoll hands it one workbook after another.
    const std::unique_ptr<search::FileSystem> files = search::makePlatformFileSystem();
    for (;;) {
        if (endsHere(in)) return std::ferror(in) ? 1 : 0;
        const std::optional<Message> message = readMessage(in);
        if (!message) return 1;
        const auto filename = message->find("filename");
        if (filename == message->end()) return 1;
        if (filename->second.empty()) {
            // A workbook is one document: there is never a next one.
            writeField(out, "Eofnow", "");
        } else {
            const RecollDocument document = makeRecollDocument(*files, filename->second);
            // Our stderr is recollindex's, where its log goes unless told
            // otherwise: the reason stands beside recoll's own line.
            if (document.html.empty()) {
                const std::string reason = document.error ? document.error->message() : "cannot be examined";
                sayProblem(filename->second, reason);
                // recoll keeps the file as an error, which -k retries.
                writeField(out, "Fileerror", reason);
            } else {
                if (document.error) sayProblem(filename->second, "read in part: " + document.error->message());
                writeField(out, "Document", document.html);
                writeField(out, "Mimetype", "text/html");
                writeField(out, "Eofnext", "");
            }
        }
        std::fputc('\n', out);
        if (std::fflush(out) != 0) return 1;
    }
}

}  // namespace sorvanek::app
