// The window as a whole: start state, layout, settings, tab order, menus,
// the About message, the close guard, and the face it shows the engine.
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include "window_fakes.h"

using namespace sorvanek::window;
using namespace sorvanek::window::testing;

namespace {

// Counts the close requests that reach a widget.
class CloseCounter final : public QObject {
public:
    // Runs before the watched widget handles the event, so a close that the window goes on to
    // refuse is counted too. Returning false passes the event on; true would swallow the close and
    // change what is being tested.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Close) ++count;
        return false;
    }
    int count = 0;
};

// A widget of another class, such as a line edit or a list, gives a null QString, which compares
// equal to the "" those rows of layout_data carry. The check box counts as a button here.
QString captionOf(const QWidget* widget) {
    if (auto* group = qobject_cast<const QGroupBox*>(widget)) return group->title();
    if (auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
    return {};
}

}  // namespace

// Qt Test runs the private slots as tests, except that a slot ending in _data only fills the table
// for its namesake, and init and cleanup run around every test and every row of a table.
class FrmMainTest final : public QObject {
    Q_OBJECT

private slots:
    // A new window for each test and each row, so that text, list entries and the runner's counts
    // left by one cannot reach the next.
    void init() { w = std::make_unique<WindowUnderTest>(); }
    // Destroys the window before the next one is made. Focus widget and active popup are looked up
    // application-wide, so a window left over could answer for the new one.
    void cleanup() { w.reset(); }

    void startState() {
        FrmMain& window = *w->window;
        QCOMPARE(window.objectName(), QStringLiteral("frmMain"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Sorvanek"));
        QCOMPARE(window.applicationTitle(), std::string("Sorvanek"));
        QVERIFY(window.BlnCanClose);
        QVERIFY(!window.BlnStop);
        QVERIFY(w->control<QLineEdit>("txtKey")->text().isEmpty());
        QVERIFY(w->control<QLineEdit>("txtFileName")->text().isEmpty());
        QCOMPARE(w->control<QListWidget>("List1")->count(), 0);
        QCOMPARE(w->control<QListWidget>("List2")->count(), 0);
        QVERIFY(!w->control<QCheckBox>("ChkSubDir")->isChecked());
        QVERIFY(w->control<QStatusBar>("StatusBar1")->currentMessage().isEmpty());
        QVERIFY(w->control<QToolButton>("CmdFind")->isEnabled());

        const auto current = std::filesystem::current_path();
        auto* dir1 = w->control<DirectoryList>("Dir1");
        QCOMPARE(dir1->path(), narrow(current));
        QCOMPARE(dir1->listIndex(), -1);
        // The current directory must begin with the chosen drive: rfind with start 0 can match at
        // position 0 alone. A drive of "/" and a directory of "/home" pass.
        const std::string drive = narrow(w->control<DriveList>("Drive1")->drive());
        QVERIFY2(narrow(current).rfind(drive, 0) == 0, drive.c_str());

        window.show();
        // The application has no focus widget until one of its windows is active, so the check
        // below has to wait for that and not just for the window to be exposed.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(QApplication::focusWidget(), dir1);
        QVERIFY(w->boxes.shown.empty());
    }

    void windowSettings() {
        FrmMain& window = *w->window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Equal minimum and maximum sizes are what keep the user from resizing the window.
        QCOMPARE(window.minimumSize(), window.maximumSize());
        QCOMPARE(window.width(), 524);
        // The menu bar's height depends on style and font, so it is taken off first. The 435 left
        // are the 410 of the client area and the 25 of the status bar, which
        // statusBarAcrossTheBottom checks one by one.
        QCOMPARE(window.height() - window.menuBar()->height(), 435);
        const Qt::WindowFlags flags = window.windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        // Measured against the screen without task bars and the like. The Manhattan length adds
        // the horizontal and vertical offsets, so 2 pixels off each way still passes and 3 and 2
        // does not.
        const QPoint offCentre = window.geometry().center() - window.screen()->availableGeometry().center();
        QVERIFY(offCentre.manhattanLength() <= 4);  // rounding of odd sizes
        for (const QIcon& icon : {window.windowIcon(), w->control<QToolButton>("CmdFind")->icon(),
                                  w->control<QToolButton>("CmdStop")->icon()}) {
            // The list comparison minds the order, so each icon has to offer 32 by 32 first, then
            // 16 by 16, and no other size.
            QCOMPARE(icon.availableSizes(), (QList<QSize>{QSize(32, 32), QSize(16, 16)}));
            const QImage image = icon.pixmap(QSize(32, 32)).toImage();
            QVERIFY(image.hasAlphaChannel());
            QCOMPARE(qAlpha(image.pixel(0, 0)), 0);  // the corner is see-through
        }
    }

    // The row's name is also the object name by which layout() finds the control. Places are
    // relative to the parent named under container. The labels' 0 by 0 is a filler, as their size
    // is compared with the size hint instead.
    void layout_data() {
        QTest::addColumn<QString>("container");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QRect>("place");
        // Pixels of the layout drawn in twips, at 15 twips a pixel.
        QTest::newRow("Frame2") << "client" << "" << QRect(0, 0, 521, 89);
        QTest::newRow("Label1") << "Frame2" << "包含文字：" << QRect(16, 24, 0, 0);
        QTest::newRow("txtKey") << "Frame2" << "" << QRect(80, 16, 265, 26);
        QTest::newRow("Label2") << "Frame2" << "文档名称：" << QRect(16, 64, 0, 0);
        QTest::newRow("txtFileName") << "Frame2" << "" << QRect(80, 56, 265, 25);
        QTest::newRow("CmdFind") << "Frame2" << "查找" << QRect(360, 16, 57, 57);
        QTest::newRow("CmdStop") << "Frame2" << "停止" << QRect(432, 16, 57, 57);
        QTest::newRow("Frame1") << "client" << "搜索范围" << QRect(0, 96, 521, 161);
        QTest::newRow("Drive1") << "Frame1" << "" << QRect(8, 16, 177, 20);
        QTest::newRow("Dir1") << "Frame1" << "" << QRect(8, 40, 177, 104);
        QTest::newRow("CmdAdd") << "Frame1" << "->" << QRect(208, 32, 57, 25);
        QTest::newRow("CmdClear") << "Frame1" << "<-" << QRect(208, 80, 57, 25);
        QTest::newRow("List2") << "Frame1" << "" << QRect(280, 16, 233, 112);
        QTest::newRow("ChkSubDir") << "Frame1" << "包含子目录" << QRect(280, 136, 233, 17);
        QTest::newRow("Frame3") << "client" << "查找结果" << QRect(0, 264, 521, 145);
        QTest::newRow("List1") << "Frame3" << "" << QRect(8, 16, 505, 122);
    }

    void layout() {
        QFETCH(QString, container);
        QFETCH(QString, caption);
        QFETCH(QRect, place);
        w->window->show();
        QVERIFY(QTest::qWaitForWindowExposed(w->window.get()));
        const QWidget* control = w->control<QWidget>(QTest::currentDataTag());
        // The parent is checked as well as the place, since geometry counts from the parent's
        // corner: the same numbers in another frame would put the control elsewhere.
        QCOMPARE(control->parentWidget()->objectName(), container);
        QCOMPARE(captionOf(control), caption);
        if (qobject_cast<const QLabel*>(control) != nullptr) {
            // A label takes the size of its text.
            QCOMPARE(control->pos(), place.topLeft());
            // Text width varies with the font, so a fixed number would hold on some machines only.
            QCOMPARE(control->size(), control->sizeHint());
        } else {
            QCOMPARE(control->geometry(), place);
        }
    }

    void statusBarAcrossTheBottom() {
        FrmMain& window = *w->window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QWidget* client = window.centralWidget();
        // The client area begins right under the menu bar and takes 410 pixels; the bar must
        // follow without a gap. With a menu bar of 22 pixels, the client would start at y 22 and
        // the status bar at y 432.
        QCOMPARE(client->geometry(), QRect(0, window.menuBar()->height(), 524, 410));
        const QStatusBar* bar = w->control<QStatusBar>("StatusBar1");
        QCOMPARE(bar->geometry(), QRect(0, client->y() + 410, 524, 25));
        QVERIFY(!bar->isSizeGripEnabled());
    }

    void tabOrder() {
        FrmMain& window = *w->window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The start, Dir1, stands last: eleven Tabs from it must visit the ten others and come
        // back, which shows that the chain is closed and that nothing else takes the focus in
        // between.
        const QStringList expected{"Drive1", "CmdAdd", "List2", "txtFileName", "CmdStop", "CmdFind",
                                   "txtKey", "List1",  "ChkSubDir", "CmdClear", "Dir1"};
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Dir1"));
        QStringList visited;
        for (qsizetype i = 0; i < expected.size(); ++i) {
            // Each Tab goes to whichever control has the focus by then, so one wrong step shows in
            // all the names after it.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited.push_back(QApplication::focusWidget()->objectName());
        }
        QCOMPARE(visited, expected);
    }

    // The letter after & is the one the Alt tests below press, so a changed caption here needs a
    // changed key there. The About item has no such letter.
    void menus_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("itemCaption");
        QTest::newRow("mnuFile") << "文件(&F)" << "Exit" << "退出(&X)";
        QTest::newRow("mnuRes") << "结果(&R)" << "mnuClear" << "清除查找结果(&C)";
        QTest::newRow("mnuAbout") << "关于(&A)" << "mnuAbout2" << "关于...";
    }

    void menus() {
        QFETCH(QString, caption);
        QFETCH(QString, item);
        QFETCH(QString, itemCaption);
        const QMenu* menu = w->control<QMenu>(QTest::currentDataTag());
        QCOMPARE(menu->title(), caption);
        QCOMPARE(menu->actions().size(), 1);
        const QAction* action = menu->actions().front();
        QCOMPARE(action->objectName(), item);
        QCOMPARE(action->text(), itemCaption);
        QVERIFY(action->isEnabled() && action->isVisible() && !action->isChecked());
        QVERIFY(action->shortcut().isEmpty());
        const QList<QAction*> bar = w->window->menuBar()->actions();
        // The tag is a plain char pointer; wrapping the other side in QByteArray makes == compare
        // the text and not the addresses. File is expected at 0, results at 1, and the remaining
        // row at 2.
        QCOMPARE(bar.indexOf(menu->menuAction()), QTest::currentDataTag() == QByteArray("mnuFile")  ? 0
                                                  : QTest::currentDataTag() == QByteArray("mnuRes") ? 1
                                                                                                    : 2);
    }

    void altFThenXCloses() {
        FrmMain& window = *w->window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(&window, Qt::Key_F, Qt::AltModifier);
        QWidget* menu = QApplication::activePopupWidget();
        QVERIFY(menu != nullptr);
        QCOMPARE(menu->objectName(), QStringLiteral("mnuFile"));
        // The second key is sent to the popup, not to the window, and without Alt, as an open menu
        // takes the bare letter. QTRY_VERIFY then handles events until the window has gone or its
        // time is up.
        QTest::keyClick(menu, Qt::Key_X);
        QTRY_VERIFY(!window.isVisible());
    }

    void altRThenCClearsResults() {
        FrmMain& window = *w->window;
        // A result is put in first, since an empty list at the end would otherwise prove nothing.
        window.appendResult({"/data/a.xls", {}});
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(&window, Qt::Key_R, Qt::AltModifier);
        QWidget* menu = QApplication::activePopupWidget();
        QVERIFY(menu != nullptr);
        QCOMPARE(menu->objectName(), QStringLiteral("mnuRes"));
        QTest::keyClick(menu, Qt::Key_C);
        QTRY_COMPARE(w->control<QListWidget>("List1")->count(), 0);
        QVERIFY(window.isVisible());
    }

    void altAThenEnterShowsAbout() {
        FrmMain& window = *w->window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(&window, Qt::Key_A, Qt::AltModifier);
        QWidget* menu = QApplication::activePopupWidget();
        QVERIFY(menu != nullptr);
        QCOMPARE(menu->objectName(), QStringLiteral("mnuAbout"));
        // No arrow key comes first: opening the menu from the keyboard already highlights its
        // item, so Return alone triggers it.
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_COMPARE(w->boxes.shown.size(), std::size_t{1});
        const MessageRequest& about = w->boxes.shown.front();
        QCOMPARE(about.text, QStringLiteral("Sorvanek1.0"));
        // The About box has a title of its own, unlike the notices, which carry the application
        // title.
        QCOMPARE(about.title, QStringLiteral("Quenmora"));
        QCOMPARE(about.icon, QMessageBox::Information);
        QCOMPARE(about.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }

    // Highlighting a menu item makes Qt send its status tip to the main window, which by default
    // shows it in the status bar. Even an empty tip would wipe the engine's message, so the
    // message is checked after each menu has been opened, browsed and left.
    void theStatusLineOutlastsTheMenus() {
        FrmMain& window = *w->window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.setStatus("正在查阅文件：/d/a.xls");
        for (const Qt::Key menuKey : {Qt::Key_F, Qt::Key_R, Qt::Key_A}) {
            QTest::keyClick(&window, menuKey, Qt::AltModifier);
            QWidget* menu = QApplication::activePopupWidget();
            QVERIFY(menu != nullptr);
            QTest::keyClick(menu, Qt::Key_Down);  // an item is highlighted, then left
            QTest::keyClick(menu, Qt::Key_Escape);
            QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
            QCOMPARE(w->control<QStatusBar>("StatusBar1")->currentMessage(),
                     QStringLiteral("正在查阅文件：/d/a.xls"));
        }
    }

    void theTextBoxesHaveNoLengthLimit() {
        // QLineEdit stops at 32767 characters unless told otherwise, and insert() cuts what
        // exceeds the limit. 40,000 is past that; as each of these characters takes three bytes in
        // UTF-8, the engine must receive 120,000 bytes.
        const QString pasted = QString(40'000, QChar(u'表'));
        for (const char* name : {"txtKey", "txtFileName"}) {
            auto* box = w->control<QLineEdit>(name);
            box->setFocus();
            box->insert(pasted);
            QCOMPARE(box->text().size(), pasted.size());
        }
        QCOMPARE(w->window->keyword(), pasted.toStdString());
        QCOMPARE(w->window->nameFilter(), pasted.toStdString());
    }

    void enterPressesTheFocusedButton_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
    }

    void enterPressesTheFocusedButton() {
        QFETCH(int, key);
        FrmMain& window = *w->window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Qt reports the Enter of the number pad with the keypad modifier and the main Return key
        // without it, so each row presses the key as a real keyboard would.
        const Qt::KeyboardModifiers modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
        auto* add = w->control<QPushButton>("CmdAdd");
        add->setFocus();
        QTest::keyClick(add, Qt::Key(key), modifiers);
        // Adding comes first so that the remove button has an entry to take out. The exact counts
        // here and below also show that one key press makes one click, not two.
        QCOMPARE(w->control<QListWidget>("List2")->count(), 1);
        w->control<QListWidget>("List2")->setCurrentRow(0);
        auto* remove = w->control<QPushButton>("CmdClear");
        remove->setFocus();
        QTest::keyClick(remove, Qt::Key(key), modifiers);
        QCOMPARE(w->control<QListWidget>("List2")->count(), 0);
        auto* stop = w->control<QToolButton>("CmdStop");
        stop->setFocus();
        QTest::keyClick(stop, Qt::Key(key), modifiers);
        QCOMPARE(w->runner->stops, 1);
        auto* find = w->control<QToolButton>("CmdFind");
        find->setFocus();
        QTest::keyClick(find, Qt::Key(key), modifiers);
        QCOMPARE(w->runner->finds, 1);
    }

    void theListsShowTheFocus_data() {
        QTest::addColumn<QString>("name");
        // The row names say more than the object name, so here the control is looked up through
        // the column and not through the tag.
        QTest::newRow("Dir1") << "Dir1";
        QTest::newRow("List2 (empty)") << "List2";
        QTest::newRow("List1 (empty)") << "List1";
    }

    void theListsShowTheFocus() {
        QFETCH(QString, name);
        FrmMain& window = *w->window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* list = w->control<QListWidget>(qPrintable(name));
        // Moves the focus off the list for the first picture; nothing else about the list changes
        // between the two. An empty list has no item to draw a focus frame around, so it must show
        // the focus in some other way.
        w->control<QCheckBox>("ChkSubDir")->setFocus();
        const QImage without = list->grab().toImage();
        // Arrived at by Tab, as the keyboard's user does.
        QWidget* before = list->previousInFocusChain();
        while (before->focusPolicy() == Qt::NoFocus || !before->isEnabled()) before = before->previousInFocusChain();
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), list);
        QVERIFY(list->grab().toImage() != without);
    }

    // Guards against a default button: Return or Enter in a text box must not start a search, and
    // Escape must neither stop one nor close the window.
    void enterAndEscStartNothing() {
        FrmMain& window = *w->window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        for (const char* name : {"txtKey", "txtFileName"}) {
            auto* box = w->control<QLineEdit>(name);
            box->setFocus();
            QTest::keyClicks(box, "abc");
            QTest::keyClick(box, Qt::Key_Return);
            QTest::keyClick(box, Qt::Key_Enter);
            QTest::keyClick(box, Qt::Key_Escape);
        }
        QCOMPARE(w->runner->finds, 0);
        QCOMPARE(w->runner->stops, 0);
        QVERIFY(window.isVisible());
        QVERIFY(w->boxes.shown.empty());
    }

    void findAndStopGoToTheRunner() {
        // The click has to do two things: reach the runner and leave BlnStop set, which startState
        // shows to be false at first.
        w->control<QToolButton>("CmdStop")->click();
        QCOMPARE(w->runner->stops, 1);
        QVERIFY(w->window->BlnStop);
        w->control<QToolButton>("CmdFind")->click();
        QCOMPARE(w->runner->finds, 1);
    }

    // Qt hands the focus of a widget being disabled to the next in the tab order. After CmdFind
    // that is txtKey, where the next Space would be typed into the keyword. Hence the check that
    // Stop has the focus instead.
    void disablingFindPassesTheFocusToStop() {
        FrmMain& window = *w->window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* key = w->control<QLineEdit>("txtKey");
        key->setText(QStringLiteral("发票"));
        auto* find = w->control<QToolButton>("CmdFind");
        find->setFocus();
        QWidget* focusDuringRun = nullptr;
        // The script runs inside the click on Find, so the whole run is over when keyClick
        // returns. The focus is noted during the run and compared afterwards, when runEnded may
        // have changed it.
        w->runner->script = [&](sorvanek::search::SearchWindow& run) {
            run.runStarted();
            focusDuringRun = QApplication::focusWidget();
            // The next key goes to Stop, and the keyword stays as typed.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
            run.runEnded();
        };
        QTest::keyClick(find, Qt::Key_Space);
        QCOMPARE(w->runner->finds, 1);
        QCOMPARE(focusDuringRun, w->control<QToolButton>("CmdStop"));
        QCOMPARE(w->runner->stops, 1);
        QCOMPARE(key->text(), QStringLiteral("发票"));
        QCOMPARE(window.keyword(), std::string("发票"));
    }

    void engineReadsAndWritesTheControls() {
        FrmMain& window = *w->window;
        // The blanks around the word are deliberate: the keyword must reach the engine untrimmed.
        w->control<QLineEdit>("txtKey")->setText(QStringLiteral(" 合计 "));
        w->control<QLineEdit>("txtFileName")->setText(QStringLiteral("报表"));
        QCOMPARE(window.keyword(), std::string(" 合计 "));
        const std::uint64_t revision = window.keywordRevision();
        w->control<QLineEdit>("txtKey")->setText(QStringLiteral("合计"));
        QCOMPARE(window.keyword(), std::string("合计"));
        // Only a difference is asked for, not a step of one, so the way the revision is counted
        // may change as long as an edit gives another value.
        QVERIFY(window.keywordRevision() != revision);
        QCOMPARE(window.nameFilter(), std::string("报表"));
        QVERIFY(!window.recursive());
        w->control<QCheckBox>("ChkSubDir")->setChecked(true);
        QVERIFY(window.recursive());

        QCOMPARE(window.scopeCount(), std::size_t{0});
        // Asking for an entry past the end, here the first of none, must give an empty answer and
        // not fail.
        QVERIFY(!window.scopeEntry(0));

        window.appendResult({"/d/一.xls", {}});
        window.appendResult({"/d/一.xls", {}});
        auto* list1 = w->control<QListWidget>("List1");
        QCOMPARE(list1->count(), 2);  // no duplicate test for results
        QCOMPARE(list1->item(1)->text(), QStringLiteral("/d/一.xls"));
        window.clearResults();
        QCOMPARE(list1->count(), 0);

        window.setStatus("正在查阅文件：/d/一.xls");
        QCOMPARE(w->control<QStatusBar>("StatusBar1")->currentMessage(), QStringLiteral("正在查阅文件：/d/一.xls"));
        window.setStatus("");
        QVERIFY(w->control<QStatusBar>("StatusBar1")->currentMessage().isEmpty());

        window.setFindEnabled(false);
        QVERIFY(!w->control<QToolButton>("CmdFind")->isEnabled());
        window.setFindEnabled(true);
        QVERIFY(w->control<QToolButton>("CmdFind")->isEnabled());
    }

    void noticesAreTitledWithTheApplicationTitle() {
        FrmMain& window = *w->window;
        // The notice itself needs no visible window, but the focus check at the end needs an
        // active one.
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.showNotice("请输入搜索条件？");
        window.focusKeyword();
        QCOMPARE(w->boxes.shown.size(), std::size_t{1});
        const MessageRequest& notice = w->boxes.shown.front();
        QCOMPARE(notice.text, QStringLiteral("请输入搜索条件？"));
        QCOMPARE(notice.title, QStringLiteral("Sorvanek"));
        QCOMPARE(notice.icon, QMessageBox::Information);
        QCOMPARE(notice.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(QApplication::focusWidget(), w->control<QLineEdit>("txtKey"));
    }

    void closeWhileIdleEndsTheProgram() {
        FrmMain& window = *w->window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Queued so that the close happens once the event loop runs. Closed before that, the
        // window would no longer be there to end the loop, and only the guard in runEventLoop
        // would, with 1.
        QTimer::singleShot(0, &window, &QWidget::close);
        QCOMPARE(runEventLoop(), 0);
        QVERIFY(!window.isVisible());
    }

    void closeDuringAProbeIsKeptUntilTheProbeHasReturned() {
        FrmMain& window = *w->window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        CloseCounter closes;
        window.installEventFilter(&closes);
        // A failed QVERIFY inside the script leaves just the lambda, not the test. This flag, set
        // on its last line, makes sure that the script got all the way through.
        bool ranToTheEnd = false;
        w->runner->script = [&](sorvanek::search::SearchWindow& run) {
            run.setStopRequest(false);
            run.setCanClose(false);  // a probe holds a workbook
            // Queued, so that the request arrives during one of the run's yields, as a user's
            // click would, and not in the middle of this line.
            QMetaObject::invokeMethod(&window, &QWidget::close, Qt::QueuedConnection);
            QVERIFY(yieldUntil(run, [&] { return closes.count == 1; }));
            // Refused for now, without a word, and the probe goes on.
            QVERIFY(window.isVisible());
            QVERIFY(!run.stopRequested());
            run.setCanClose(true);  // the probe has returned
            QVERIFY(yieldUntil(run, [&] { return !window.isVisible(); }));
            QVERIFY(run.stopRequested());
            QVERIFY(run.closing());
            ranToTheEnd = true;
        };
        w->control<QToolButton>("CmdFind")->click();
        QVERIFY(ranToTheEnd);
        // One for the request refused during the probe, one for the close that follows by itself
        // after closing is allowed again; the script asks only once.
        QCOMPARE(closes.count, 2);
        QVERIFY(w->boxes.shown.empty());
    }

    // Here closing is allowed throughout, as no probe is under way, so the first request hides the
    // window and asks the run to stop. The window object has to outlast the run, which still
    // writes to it.
    void closeBetweenProbesEndsTheRunThenTheProgram() {
        FrmMain& window = *w->window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        bool hiddenDuringRun = false;
        bool runEnded = false;
        w->runner->script = [&](sorvanek::search::SearchWindow& run) {
            run.setStopRequest(false);
            QMetaObject::invokeMethod(&window, &QWidget::close, Qt::QueuedConnection);
            // The run goes on until its next stop check sees the request.
            QVERIFY(yieldUntil(run, [&] { return run.stopRequested(); }));
            hiddenDuringRun = !window.isVisible();
            run.appendResult({"/after/close.xls", {}});  // the window still lives under the run
            runEnded = true;
        };
        // Find is clicked from within the event loop, so the run is nested in it. The last window
        // closes while the run is still going, and the loop must end with 0 only after the script
        // has returned.
        QTimer::singleShot(0, w->control<QToolButton>("CmdFind"), &QToolButton::click);
        QCOMPARE(runEventLoop(), 0);
        QVERIFY(runEnded);
        QVERIFY(hiddenDuringRun);
        QCOMPARE(w->control<QListWidget>("List1")->count(), 1);
    }

    void aboutDuringARunHoldsItUntilAnswered() {
        FrmMain& window = *w->window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* about = w->window->findChild<QAction*>(QStringLiteral("mnuAbout2"));
        w->runner->script = [&](sorvanek::search::SearchWindow& run) {
            // Queued like a click on the menu during a run, so the About box comes up from inside
            // one of the run's yields.
            QMetaObject::invokeMethod(about, &QAction::trigger, Qt::QueuedConnection);
            QVERIFY(yieldUntil(run, [&] { return !w->boxes.shown.empty(); }));
        };
        w->control<QToolButton>("CmdFind")->click();
        QCOMPARE(w->boxes.shown.front().text, QStringLiteral("Sorvanek1.0"));
        QVERIFY(window.isVisible());
    }

private:
    // Runs the application's event loop as the program does; 0 when it
    // ended because the last window closed, 1 when it had to be cut short.
    static int runEventLoop() {
        QTimer guard;
        guard.setSingleShot(true);
        // Code 1 tells a loop that was cut short from one ended by the last window, which gives 0.
        // The timer is local, so it dies on return and cannot end a later test's loop.
        connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        guard.start(5000);
        return QApplication::exec();
    }

    // Owns the window and the fakes around it. Pointers got from control() are borrowed and end
    // with it in cleanup, so no test may keep one for the next.
    std::unique_ptr<WindowUnderTest> w;
};

// Makes the QApplication that widgets need before any test runs. The moc include after it is
// required because the Q_OBJECT class is declared in a .cpp file and not in a header.
QTEST_MAIN(FrmMainTest)
#include "frm_main_test.moc"
