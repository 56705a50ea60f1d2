// The scope list: "->" adds the highlighted directory once, "<-" removes the
// selected entry, and choosing a drive moves the directory list.
#include <QTemporaryDir>

#include "window_fakes.h"

using namespace sorvanek::window;
using namespace sorvanek::window::testing;

namespace fs = std::filesystem;

namespace {

// Texts in display order, so that one comparison checks the number, order and wording of the
// entries.
QStringList entriesOf(const QListWidget& list) {
    QStringList texts;
    for (int row = 0; row < list.count(); ++row) texts.push_back(list.item(row)->text());
    return texts;
}

// A failed QVERIFY here leaves only this helper: the failure is recorded, but the calling test
// runs on.
void clickRow(QListWidget& list, int row) {
    QListWidgetItem* item = list.item(row);
    QVERIFY(item != nullptr);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(item).center());
}

}  // namespace

// Each test starts from a new temporary tree with three subdirectories under "top" and a directory
// list opened at "top". Tests then work the controls as a user would and compare both the entries
// shown and the paths that scopeEntry() gives back.
class ScopeEditingTest final : public QObject {
    Q_OBJECT

private slots:
    void init() {
        tree = std::make_unique<QTemporaryDir>();
        QVERIFY(tree->isValid());
        root = fs::path(tree->path().toStdString());
        for (const char* sub : {"top/alpha", "top/beta", "top/gamma"}) fs::create_directories(root / sub);
        w = std::make_unique<WindowUnderTest>();
        w->window->show();
        QVERIFY(QTest::qWaitForWindowExposed(w->window.get()));
        dir1 = w->control<DirectoryList>("Dir1");
        list2 = w->control<QListWidget>("List2");
        add = w->control<QPushButton>("CmdAdd");
        remove = w->control<QPushButton>("CmdClear");
        // Opening a directory leaves nothing highlighted (listIndex() is -1), the state in which
        // the add button takes the open directory itself.
        QVERIFY(dir1->setPath(root / "top"));
    }
    // The window goes first, so the directories it shows are not deleted while it still exists.
    void cleanup() {
        w.reset();
        tree.reset();
    }

    void addWithNothingHighlightedAddsTheOpenDirectory() {
        add->click();
        QCOMPARE(entriesOf(*list2), QStringList{QString::fromStdString(narrow(root / "top"))});
        QCOMPARE(w->window->scopeEntry(0), std::optional<std::string>(narrow(root / "top")));
        QCOMPARE(dir1->listIndex(), -1);
        QCOMPARE(list2->selectedItems().size(), 0);
    }

    void addTwiceKeepsOneEntry() {
        add->click();
        add->click();
        QCOMPARE(list2->count(), 1);
        // A duplicate is dropped silently, with no message box.
        QVERIFY(w->boxes.shown.empty());
    }

    // Positions count from the first subdirectory: alpha is 0 and beta 1, while negative ones go
    // up from the open directory at -1 to its parent at -2. An empty "added" stands for the tree's
    // root.
    void addAfterASingleClick_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("added");
        QTest::newRow("a subdirectory") << 1 << "top/beta";
        QTest::newRow("the directory above") << -2 << "";
    }

    void addAfterASingleClick() {
        QFETCH(int, position);
        QFETCH(QString, added);
        // The rows above the subdirectories are the open directory and those it lies in. If there
        // are 4 of them, position 1 is row 5 and position -2 is row 2.
        const int chain = dir1->count() - dir1->listCount();
        clickRow(*dir1, chain + position);
        QCOMPARE(dir1->listIndex(), position);
        QCOMPARE(dir1->path(), narrow(root / "top"));  // a single click opens nothing
        add->click();
        // Appending an empty path would leave a trailing separator on the root, so that case is
        // kept apart.
        const fs::path expected = added.isEmpty() ? root : (root / added.toStdString()).make_preferred();
        QCOMPARE(w->window->scopeEntry(0), std::optional<std::string>(narrow(expected)));
        QCOMPARE(dir1->listIndex(), position);  // the highlight stays where it was
    }

    void entriesDifferingInCaseAreDistinct() {
        fs::create_directories(root / "Case");
        fs::create_directories(root / "case");
        // The third name repeats the first, so three adds must leave two entries: neither merged
        // by case nor doubled.
        for (const char* name : {"Case", "case", "Case"}) {
            QVERIFY(dir1->setPath(root / name));
            add->click();
        }
        QCOMPARE(list2->count(), 2);
    }

    void addingTheRootKeepsItsSeparator() {
        QVERIFY(dir1->setPath(root.root_path()));
        add->click();
        const std::optional<std::string> entry = w->window->scopeEntry(0);
        // Also stops the test when there is no entry, before the next line dereferences it.
        QCOMPARE(entry, std::optional<std::string>(narrow(root.root_path())));
        QCOMPARE(entry->back(), static_cast<char>(fs::path::preferred_separator));
    }

    void removeTheSelectedEntryOnly() {
        // Each directory is opened and not highlighted, so each click adds the open one, in this
        // order.
        for (const char* sub : {"alpha", "beta", "gamma"}) {
            QVERIFY(dir1->setPath(root / "top" / sub));
            add->click();
        }
        clickRow(*list2, 0);
        remove->click();
        // The extra parentheses keep the macro from taking the comma inside the braces as one
        // between its arguments.
        QCOMPARE(entriesOf(*list2), (QStringList{QString::fromStdString(narrow(root / "top" / "beta")),
                                                 QString::fromStdString(narrow(root / "top" / "gamma"))}));
        // The selection must not slide to the next row, or the second click below would remove
        // beta as well.
        QCOMPARE(list2->selectedItems().size(), 0);
        remove->click();  // the selection went with the entry
        QCOMPARE(list2->count(), 2);
    }

    // The focus comes by Tab and marks the first entry without selecting
    // it; Home, like the other moving keys, selects the entry it lands on.
    void homeAfterTabSelectsTheFirstEntry() {
        add->click();
        QVERIFY(dir1->setPath(root / "top" / "alpha"));
        add->click();
        QVERIFY(QTest::qWaitForWindowActive(w->window.get()));
        // Walks back to the nearest widget that can take the focus, so that one Tab from it should
        // land on the list.
        QWidget* before = list2->previousInFocusChain();
        while (before->focusPolicy() == Qt::NoFocus) before = before->previousInFocusChain();
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), list2);
        QTest::keyClick(list2, Qt::Key_Home);
        QCOMPARE(list2->selectedItems().size(), 1);
        remove->click();
        QCOMPARE(entriesOf(*list2), QStringList{QString::fromStdString(narrow(root / "top" / "alpha"))});
    }

    void removeWithoutASelectionDoesNothing() {
        add->click();
        list2->setFocus();  // the list may make a row current without selecting it
        // NoUpdate makes the row current but leaves it unselected; removal has to go by the
        // selection, not by the current row.
        list2->setCurrentRow(0, QItemSelectionModel::NoUpdate);
        remove->click();
        QCOMPARE(list2->count(), 1);
        QVERIFY(w->boxes.shown.empty());
    }

    void aDriveThatCannotBeReadLeavesTheDirectoryList() {
        auto* drive1 = w->control<DriveList>("Drive1");
        clickRow(*dir1, dir1->count() - 1);  // highlight "gamma"
        const int highlighted = dir1->listIndex();
        drive1->addDrive(root / "no-such-volume");
        // The drive box keeps the unreadable choice, while the directory list keeps both its path
        // and its highlight.
        drive1->setCurrentIndex(drive1->count() - 1);
        QCOMPARE(drive1->drive(), root / "no-such-volume");
        QCOMPARE(dir1->path(), narrow(root / "top"));
        QCOMPARE(dir1->listIndex(), highlighted);
        QVERIFY(w->boxes.shown.empty());
        add->click();  // adds from the list as it still stands
        QCOMPARE(w->window->scopeEntry(0), std::optional<std::string>(narrow(root / "top" / "gamma")));
    }

    void aReadableDriveMovesTheDirectoryList() {
        auto* drive1 = w->control<DriveList>("Drive1");
        // Any directory can be added as a drive, so one from the temporary tree serves as a
        // readable volume.
        drive1->addDrive(root / "top" / "beta");
        drive1->setCurrentIndex(drive1->count() - 1);
        QCOMPARE(dir1->path(), narrow(root / "top" / "beta"));
        QCOMPARE(dir1->listIndex(), -1);
    }

#ifndef _WIN32
    // Only the first entry is checked, as the others depend on the machine.
    void theSystemDrivesStartWithTheRoot() {
        const auto* drive1 = w->control<DriveList>("Drive1");
        QVERIFY(drive1->count() >= 1);
        QCOMPARE(drive1->itemText(0), QStringLiteral("/"));
    }
#endif

private:
    std::unique_ptr<QTemporaryDir> tree;
    fs::path root;
    std::unique_ptr<WindowUnderTest> w;
    // These four point at controls owned by the window and are valid only between init() and
    // cleanup().
    DirectoryList* dir1 = nullptr;
    QListWidget* list2 = nullptr;
    QPushButton* add = nullptr;
    QPushButton* remove = nullptr;
};

QTEST_MAIN(ScopeEditingTest)
#include "scope_editing_test.moc"
