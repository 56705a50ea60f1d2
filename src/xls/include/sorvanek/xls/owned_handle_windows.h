#pragma once

#include <windows.h>

namespace sorvanek::xls {

// A handle of a file or directory that CreateFileW opened, closed when it
// goes; INVALID_HANDLE_VALUE when the open failed.
class OwnedHandle {
public:
    explicit OwnedHandle(HANDLE handle) : handle_(handle) {}
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    ~OwnedHandle() {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

}  // namespace sorvanek::xls
