#pragma once

#include <memory>
#include <string>

#include <windows.h>

#include "frontend/message.h"

namespace sorvanek::window_win32 {

// What the window asks of the system beyond its own controls: modal message
// boxes and the shell's "open". Tests put a scripted one in its place.
class Shell {
public:
    virtual ~Shell() = default;
    virtual frontend::MessageAnswer messageBoxShow(HWND owner, const frontend::Message& message) = 0;
    virtual void documentOpen(HWND owner, const std::string& path) = 0;
};

// The window's own message boxes and ShellExecuteW.
std::unique_ptr<Shell> makeSystemShell();

}  // namespace sorvanek::window_win32
