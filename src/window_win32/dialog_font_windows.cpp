#include "window_win32/dialog_font_windows.h"

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

#include "window_win32/window_dpi_windows.h"

namespace sorvanek::window_win32 {
namespace {

// 文 stands in every caption of the menu bar; the w, for Latin names.
constexpr std::wstring_view kNeeded = L"\u6587w";

int CALLBACK faceFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

int CALLBACK faceListed(const LOGFONTW* face, const TEXTMETRICW*, DWORD, LPARAM faces) {
    auto& names = *reinterpret_cast<std::vector<std::wstring>*>(faces);
    // Vertical variants ("@SimSun") turn every character on its side.
    if (face->lfFaceName[0] != L'@' && names.size() < 256) names.emplace_back(face->lfFaceName);
    return 1;
}

// The installed faces of a Simplified Chinese character set, in the
// system's order.
std::vector<std::wstring> chineseFaces(HDC dc) {
    LOGFONTW wanted{};
    wanted.lfCharSet = GB2312_CHARSET;
    std::vector<std::wstring> faces;
    EnumFontFamiliesExW(dc, &wanted, &faceListed, reinterpret_cast<LPARAM>(&faces), 0);
    return faces;
}

// A face that is missing is made from another one that the system picks by
// its own rules, one that may show neither Chinese nor Latin.
bool faceInstalled(HDC dc, const wchar_t* face) {
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    wcsncpy(wanted.lfFaceName, face, LF_FACESIZE - 1);
    bool found = false;
    EnumFontFamiliesExW(dc, &wanted, &faceFound, reinterpret_cast<LPARAM>(&found), 0);
    return found;
}

}  // namespace

bool fontCovers(HFONT font, std::wstring_view text) {
    if (font == nullptr || text.empty()) return font != nullptr;
    const HDC dc = GetDC(nullptr);
    const HGDIOBJ previous = SelectObject(dc, font);
    std::vector<WORD> glyphs(text.size());
    const std::wstring copy(text);
    const DWORD converted = GetGlyphIndicesW(dc, copy.c_str(), static_cast<int>(copy.size()), glyphs.data(),
                                             GGI_MARK_NONEXISTING_GLYPHS);
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    return converted == copy.size() && std::none_of(glyphs.begin(), glyphs.end(), [](WORD g) { return g == 0xFFFF; });
}

LOGFONTW messageFace(UINT dpi) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    using ParametersForDpi = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);
    static const auto parametersForDpi = userFunction<ParametersForDpi>("SystemParametersInfoForDpi");
    LOGFONTW face{};
    if (parametersForDpi != nullptr && parametersForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi)) {
        face = metrics.lfMessageFont;
    } else if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
        face = metrics.lfMessageFont;
        face.lfHeight = MulDiv(face.lfHeight, static_cast<int>(dpi), static_cast<int>(systemDpi()));
    } else {
        face.lfHeight = -MulDiv(9, static_cast<int>(dpi), 72);
        face.lfCharSet = DEFAULT_CHARSET;
    }
    return face;
}

HFONT fontCovering(const LOGFONTW& base, const std::vector<std::wstring>& faces, std::wstring_view text) {
    const HFONT font = CreateFontIndirectW(&base);
    if (fontCovers(font, text)) return font;
    const HDC dc = GetDC(nullptr);
    HFONT chosen = font;
    for (const std::wstring& face : faces) {
        if (face.empty() || !faceInstalled(dc, face.c_str())) continue;
        LOGFONTW other = base;
        wcsncpy(other.lfFaceName, face.c_str(), LF_FACESIZE - 1);
        other.lfCharSet = DEFAULT_CHARSET;
        const HFONT candidate = CreateFontIndirectW(&other);
        if (fontCovers(candidate, text)) {
            chosen = candidate;
            break;
        }
        if (candidate != nullptr) DeleteObject(candidate);
    }
    ReleaseDC(nullptr, dc);
    if (chosen != font && font != nullptr) DeleteObject(font);
    return chosen;
}

HFONT dialogFont(UINT dpi) {
    // The faces of a Chinese Windows first, then any other that is there.
    std::vector<std::wstring> faces{L"Microsoft YaHei", L"\u5B8B\u4F53"};
    const HDC dc = GetDC(nullptr);
    const std::vector<std::wstring> others = chineseFaces(dc);
    ReleaseDC(nullptr, dc);
    faces.insert(faces.end(), others.begin(), others.end());
    return fontCovering(messageFace(dpi), faces, kNeeded);
}

}  // namespace sorvanek::window_win32
