// Windows: a top-level window that has an owner gets no taskbar button. The
// owner is a window of our own that is never shown.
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

}  // namespace sorvanek::window
