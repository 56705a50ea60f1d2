#include "window_win32/message_box_windows.h"

#include <algorithm>
#include <string>
#include <vector>

#include "text/wide_text_windows.h"
#include "window_win32/dialog_font_windows.h"
#include "window_win32/window_dpi_windows.h"

namespace sorvanek::window_win32 {
namespace {

constexpr int kTextId = 0xFFFF;
constexpr DWORD kBoxStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

struct BoxState {
    const frontend::Message& message;
    UINT dpi = 96;
    HFONT font = nullptr;
};

std::vector<frontend::MessageAnswer> buttonsOf(const frontend::Message& message) {
    using frontend::MessageAnswer;
    if (message.buttons == frontend::MessageButtons::YesNo) return {MessageAnswer::Yes, MessageAnswer::No};
    return {MessageAnswer::Ok};
}

int idOf(frontend::MessageAnswer answer) {
    switch (answer) {
        case frontend::MessageAnswer::Yes: return IDYES;
        case frontend::MessageAnswer::No: return IDNO;
        default: return IDOK;
    }
}

SIZE textExtent(HDC dc, HFONT font, const std::wstring& text, UINT format, int width) {
    const HGDIOBJ previous = SelectObject(dc, font);
    RECT place{0, 0, width, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &place, format | DT_CALCRECT | DT_NOPREFIX);
    SelectObject(dc, previous);
    return {place.right - place.left, place.bottom - place.top};
}

void layOut(HWND box, BoxState& state) {
    const auto px = [&state](int pixels) { return MulDiv(pixels, static_cast<int>(state.dpi), 96); };
    const frontend::Message& message = state.message;
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    const HDC dc = GetDC(box);

    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const std::wstring text = text::wideFromUtf8(message.text);
    const int iconSize = GetSystemMetrics(SM_CXICON);
    const int margin = px(12);
    // Each line whole where the screen has room for it; a longer one wraps,
    // a word too long for a line anywhere in it.
    const int widest = (work.right - work.left) * 3 / 4 - iconSize - 3 * margin;
    SIZE textSize = textExtent(dc, state.font, text, 0, 0);  // its own lines, unbroken
    if (textSize.cx > widest) textSize = textExtent(dc, state.font, text, DT_WORDBREAK | DT_EDITCONTROL, widest);

    // The title as window managers draw it, bold, beside the title bar's
    // icon and buttons.
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    LOGFONTW titleFace = metrics.lfCaptionFont;
    titleFace.lfWeight = FW_BOLD;
    const HFONT titleFont = CreateFontIndirectW(&titleFace);
    const std::wstring title = text::wideFromUtf8(message.title);
    const int titleWidth = textExtent(dc, titleFont, title, DT_SINGLELINE, 0).cx + 4 * px(32);
    DeleteObject(titleFont);

    const std::vector<frontend::MessageAnswer> answers = buttonsOf(message);
    std::vector<std::wstring> captions;
    int buttonWidth = px(75);
    for (const frontend::MessageAnswer answer : answers) {
        captions.push_back(text::wideFromUtf8(frontend::buttonCaption(answer)));
        const int captionWidth = textExtent(dc, state.font, captions.back(), DT_SINGLELINE, 0).cx;
        buttonWidth = std::max(buttonWidth, captionWidth + px(16));
    }
    ReleaseDC(box, dc);
    const int buttonHeight = px(23);
    const int gap = px(8);
    const int count = static_cast<int>(answers.size());
    const int buttonsWidth = count * buttonWidth + (count - 1) * gap;

    const int contentWidth = iconSize + margin + textSize.cx;
    const int clientWidth = std::max({contentWidth, buttonsWidth, titleWidth}) + 2 * margin;
    const int contentHeight = std::max<int>(iconSize, textSize.cy);
    const int clientHeight = margin + contentHeight + margin + buttonHeight + margin;

    const HWND icon = CreateWindowExW(0, L"STATIC", nullptr, WS_CHILD | WS_VISIBLE | SS_ICON, margin, margin,
                                      iconSize, iconSize, box, nullptr, instance, nullptr);
    const bool question = message.icon == frontend::MessageIcon::Question;
    SendMessageW(icon, STM_SETICON,
                 reinterpret_cast<WPARAM>(LoadIconW(nullptr, question ? IDI_QUESTION : IDI_INFORMATION)), 0);
    const HWND label = CreateWindowExW(0, L"STATIC", text.c_str(),
                                       WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL,
                                       margin + iconSize + margin, margin + (contentHeight - textSize.cy) / 2,
                                       textSize.cx, textSize.cy, box,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(kTextId)), instance, nullptr);
    SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(state.font), FALSE);

    int left = (clientWidth - buttonsWidth) / 2;
    const int top = margin + contentHeight + margin;
    HWND focus = nullptr;
    for (std::size_t i = 0; i < answers.size(); ++i) {
        const bool chosen = answers[i] == message.defaultButton || answers.size() == 1;
        const HWND button = CreateWindowExW(
            0, L"BUTTON", captions[i].c_str(),
            WS_CHILD | WS_VISIBLE | WS_TABSTOP | (chosen ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | (i == 0 ? WS_GROUP : 0),
            left, top, buttonWidth, buttonHeight, box, reinterpret_cast<HMENU>(static_cast<INT_PTR>(idOf(answers[i]))),
            instance, nullptr);
        SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(state.font), FALSE);
        if (chosen) {
            focus = button;
            SendMessageW(box, DM_SETDEFID, static_cast<WPARAM>(idOf(answers[i])), 0);
        }
        left += buttonWidth + gap;
    }

    RECT frame{0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&frame, kBoxStyle, FALSE, WS_EX_DLGMODALFRAME);
    const int width = std::min<int>(frame.right - frame.left, work.right - work.left);
    const int height = frame.bottom - frame.top;
    // Centred over the window that asks, kept on the screen.
    RECT over = work;
    const HWND owner = GetWindow(box, GW_OWNER);
    if (owner != nullptr && IsWindowVisible(owner)) GetWindowRect(owner, &over);
    const auto within = [](LONG middle, LONG low, LONG high, int size) {
        return std::clamp<int>(middle - size / 2, low, std::max<int>(low, high - size));
    };
    const int x = within((over.left + over.right) / 2, work.left, work.right, width);
    const int y = within((over.top + over.bottom) / 2, work.top, work.bottom, height);
    SetWindowPos(box, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowTextW(box, title.c_str());
    SetFocus(focus);
}

INT_PTR CALLBACK boxProcedure(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* state = reinterpret_cast<BoxState*>(GetWindowLongPtrW(box, DWLP_USER));
    switch (message) {
        case WM_INITDIALOG:
            SetWindowLongPtrW(box, DWLP_USER, lParam);
            state = reinterpret_cast<BoxState*>(lParam);
            layOut(box, *state);
            // A question must be answered: it has no close box and no Esc.
            if (state->message.buttons == frontend::MessageButtons::YesNo) {
                EnableMenuItem(GetSystemMenu(box, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
            }
            MessageBeep(state->message.icon == frontend::MessageIcon::Question ? MB_ICONQUESTION : MB_ICONASTERISK);
            return FALSE;  // the focus is set
        case WM_COMMAND: {
            const int id = LOWORD(wParam);
            const bool yesNo = state != nullptr && state->message.buttons == frontend::MessageButtons::YesNo;
            if (id == IDCANCEL) {
                if (!yesNo) EndDialog(box, IDOK);
                return TRUE;
            }
            if ((yesNo && (id == IDYES || id == IDNO)) || (!yesNo && id == IDOK)) EndDialog(box, id);
            return TRUE;
        }
        default:
            return FALSE;
    }
}

}  // namespace

frontend::MessageAnswer showMessageBox(HWND owner, const frontend::Message& message) {
    // A template of the box alone, in the WORD-aligned layout the dialog
    // manager reads: no menu, the standard class, no title (set later), no
    // controls (made in pixels once the font is known).
    struct alignas(DWORD) Template {
        DLGTEMPLATE header;
        WORD menu, windowClass, title;
    } boxTemplate{};
    boxTemplate.header.style = kBoxStyle;
    boxTemplate.header.dwExtendedStyle = WS_EX_DLGMODALFRAME;
    BoxState state{message, windowDpi(owner), nullptr};
    state.font = dialogFont(state.dpi);
    const INT_PTR chosen = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), &boxTemplate.header, owner,
                                                   &boxProcedure, reinterpret_cast<LPARAM>(&state));
    if (state.font != nullptr) DeleteObject(state.font);
    switch (chosen) {
        case IDOK: return frontend::MessageAnswer::Ok;
        case IDYES: return frontend::MessageAnswer::Yes;
        case IDNO: return frontend::MessageAnswer::No;
        default: return frontend::MessageAnswer::None;
    }
}

}  // namespace sorvanek::window_win32
