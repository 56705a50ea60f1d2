#include "window_win32/shell_windows.h"

#include <shellapi.h>

#include "sorvanek/xls/wide_path_windows.h"
#include "text/wide_text_windows.h"
#include "window_win32/message_box_windows.h"

namespace sorvanek::window_win32 {
namespace {

class SystemShell final : public Shell {
public:
    frontend::MessageAnswer messageBoxShow(HWND owner, const frontend::Message& message) override {
        return showMessageBox(owner, message);
    }

    void documentOpen(HWND owner, const std::string& path) override {
        // Wide characters end to end: a code-page conversion would alter
        // every name it cannot represent. Shown normally: a hidden show
        // command would open the document where nobody can see it.
        const std::wstring file = text::wideFromUtf8(path);
        ShellExecuteW(owner, L"open", file.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    }
};

}  // namespace

std::unique_ptr<Shell> makeSystemShell() { return std::make_unique<SystemShell>(); }

}  // namespace sorvanek::window_win32
