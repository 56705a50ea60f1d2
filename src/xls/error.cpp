/*
 * Builds the errors that the readers report and turns each kind into an English phrase, followed
 * by a colon and the context when there is one.
 */
#include "sorvanek/xls/error.h"

namespace sorvanek::xls {

Error makeError(ErrorKind kind, std::string context) { return Error{kind, std::move(context)}; }

std::string Error::message() const {
    // Stays empty for a `kind` outside the cases below, so the result is still a valid string.
    const char* what = "";
    switch (kind) {
        case ErrorKind::CannotOpen: what = "cannot be opened"; break;
        case ErrorKind::NotWorkbook: what = "not a workbook"; break;
        case ErrorKind::Damaged: what = "damaged"; break;
        case ErrorKind::Encrypted: what = "cannot be examined: encrypted"; break;
        case ErrorKind::OutOfMemory: what = "cannot be examined: out of memory"; break;
        case ErrorKind::PartlyRead: what = "partly read"; break;
    }
    if (context.empty()) return what;
    return std::string(what) + ": " + context;
}

}  // namespace sorvanek::xls
