#pragma once

class QMargins;
class QWidget;

namespace sorvanek::window {

// Keeps `window` off the taskbar (and, on X11, off the pager). Call it
// before the window is first shown.
void keepOffTaskbar(QWidget& window);

// Tells the window manager that `window` has a fixed frame: it can be moved
// and closed, but not resized, minimized or maximized, and its title bar
// has no buttons for those. Call it before the window is first shown.
void keepFrameFixed(QWidget& window);

// Gives `window` a taskbar entry while it is minimized, and takes it away
// again when it is back: window managers offer to minimize a window that
// asks for no such button, and a minimized window that is off the taskbar
// cannot be brought back.
void showOnTaskbarWhileMinimized(QWidget& window, bool minimized);

// The width of the frame that the window manager will draw around
// `window` on each side, asked before it is first shown; none when the
// window manager does not say.
QMargins frameExtents(QWidget& window);

}  // namespace sorvanek::window
