// The window drawn at 1.5 times the size, as the X server shows it: every
// framed control keeps all four of its border lines. Run through
// with_window_manager.sh with QT_SCALE_FACTOR=1.5.
#include <cmath>

#include <QScreen>
#include <QTemporaryDir>

#include "window_fakes.h"

using namespace sorvanek::window;
using namespace sorvanek::window::testing;

namespace {

bool isLine(QRgb pixel) { return qGray(pixel) < 0xDC; }  // darker than the face and the white of a list

// Whether some pixel across the band from `from` to `to` (device pixels,
// inclusive) along the line at `at` is a line's.
bool lineAcross(const QImage& image, bool horizontal, int at, int from, int to) {
    for (int i = from; i <= to; ++i) {
        const QPoint point = horizontal ? QPoint(at, i) : QPoint(i, at);
        if (image.valid(point) && isLine(image.pixel(point))) return true;
    }
    return false;
}

}  // namespace

class ScaledWindowTest final : public QObject {
    Q_OBJECT

private slots:
    void everyFrameKeepsItsFourLines_data() {
        QTest::addColumn<QString>("name");
        for (const char* name : {"List2", "List1", "Dir1", "Drive1", "txtKey", "txtFileName", "CmdAdd", "CmdClear",
                                 "Frame1", "Frame2", "Frame3"}) {
            QTest::newRow(name) << name;
        }
    }

    void everyFrameKeepsItsFourLines() {
        QFETCH(QString, name);
        WindowUnderTest w;
        // Long entries, so that the lists show their scroll bars, which lie
        // over the frame as their inner part does.
        QTemporaryDir tree;
        QVERIFY(tree.isValid());
        const std::string longName(120, 'n');
        std::filesystem::create_directories(std::filesystem::path(tree.path().toStdString()) / longName);
        QVERIFY(w.control<DirectoryList>("Dir1")->setPath(tree.path().toStdString()));
        w.window->appendResult({"/" + longName + "/" + longName + ".xls", {}});
        auto* dir1 = w.control<DirectoryList>("Dir1");
        dir1->setCurrentRow(dir1->count() - 1);  // the long one
        w.control<QPushButton>("CmdAdd")->click();
        w.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        const qreal scale = w.window->devicePixelRatioF();
        QCOMPARE(scale, 1.5);
        // What the server shows once the window has stopped painting. It is
        // painted at once first: on a machine under load the first paint may
        // come later than two looks alike at the window still unpainted.
        QCoreApplication::processEvents();
        w.window->repaint();
        QImage shown;
        for (int look = 0, alike = 0; look < 100 && alike < 2; ++look) {
            QTest::qWait(100);
            const QImage now = w.window->screen()->grabWindow(w.window->winId()).toImage();
            alike = now == shown ? alike + 1 : 0;
            shown = now;
        }
        const QWidget* control = w.control<QWidget>(qPrintable(name));
        const QRect place(control->mapTo(w.window.get(), QPoint(0, 0)), control->size());
        const int left = int(std::floor(place.left() * scale));
        const int top = int(std::floor(place.top() * scale));
        const int right = int(std::ceil((place.left() + place.width()) * scale)) - 1;
        const int bottom = int(std::ceil((place.top() + place.height()) * scale)) - 1;
        // Three quarters along each edge, clear of captions and arrows.
        const int across = left + (right - left) * 3 / 4;
        const int down = top + (bottom - top) * 3 / 4;
        // A frame's caption sits in its top line, half a line down.
        const int captionDrop =
            qobject_cast<const QGroupBox*>(control) != nullptr ? int(control->fontMetrics().height() * scale) : 0;
        QVERIFY2(lineAcross(shown, true, across, top - 1, top + 2 + captionDrop), "top");
        QVERIFY2(lineAcross(shown, true, across, bottom - 2, bottom + 1), "bottom");
        QVERIFY2(lineAcross(shown, false, down, left - 1, left + 2), "left");
        QVERIFY2(lineAcross(shown, false, down, right - 2, right + 1), "right");
    }
};

QTEST_MAIN(ScaledWindowTest)
#include "scaled_window_posix_test.moc"
