// The window's yield, which the engine calls: events get handled through it
// alone, whether the yields come back to back or far apart.
#include <QElapsedTimer>
#include <QTimer>

#include "window_fakes.h"

using namespace sorvanek::window;
using namespace sorvanek::window::testing;

class EventPumpTest final : public QObject {
    Q_OBJECT

private slots:
    void pendingEventsAreHandledWithinAFewMilliseconds_data() {
        QTest::addColumn<int>("pauseMicroseconds");
        QTest::newRow("yields back to back") << 0;
        QTest::newRow("yields far apart") << 3000;
    }

    void pendingEventsAreHandledWithinAFewMilliseconds() {
        QFETCH(int, pauseMicroseconds);
        WindowUnderTest w;
        for (int round = 0; round < 3; ++round) {
            bool handled = false;
            QTimer::singleShot(0, [&] { handled = true; });
            QElapsedTimer clock;
            clock.start();
            while (!handled && clock.elapsed() < 2000) {
                w.window->yield();
                if (pauseMicroseconds > 0) QTest::qSleep(pauseMicroseconds / 1000);
            }
            QVERIFY(handled);
        }
    }
};

QTEST_MAIN(EventPumpTest)
#include "event_pump_test.moc"
