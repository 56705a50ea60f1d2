// X11: the window manager reads the window's _NET_WM_STATE and Motif hints
// when the window is mapped. Qt keeps atoms that are already there when it
// adds its own.
#include <array>
#include <cstdint>
#include <cstdlib>

#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include "window/taskbar.h"

namespace sorvanek::window {
namespace {

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name, std::uint16_t length) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, length, name), nullptr);
    if (reply == nullptr) return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

xcb_connection_t* connectionOf() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

template <std::size_t N>
xcb_atom_t internAtom(xcb_connection_t* connection, const char (&name)[N]) {
    return internAtom(connection, name, static_cast<std::uint16_t>(N - 1));
}

}  // namespace

void keepOffTaskbar(QWidget& window) {
    xcb_connection_t* connection = connectionOf();
    if (connection == nullptr) return;  // another platform (Wayland, offscreen) has no such state
    const xcb_atom_t state = internAtom(connection, "_NET_WM_STATE");
    const std::array<xcb_atom_t, 2> skips{internAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
                                          internAtom(connection, "_NET_WM_STATE_SKIP_PAGER")};
    if (state == XCB_ATOM_NONE || skips[0] == XCB_ATOM_NONE || skips[1] == XCB_ATOM_NONE) return;
    const auto id = static_cast<xcb_window_t>(window.winId());
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, id, state, XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(skips.size()), skips.data());
    xcb_flush(connection);
}

// The Motif hints, which window managers read for the frame's functions and
// decorations. Qt offers resizing in them even for a window of fixed size.
void keepFrameFixed(QWidget& window) {
    xcb_connection_t* connection = connectionOf();
    if (connection == nullptr) return;
    const xcb_atom_t hints = internAtom(connection, "_MOTIF_WM_HINTS");
    if (hints == XCB_ATOM_NONE) return;
    constexpr std::uint32_t kFunctions = 1;
    constexpr std::uint32_t kDecorations = 2;
    constexpr std::uint32_t kMove = 4;
    constexpr std::uint32_t kClose = 32;
    constexpr std::uint32_t kBorder = 2;
    constexpr std::uint32_t kTitle = 8;
    constexpr std::uint32_t kMenu = 16;
    // flags, functions, decorations, input mode, status
    const std::array<std::uint32_t, 5> fixed{kFunctions | kDecorations, kMove | kClose, kBorder | kTitle | kMenu, 0, 0};
    const auto id = static_cast<xcb_window_t>(window.winId());
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, hints, hints, 32,
                        static_cast<std::uint32_t>(fixed.size()), fixed.data());
    xcb_flush(connection);
}

}  // namespace sorvanek::window
