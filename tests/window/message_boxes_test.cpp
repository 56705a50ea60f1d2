// Qt's own message box as the window asks for it, answered from the test.
#include <QTimer>

#include "window_fakes.h"

using namespace sorvanek::window;

// Runs QtMessageBoxes::show with a real QMessageBox and compares the box with the request behind
// it. Since show returns only once the box is answered, a zero timer is queued first; its callback
// runs in the box's event loop, inspects the box and clicks a button. That button then has to be
// what show returns.
class MessageBoxesTest final : public QObject {
    Q_OBJECT

private slots:
    void theBoxShowsWhatWasAskedAndReturnsTheAnswer_data() {
        // The enums travel as int, which the test table can store without a metatype declaration,
        // and are cast back when the request is built.
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<int>("press");
        QTest::newRow("question, Yes") << int(QMessageBox::Question) << int(QMessageBox::Yes | QMessageBox::No)
                                       << int(QMessageBox::Yes) << int(QMessageBox::Yes);
        // Yes stays the default while No is pressed, so returning the default instead of the
        // pressed button would fail here.
        QTest::newRow("question, No") << int(QMessageBox::Question) << int(QMessageBox::Yes | QMessageBox::No)
                                      << int(QMessageBox::Yes) << int(QMessageBox::No);
        QTest::newRow("notice") << int(QMessageBox::Information) << int(QMessageBox::Ok) << int(QMessageBox::Ok)
                                << int(QMessageBox::Ok);
    }

    void theBoxShowsWhatWasAskedAndReturnsTheAnswer() {
        QFETCH(int, icon);
        QFETCH(int, buttons);
        QFETCH(int, defaultButton);
        QFETCH(int, press);
        QWidget owner;
        owner.show();
        const MessageRequest request{QMessageBox::Icon(icon), QStringLiteral("Sorvanek"),
                                     QStringLiteral("是否打开文档“/d/a.xls”？"), QMessageBox::StandardButtons(buttons),
                                     QMessageBox::StandardButton(defaultButton)};
        bool inspected = false;
        // Has to be queued before show is called, because show blocks; the locals captured by
        // reference are still alive while it does.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box != nullptr);
            QCOMPARE(box->windowTitle(), request.title);
            QCOMPARE(box->text(), request.text);
            QCOMPARE(box->icon(), request.icon);
            QCOMPARE(box->standardButtons(), request.buttons);
            QCOMPARE(box->defaultButton(), box->button(request.defaultButton));
            QCOMPARE(box->parentWidget(), &owner);
            const QMap<QMessageBox::StandardButton, QString> captions{
                {QMessageBox::Ok, QStringLiteral("确定")},
                {QMessageBox::Yes, QStringLiteral("是(&Y)")},
                {QMessageBox::No, QStringLiteral("否(&N)")}};
            for (QAbstractButton* button : box->buttons()) {
                // A button without an entry in captions is compared with an empty string, so an
                // unexpected button fails as well.
                QCOMPARE(button->text(), captions.value(box->standardButton(button)));
            }
            inspected = true;
            box->button(QMessageBox::StandardButton(press))->click();
        });
        QtMessageBoxes boxes;
        QCOMPARE(boxes.show(owner, request), QMessageBox::StandardButton(press));
        // Shows that the callback got through its checks; a matching return value alone would not
        // prove that a box was seen.
        QVERIFY(inspected);
    }
};

QTEST_MAIN(MessageBoxesTest)
#include "message_boxes_test.moc"
