// Windows: a top-level window that has an owner gets no taskbar button. The
// owner is a window of our own that is never shown.
#include <QMargins>
#include <QWidget>
#include <QWindow>

#include "window/taskbar.h"

namespace sorvanek::window {

void keepOffTaskbar(QWidget& window) {
    auto* owner = new QWindow();
    owner->create();
    QObject::connect(&window, &QObject::destroyed, [owner] { delete owner; });
    window.winId();
    window.windowHandle()->setTransientParent(owner);
}

// Qt's fixed-size dialog hint already gives the frame without the sizing,
// minimize and maximize boxes.
void keepFrameFixed(QWidget&) {}

// A minimized window that has an owner keeps a small title bar of its own
// on the desktop, where the user brings it back.
void showOnTaskbarWhileMinimized(QWidget&, bool) {}

// Qt knows the frame of a window that it has made.
QMargins frameExtents(QWidget& window) {
    window.winId();
    return window.windowHandle()->frameMargins();
}

}  // namespace sorvanek::window
