#pragma once

class QWidget;

namespace sorvanek::window {

// Keeps `window` off the taskbar (and, on X11, off the pager). Call it
// before the window is first shown.
void keepOffTaskbar(QWidget& window);

// Tells the window manager that `window` has a fixed frame: it can be moved
// and closed, but not resized, minimized or maximized, and its title bar
// has no buttons for those. Call it before the window is first shown.
void keepFrameFixed(QWidget& window);

}  // namespace sorvanek::window
