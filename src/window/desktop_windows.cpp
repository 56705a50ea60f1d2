// Windows: the shell's "open" verb on the document.
#include <windows.h>
#include <shellapi.h>

#include <QWidget>

#include "window/desktop.h"
#include "window/native_path.h"

namespace sorvanek::window {
namespace {

class ShellDesktop final : public Desktop {
public:
    void open(QWidget& owner, const std::string& path) override {
        // Wide characters end to end: a code-page conversion would alter
        // every name it cannot represent. The document is shown normally;
        // a hidden show command would open it where nobody can see it.
        const std::wstring file = pathFromNarrow(path).native();
        ShellExecuteW(reinterpret_cast<HWND>(owner.winId()), L"open", file.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    }
};

}  // namespace

std::unique_ptr<Desktop> makePlatformDesktop() { return std::make_unique<ShellDesktop>(); }

}  // namespace sorvanek::window
