#include "window_win32/shell_windows.h"

#include <shellapi.h>

#include "sorvanek/xls/wide_path_windows.h"
#include "text/wide_text_windows.h"

namespace sorvanek::window_win32 {
namespace {

class SystemShell final : public Shell {
public:
    frontend::MessageAnswer messageBoxShow(HWND owner, const frontend::Message& message) override {
        UINT style = MB_APPLMODAL;
        style |= message.icon == frontend::MessageIcon::Question ? MB_ICONQUESTION : MB_ICONINFORMATION;
        if (message.buttons == frontend::MessageButtons::YesNo) {
            style |= MB_YESNO;
            style |= message.defaultButton == frontend::MessageAnswer::No ? MB_DEFBUTTON2 : MB_DEFBUTTON1;
        } else {
            style |= MB_OK;
        }
        const std::wstring text = text::wideFromUtf8(message.text);
        const std::wstring title = text::wideFromUtf8(message.title);
        switch (MessageBoxW(owner, text.c_str(), title.c_str(), style)) {
            case IDOK: return frontend::MessageAnswer::Ok;
            case IDYES: return frontend::MessageAnswer::Yes;
            case IDNO: return frontend::MessageAnswer::No;
            default: return frontend::MessageAnswer::None;
        }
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
