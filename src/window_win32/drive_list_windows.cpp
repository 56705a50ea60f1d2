#include "window_win32/main_window_windows.h"

#include <shellapi.h>

#include <cwchar>
#include <cwctype>
#include <iterator>

#include "text/wide_text_windows.h"

namespace sorvanek::window_win32 {
namespace {

// The drive list's text for a root "C:\": the letter in lower case and the
// volume label in brackets, as the classic drive list shows it.
std::wstring driveText(const std::wstring& root, const std::wstring& label) {
    std::wstring text{static_cast<wchar_t>(std::towlower(root[0])), L':'};
    if (!label.empty()) text += L" [" + label + L"]";
    return text;
}

}  // namespace

void MainWindow::fillDrives() {
    const HWND box = control(kDrive1);
    SHFILEINFOW info{};
    const auto images = reinterpret_cast<HIMAGELIST>(
        SHGetFileInfoW(L"C:\\", 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
    if (images != nullptr) SendMessageW(box, CBEM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));

    wchar_t roots[512] = {};
    const DWORD length = GetLogicalDriveStringsW(static_cast<DWORD>(std::size(roots) - 1), roots);
    std::wstring current(MAX_PATH, L'\0');
    current.resize(GetCurrentDirectoryW(static_cast<DWORD>(current.size()), current.data()));
    // A drive without a medium is left out; asking must not bring up the
    // system's "insert a disk" box.
    const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS);
    int chosen = 0;
    for (const wchar_t* root = roots; length != 0 && root < roots + length && *root != L'\0';
         root += std::wcslen(root) + 1) {
        wchar_t label[MAX_PATH + 1] = {};
        if (!GetVolumeInformationW(root, label, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr, 0)) continue;
        SHFILEINFOW icon{};
        SHGetFileInfoW(root, 0, &icon, sizeof icon, SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
        std::wstring text = driveText(root, label);
        COMBOBOXEXITEMW item{};
        item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE;
        item.iItem = -1;
        item.pszText = text.data();
        item.iImage = icon.iIcon;
        item.iSelectedImage = icon.iIcon;
        SendMessageW(box, CBEM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
        if (current.size() >= 2 && std::towupper(current[0]) == std::towupper(root[0])) {
            chosen = static_cast<int>(drives_.size());
        }
        drives_.push_back(text::utf8FromWide(root));
    }
    SetErrorMode(previousMode);
    if (!drives_.empty()) SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
}

}  // namespace sorvanek::window_win32
