#pragma once

class QWidget;

namespace sorvanek::window {

// Keeps `window` off the taskbar (and, on X11, off the pager). Call it
// before the window is first shown.
void keepOffTaskbar(QWidget& window);

}  // namespace sorvanek::window
