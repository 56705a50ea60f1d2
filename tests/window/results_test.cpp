// The results list: emptied from the menu, and a double click or Enter
// opens an entry through the desktop after a question.
#include <QHelpEvent>
#include <QToolTip>

#include "window_fakes.h"

using namespace sorvanek::window;
using namespace sorvanek::window::testing;

// Makes the button type usable as a column of a test table and in QFETCH; it has to stand at file
// scope, outside the class.
Q_DECLARE_METATYPE(QMessageBox::StandardButton)

class ResultsTest final : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each data row, so no recorded
    // box, scripted answer or list entry carries over.
    void init() {
        w = std::make_unique<WindowUnderTest>();
        w->window->show();
        QVERIFY(QTest::qWaitForWindowExposed(w->window.get()));
        // Fetched anew each time, as the pointer belongs to the window and dangles once cleanup()
        // has run.
        list1 = w->control<QListWidget>("List1");
    }
    void cleanup() { w.reset(); }

    void clearingTheResultsLeavesEverythingElse() {
        w->window->appendResult({"/d/a.xls", {}});
        w->window->setStatus("正在查阅文件：/d/b.xls");
        // Puts the open directory into List2, so that there is an entry there which clearing must
        // spare.
        w->control<QPushButton>("CmdAdd")->click();
        w->window->findChild<QAction*>(QStringLiteral("mnuClear"))->trigger();
        QCOMPARE(list1->count(), 0);
        QCOMPARE(w->control<QListWidget>("List2")->count(), 1);
        QCOMPARE(w->control<QStatusBar>("StatusBar1")->currentMessage(), QStringLiteral("正在查阅文件：/d/b.xls"));
        QVERIFY(w->boxes.shown.empty());
    }

    // Each row pairs the scripted answer with whether the desktop may be asked to open the file:
    // only Yes may lead to that.
    void doubleClickAsksThenOpens_data() {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<bool>("opened");
        QTest::newRow("Yes") << QMessageBox::Yes << true;
        QTest::newRow("No") << QMessageBox::No << false;
        QTest::newRow("closed without an answer") << QMessageBox::NoButton << false;
    }

    void doubleClickAsksThenOpens() {
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(bool, opened);
        // Spaces, quotes, a dollar sign and non-ASCII letters must reach the desktop unchanged,
        // with nothing quoted or expanded on the way.
        const std::string path = "/数据/2003 年/报表 $HOME \"x\".xls";
        w->window->appendResult({"/d/first.xls", {}});
        w->window->appendResult({path, {}});
        // Queued before the double click, because the box is answered while the click is still
        // being handled; with an empty queue RecordingBoxes would return the default button.
        w->boxes.answers.push_back(answer);
        doubleClickRow(1);

        QCOMPARE(w->boxes.shown.size(), std::size_t{1});
        const MessageRequest& question = w->boxes.shown.front();
        QCOMPARE(question.text, QStringLiteral("是否打开文档“/数据/2003 年/报表 $HOME \"x\".xls”？"));
        QCOMPARE(question.title, QStringLiteral("Sorvanek"));
        QCOMPARE(question.icon, QMessageBox::Question);
        QCOMPARE(question.buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(question.defaultButton, QMessageBox::Yes);
        QCOMPARE(w->desktop.opened, opened ? std::vector<std::string>{path} : std::vector<std::string>{});
        QCOMPARE(list1->count(), 2);  // opening changes nothing in the list
    }

    // Without a mouse: Tab to the results, a key to select one, then Enter.
    void enterOnTheSelectedResultAsks() {
        w->window->appendResult({"/d/a.xls", {}});
        w->window->appendResult({"/d/b.xls", {}});
        QVERIFY(QTest::qWaitForWindowActive(w->window.get()));
        list1->setFocus();
        QTest::keyClick(list1, Qt::Key_Return);  // nothing selected yet
        QVERIFY(w->boxes.shown.empty());
        w->boxes.answers.push_back(QMessageBox::Yes);
        // End selects the last row, so the question must name b.xls and not the first entry.
        QTest::keyClick(list1, Qt::Key_End);
        // The keypad's Enter is another key code than Return and carries KeypadModifier, which
        // must not keep the entry from opening.
        QTest::keyClick(list1, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(w->boxes.shown.size(), std::size_t{1});
        QCOMPARE(w->boxes.shown.front().text, QStringLiteral("是否打开文档“/d/b.xls”？"));
        QCOMPARE(w->desktop.opened, std::vector<std::string>{"/d/b.xls"});
        // The row is still selected, yet Return with Ctrl must not ask: the count stays at one.
        QTest::keyClick(list1, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(w->boxes.shown.size(), std::size_t{1});
    }

    void theOpenedPathIsTheListedBytes() {
        // These bytes are not valid UTF-8, so a path rebuilt from the item's displayed text would
        // differ; the test passes only if the original bytes are kept.
        const std::string path = "/d/\xb1\xa8\xb1\xed.xls";  // a name in a legacy code page
        w->window->appendResult({path, {}});
        // No answer is scripted, so the box returns its default button, Yes, and the file is
        // opened.
        doubleClickRow(0);
        QCOMPARE(w->desktop.opened, std::vector<std::string>{path});
    }

    void doubleClickOnTheEmptyPartAsksNothing() {
        w->window->appendResult({"/d/a.xls", {}});
        // With a single row at the top, a point five pixels above the viewport's bottom edge lies
        // on no item.
        const QPoint below(10, list1->viewport()->height() - 5);
        QTest::mouseClick(list1->viewport(), Qt::LeftButton, {}, below);
        QTest::mouseDClick(list1->viewport(), Qt::LeftButton, {}, below);
        QVERIFY(w->boxes.shown.empty());
        QVERIFY(w->desktop.opened.empty());
    }

    // Pointing at a result shows where it matched; the list's text stays the path.
    void pointingAtAResultShowsItsFirstMatch_data() {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tip");
        QTest::newRow("plain") << "数据" << "中文工作表" << "数据!IV65536: 中文工作表";
        QTest::newRow("line breaks as spaces") << "S" << "one\ntwo\tthree" << "S!IV65536: one two three";
        // Of 100 characters the first 80 remain, followed by an ellipsis; the sheet and cell in
        // front do not count towards the 80.
        QTest::newRow("cut to a line") << "S" << QString(100, QChar(u'字')) << "S!IV65536: " + QString(80, QChar(u'字')) + "…";
        QTest::newRow("markup shown as it stands")
            << "S" << "<b>bold</b>" << "<p style='white-space:pre'>S!IV65536: &lt;b&gt;bold&lt;/b&gt;</p>";
    }

    void pointingAtAResultShowsItsFirstMatch() {
        QFETCH(QString, sheet);
        QFETCH(QString, text);
        QFETCH(QString, tip);
        // Row and column count from zero: column 255 is the 256th, 9 * 26 + 22, hence IV, and row
        // 65535 is shown as 65536.
        const sorvanek::search::CellMatch first{sheet.toStdString(), 65535, 255, text.toStdString()};
        const sorvanek::search::CellMatch second{"Other", 0, 0, "later"};
        w->window->appendResult({"/d/a.xls", {first, second}});
        w->window->appendResult({"/d/b.xls", {}});

        QCOMPARE(list1->item(0)->text(), QStringLiteral("/d/a.xls"));
        QCOMPARE(list1->item(0)->toolTip(), tip);
        QCOMPARE(list1->item(1)->toolTip(), QString());
        const QPoint at = list1->visualItemRect(list1->item(0)).center();
        // Sent directly, so the test need not wait for the hover delay; the event needs the point
        // in both viewport and screen coordinates.
        QHelpEvent pointed(QEvent::ToolTip, at, list1->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list1->viewport(), &pointed);
        QTRY_COMPARE(QToolTip::text(), tip);
        // The tip's text is shared by the whole application, so it is taken down before the next
        // row looks at it.
        QToolTip::hideText();
    }

private:
    // The row must exist, since item() gives null otherwise. Events go to the viewport, whose
    // coordinates visualItemRect() uses.
    void doubleClickRow(int row) {
        // As a mouse delivers it: a click, then the second press as a double click.
        const QPoint at = list1->visualItemRect(list1->item(row)).center();
        QTest::mouseClick(list1->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list1->viewport(), Qt::LeftButton, {}, at);
    }

    std::unique_ptr<WindowUnderTest> w;
    QListWidget* list1 = nullptr;
};

QTEST_MAIN(ResultsTest)
#include "results_test.moc"
