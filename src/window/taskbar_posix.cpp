// X11: the window manager reads the window's _NET_WM_STATE and Motif hints
// when the window is mapped. Qt keeps atoms that are already there when it
// adds its own.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

#include <QGuiApplication>
#include <QMargins>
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

// The window's property as 32-bit values; empty when it has none.
std::vector<std::uint32_t> cardinals(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property) {
    std::vector<std::uint32_t> values;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 64), nullptr);
    if (reply == nullptr) return values;
    if (reply->format == 32) {
        const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}

bool supportedByWindowManager(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t atom) {
    const std::vector<std::uint32_t> supported = cardinals(connection, root, internAtom(connection, "_NET_SUPPORTED"));
    return std::find(supported.begin(), supported.end(), atom) != supported.end();
}

xcb_window_t rootOf(xcb_connection_t* connection) {
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

// Asks the window manager to add or remove one of the states of a window
// that it manages, as the EWMH wants it asked.
void changeState(xcb_connection_t* connection, xcb_window_t window, bool add, xcb_atom_t state) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = internAtom(connection, "_NET_WM_STATE");
    message.data.data32[0] = add ? 1 : 0;
    message.data.data32[1] = state;
    message.data.data32[3] = 1;  // from an application
    xcb_send_event(connection, 0, rootOf(connection),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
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

void showOnTaskbarWhileMinimized(QWidget& window, bool minimized) {
    xcb_connection_t* connection = connectionOf();
    if (connection == nullptr) return;
    const xcb_atom_t skip = internAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    if (skip == XCB_ATOM_NONE) return;
    changeState(connection, static_cast<xcb_window_t>(window.winId()), !minimized, skip);
}

QMargins frameExtents(QWidget& window) {
    xcb_connection_t* connection = connectionOf();
    if (connection == nullptr) return {};
    const xcb_atom_t request = internAtom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = internAtom(connection, "_NET_FRAME_EXTENTS");
    const xcb_window_t root = rootOf(connection);
    if (request == XCB_ATOM_NONE || extents == XCB_ATOM_NONE || !supportedByWindowManager(connection, root, request)) {
        return {};
    }
    const auto id = static_cast<xcb_window_t>(window.winId());
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = request;
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
    // The window manager answers at once when it is not busy; a start that
    // waits longer shows the window a little off centre, nothing worse.
    for (int tries = 0; tries < 40; ++tries) {
        const std::vector<std::uint32_t> margins = cardinals(connection, id, extents);
        if (margins.size() == 4) {
            // In the screen's pixels; Qt places the window in its own.
            const qreal ratio = window.devicePixelRatioF();
            const auto scaled = [ratio](std::uint32_t pixels) { return qRound(static_cast<qreal>(pixels) / ratio); };
            return {scaled(margins[0]), scaled(margins[2]), scaled(margins[1]), scaled(margins[3])};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return {};
}

}  // namespace sorvanek::window
