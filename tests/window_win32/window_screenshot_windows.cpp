// Shows the window as a user would first use it (a scope entry, a keyword,
// a result, the status line) and writes what the screen shows of it, frame
// included, as a 24-bit BMP file: window_screenshot.exe OUT.bmp
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "frontend/engine_runner.h"
#include "search/file_system.h"
#include "window_win32/main_window_windows.h"
#include "window_win32/shell_windows.h"

namespace {

using sorvanek::window_win32::MainWindow;

// Subtracting the two tick counts as unsigned DWORDs keeps the elapsed time right even if the
// counter wraps to zero during the wait.
void pumpFor(MainWindow& window, DWORD milliseconds) {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < milliseconds) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) window.dispatch(message);
        // The queue is drained on each round, then this pause keeps the loop from using a whole
        // processor while it waits.
        Sleep(10);
    }
}

// The pixels come from the screen, not from the window's own drawing, so the window must be
// painted and uncovered before the call.
bool writeBitmap(const wchar_t* path, HWND window) {
    RECT frame{};
    GetWindowRect(window, &frame);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    const HDC screen = GetDC(nullptr);
    const HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;  // bottom-up, as a BMP file keeps its rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    // The bitmap owns the memory behind bits, so the file has to be written before DeleteObject.
    const HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, frame.left, frame.top, SRCCOPY);
    // GDI may hold drawing calls back in a batch; the flush completes the copy before bits is read
    // directly.
    GdiFlush();
    // BMP rows are padded to a multiple of four bytes: a width of 5 gives 15 bytes, 15 + 3 = 18,
    // masked down to 16.
    const DWORD stride = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
    const DWORD size = stride * static_cast<DWORD>(height);
    BITMAPFILEHEADER file{};
    // Stored low byte first, this becomes the letters BM that open a BMP file.
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info.bmiHeader;
    file.bfSize = file.bfOffBits + size;
    info.bmiHeader.biSizeImage = size;
    FILE* out = _wfopen(path, L"wb");
    bool written = out != nullptr;
    if (out != nullptr) {
        written = std::fwrite(&file, sizeof file, 1, out) == 1 &&
                  std::fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, out) == 1 &&
                  std::fwrite(bits, 1, size, out) == size;
        // fclose stands first so that it runs even after a failed write; it also reports data that
        // could not be flushed.
        written = std::fclose(out) == 0 && written;
    }
    // A bitmap must not be deleted while it is selected into a device context, so the former one
    // goes back first.
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return written;
}

// The characters are only posted, one message for each UTF-16 unit; they reach the box when
// pumpFor dispatches them.
void typeInto(HWND box, const wchar_t* text) {
    for (const wchar_t* unit = text; *unit != L'\0'; ++unit) PostMessageW(box, WM_CHAR, *unit, 1);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fputs("usage: window_screenshot OUT.bmp\n", stderr);
        return 2;
    }
    const std::unique_ptr<sorvanek::search::FileSystem> files = sorvanek::search::makePlatformFileSystem();
    const std::unique_ptr<sorvanek::window_win32::Shell> shell = sorvanek::window_win32::makeSystemShell();
    MainWindow window(sorvanek::frontend::engineRunnerFactory(*files), *shell);
    window.show();
    using sorvanek::window_win32::controlId;
    SendMessageW(window.control(controlId("CmdAdd")), BM_CLICK, 0, 0);
    typeInto(window.control(controlId("txtKey")), L"\u4F60\u597D");
    typeInto(window.control(controlId("txtFileName")), L"\u62A5\u8868");
    SendMessageW(window.control(controlId("ChkSubDir")), BM_CLICK, 0, 0);
    // The result row and the status text are put straight into the controls; no search is run for
    // them.
    SendMessageW(window.control(controlId("List1")), LB_ADDSTRING, 0,
                 reinterpret_cast<LPARAM>(L"C:\\\u62A5\u8868\\\u4E00\u6708.xls"));
    SendMessageW(window.control(controlId("StatusBar1")), SB_SETTEXTW, 255,
                 reinterpret_cast<LPARAM>(L"C:\\\u62A5\u8868\\\u4E8C\u6708.xls"));
    SetFocus(window.control(controlId("Dir1")));
    // This delivers the posted characters and lets the window paint before the screen is copied.
    pumpFor(window, 1500);
    return writeBitmap(argv[1], window.handle()) ? 0 : 1;
}
