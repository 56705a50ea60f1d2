#pragma once

#include <string>
#include <utility>
#include <variant>

namespace sorvanek::xls {

// Why a workbook cannot be examined. Faults that touch a single cell or a
// single worksheet are not errors of the workbook: the reader skips them.
enum class ErrorKind {
    CannotOpen,   // the file cannot be opened or is no regular file
    NotWorkbook,  // empty, text, HTML, zip, an OLE2 file without a workbook stream, ...
    Damaged,      // a workbook whose structure is broken beyond reading
    Encrypted,    // protected by a password the reader does not have
    OutOfMemory,  // reading it needed more memory than could be had
    PartlyRead,   // read but for what lies past the application's grid or the reader's allowance
};

struct Error {
    ErrorKind kind;
    // Where and what, e.g. "sheet 2, record 0x00FD at 0x1A2B: string index out of range".
    std::string context;

    // One line for people: "not a workbook: zip archive", "encrypted", ...
    std::string message() const;
};

Error makeError(ErrorKind kind, std::string context);

// A value or the error that prevented it.
template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::move(value)) {}
    Result(Error error) : state_(std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    const Error& error() const { return std::get<1>(state_); }

private:
    std::variant<T, Error> state_;
};

}  // namespace sorvanek::xls
