// sorvanek.exe: the window on Windows. It takes no command line and reads no
// settings; its whole state lives in the window and ends with it.
#include <windows.h>

#include <cstdlib>
#include <memory>

#include "frontend/engine_runner.h"
#include "search/file_system.h"
#include "window_win32/main_window_windows.h"
#include "window_win32/shell_windows.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    const std::unique_ptr<sorvanek::search::FileSystem> files = sorvanek::search::makePlatformFileSystem();
    const std::unique_ptr<sorvanek::window_win32::Shell> shell = sorvanek::window_win32::makeSystemShell();
    sorvanek::window_win32::MainWindow frmMain(sorvanek::frontend::engineRunnerFactory(*files), *shell);
    frmMain.show();
    frmMain.run();
    // The run has ended with the message loop, but workers may still be
    // reading workbooks ahead of it (from a slow share): no one will use
    // what they find, so the program ends without waiting for them.
    std::_Exit(0);
}
