// The window as the window manager sees it, on an X server with openbox:
// the titles it reads, whom it gives the keyboard, and which frame
// functions it offers. Run through with_window_manager.sh.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <QElapsedTimer>
#include <QTimer>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include "window_fakes.h"

using namespace sorvanek::window;
using namespace sorvanek::window::testing;

namespace {

// Null when the application runs on a platform other than X11. The helpers below use the result
// unchecked, so initTestCase has to test it before any of them is called.
xcb_connection_t* connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

// The iterator starts at the first screen, so this is the root of screen 0 whatever display number
// is in use.
xcb_window_t rootWindow() { return xcb_setup_roots_iterator(xcb_get_setup(connection())).data->root; }

xcb_atom_t atom(const char* name) {
    // The 0 is only_if_exists: a name the server doesn't know yet is created instead of giving no
    // atom, so a failed lookup here means that the request itself failed. The caller owns an xcb
    // reply and must free it, hence the copy of the atom first.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection(), xcb_intern_atom(connection(), 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    if (reply == nullptr) return XCB_ATOM_NONE;
    const xcb_atom_t found = reply->atom;
    std::free(reply);
    return found;
}

// The property's value as bytes; empty when the window has none.
QByteArray windowProperty(xcb_window_t window, const char* name) {
    // The length is given in 32-bit units, so 1 << 16 asks for at most 65536 * 4 bytes, or 256
    // KiB, and a longer value would be cut there. The first 0 keeps the property on the window
    // after the read.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection(), xcb_get_property(connection(), 0, window, atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 16),
        nullptr);
    if (reply == nullptr) return {};
    // The byte array takes its own copy, because the value lies inside the reply that is freed
    // next.
    const QByteArray value(static_cast<const char*>(xcb_get_property_value(reply)),
                           xcb_get_property_value_length(reply));
    std::free(reply);
    return value;
}

// Reads a property of format 32, which xcb delivers as packed four-byte units. Bytes short of a
// full unit are dropped: 10 bytes give two words. Copying with memcpy avoids relying on the
// alignment of the byte array.
std::vector<std::uint32_t> words(const QByteArray& value) {
    std::vector<std::uint32_t> result(static_cast<std::size_t>(value.size()) / 4);
    std::memcpy(result.data(), value.data(), result.size() * 4);
    return result;
}

bool holdsAtom(const QByteArray& value, const char* name) {
    const std::vector<std::uint32_t> atoms = words(value);
    return std::find(atoms.begin(), atoms.end(), atom(name)) != atoms.end();
}

// A root without the property gives an empty list, which is reported as no window, so callers can
// poll this before the window manager has set it.
xcb_window_t activeWindow() {
    const std::vector<std::uint32_t> active = words(windowProperty(rootWindow(), "_NET_ACTIVE_WINDOW"));
    return active.empty() ? xcb_window_t{XCB_WINDOW_NONE} : active.front();
}

// The window with the real message boxes.
struct ProgramWindow {
    ProgramWindow()
        : window([](sorvanek::search::SearchWindow& w) { return std::make_unique<ScriptedRunner>(w); }, boxes,
                 desktop) {}

    // Declared ahead of the window, which is constructed with both, so they exist before it and
    // are destroyed after it.
    QtMessageBoxes boxes;
    RecordingDesktop desktop;
    FrmMain window;
};

// How long a wait for the window manager may take before the test fails:
// long, as it is only reached when something is wrong or the machine is
// loaded far beyond its processors; a wait that succeeds ends at once.
constexpr int kPatience = 60000;

// Whether the window manager has taken the box in: framed it (the frame's
// extents announced), titled it and shown it.
bool isTakenIn(QMessageBox& box) {
    const QWindow* window = box.windowHandle();
    const auto id = static_cast<xcb_window_t>(box.winId());
    return window != nullptr && window->isExposed() && !windowProperty(id, "_NET_FRAME_EXTENTS").isEmpty() &&
           !windowProperty(id, "_NET_WM_VISIBLE_NAME").isEmpty() && box.frameGeometry().width() >= box.width();
}

// Answers the next modal box with its default button once `inspect` has
// looked at it, when the window manager has taken it in: on a loaded
// machine that can take long, so the wait is for the state, not a time
// (a box never taken in is looked at after kPatience, and fails there).
void answerNextBox(const std::function<void(QMessageBox&)>& inspect) {
    auto* poll = new QTimer;
    poll->setInterval(10);
    auto waited = std::make_shared<QElapsedTimer>();
    QObject::connect(poll, &QTimer::timeout, [poll, inspect, waited] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible() || box->windowHandle() == nullptr) return;
        if (!waited->isValid()) waited->start();
        if (!isTakenIn(*box) && waited->elapsed() < kPatience) return;
        poll->stop();
        poll->deleteLater();
        inspect(*box);
        box->defaultButton()->click();
    });
    poll->start();
}

}  // namespace

class WindowManagerTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(connection() != nullptr, "not on X11");
        // openbox is started beside the test; it announces itself on the root.
        QTRY_VERIFY_WITH_TIMEOUT(!windowProperty(rootWindow(), "_NET_SUPPORTING_WM_CHECK").isEmpty(), kPatience);
    }

    void theAboutBoxIsTitledQuenmoraAndWideEnough() {
        ProgramWindow w;
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        QByteArray netName, name, visibleName;
        int width = 0, titleWidth = 0;
        answerNextBox([&](QMessageBox& box) {
            const auto id = static_cast<xcb_window_t>(box.winId());
            netName = windowProperty(id, "_NET_WM_NAME");
            name = windowProperty(id, "WM_NAME");
            visibleName = windowProperty(id, "_NET_WM_VISIBLE_NAME");  // what openbox shows in the title bar
            width = box.frameGeometry().width();
            titleWidth = box.fontMetrics().horizontalAdvance(box.windowTitle());
        });
        w.window.findChild<QAction*>(QStringLiteral("mnuAbout2"))->trigger();
        QCOMPARE(netName, QByteArray("Quenmora"));
        QCOMPARE(name, QByteArray("Quenmora"));
        QTRY_COMPARE_WITH_TIMEOUT(visibleName, QByteArray("Quenmora"), kPatience);
        // Room for the title beside the title bar's icon and buttons.
        QVERIFY2(width >= titleWidth + 120, qPrintable(QStringLiteral("%1 for a title of %2").arg(width).arg(titleWidth)));
    }

    void theWindowIsActiveAtStartAndAfterEachMessageBox() {
        ProgramWindow w;
        w.window.show();
        const auto id = static_cast<xcb_window_t>(w.window.winId());
        QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), id, kPatience);
        QTRY_VERIFY_WITH_TIMEOUT(w.window.isActiveWindow(), kPatience);
        for (int box = 0; box < 2; ++box) {
            answerNextBox([](QMessageBox&) {});
            w.window.findChild<QAction*>(QStringLiteral("mnuAbout2"))->trigger();
            QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), id, kPatience);
            QTRY_VERIFY_WITH_TIMEOUT(w.window.isActiveWindow(), kPatience);
            // Typed text reaches the window again.
            auto* key = w.window.findChild<QLineEdit*>(QStringLiteral("txtKey"));
            key->setFocus();
            QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), key, kPatience);
        }
    }

    // openbox offers to minimize every window whatever its hints say; a
    // minimized window off the taskbar could not be brought back.
    void aMinimizedWindowIsOnTheTaskbarUntilItIsBack() {
        ProgramWindow w;
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        const auto id = static_cast<xcb_window_t>(w.window.winId());
        const auto state = [id] { return windowProperty(id, "_NET_WM_STATE"); };
        QTRY_VERIFY_WITH_TIMEOUT(holdsAtom(state(), "_NET_WM_STATE_SKIP_TASKBAR"), kPatience);
        w.window.showMinimized();
        QTRY_VERIFY_WITH_TIMEOUT(holdsAtom(state(), "_NET_WM_STATE_HIDDEN"), kPatience);
        QTRY_VERIFY_WITH_TIMEOUT(!holdsAtom(state(), "_NET_WM_STATE_SKIP_TASKBAR"), kPatience);
        QVERIFY(holdsAtom(state(), "_NET_WM_STATE_SKIP_PAGER"));
        w.window.showNormal();
        QTRY_VERIFY_WITH_TIMEOUT(!holdsAtom(state(), "_NET_WM_STATE_HIDDEN"), kPatience);
        QTRY_VERIFY_WITH_TIMEOUT(holdsAtom(state(), "_NET_WM_STATE_SKIP_TASKBAR"), kPatience);
    }

    // The window and the frame that openbox draws around it, together.
    void theFramedWindowStartsCentred() {
        ProgramWindow w;
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        QTRY_VERIFY_WITH_TIMEOUT(w.window.frameGeometry().top() < w.window.geometry().top(), kPatience);
        const QPoint off = w.window.frameGeometry().center() - w.window.screen()->availableGeometry().center();
        QVERIFY2(off.manhattanLength() <= 2, qPrintable(QStringLiteral("%1, %2 off").arg(off.x()).arg(off.y())));
    }

    void theFrameOffersNoMinimizeMaximizeOrResize() {
        ProgramWindow w;
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        const auto id = static_cast<xcb_window_t>(w.window.winId());
        const std::vector<std::uint32_t> motif = words(windowProperty(id, "_MOTIF_WM_HINTS"));
        QCOMPARE(motif.size(), std::size_t{5});
        constexpr std::uint32_t kAll = 1, kResize = 2, kMinimize = 8, kMaximize = 16;
        QCOMPARE(motif[1] & (kAll | kResize | kMinimize | kMaximize), 0u);  // functions
        constexpr std::uint32_t kResizeHandles = 4, kMinimizeButton = 32, kMaximizeButton = 64;
        QCOMPARE(motif[2] & (kAll | kResizeHandles | kMinimizeButton | kMaximizeButton), 0u);  // decorations
        // What openbox made of them.
        QByteArray allowed;
        QTRY_VERIFY_WITH_TIMEOUT((allowed = windowProperty(id, "_NET_WM_ALLOWED_ACTIONS")).size() > 0, kPatience);
        QVERIFY(holdsAtom(allowed, "_NET_WM_ACTION_CLOSE"));
        QVERIFY(holdsAtom(allowed, "_NET_WM_ACTION_MOVE"));
        for (const char* action : {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ",
                                   "_NET_WM_ACTION_MAXIMIZE_VERT"}) {
            QVERIFY2(!holdsAtom(allowed, action), action);
        }
    }
};

QTEST_MAIN(WindowManagerTest)
#include "window_manager_posix_test.moc"
