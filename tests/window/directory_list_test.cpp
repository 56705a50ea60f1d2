// The directory list widget: positions, order, opening, and the failures
// that leave it as it was.
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <fstream>

#include <QTemporaryDir>

#include "window_fakes.h"

using namespace sorvanek::window;
using sorvanek::window::testing::narrow;

namespace fs = std::filesystem;

// Drives a DirectoryList over a small tree built anew in a temporary directory for each test.
// Positions count from the open directory: -1 is that directory, -2 its parent and so on up to the
// file system root, while 0 and up are its subdirectories. The rows of the widget count from the
// top instead, so the tests convert between the two by the number of chain rows, count() less
// listCount(). Opening goes through setPath(), a double click or Enter, and a refused path has to
// leave rows and highlight alone.
class DirectoryListTest final : public QObject {
    Q_OBJECT

private slots:
    void init() {
        tree = std::make_unique<QTemporaryDir>();
        QVERIFY(tree->isValid());
        root = fs::path(tree->path().toStdString());
        for (const char* sub : {"open/banana", "open/Apple", "open/cherry/deep", "open/.hidden", "elsewhere"}) {
            fs::create_directories(root / sub);
        }
        // The file must not turn up among the entries, while the link on the next line must, since
        // it leads to a directory.
        std::ofstream(root / "open" / "a file.xls") << "not a directory";
        fs::create_directory_symlink(root / "elsewhere", root / "open" / "link");
        list = std::make_unique<DirectoryList>();
        list->resize(177, 104);
        list->show();
        QVERIFY(QTest::qWaitForWindowExposed(list.get()));
        QVERIFY(list->setPath(root / "open"));
    }
    void cleanup() {
        list.reset();
        std::error_code error;
        // With an error code the removal cannot throw out of the cleanup. It has to run before the
        // temporary directory object goes, which would otherwise meet the undecodable name.
        fs::remove_all(root, error);  // Qt cannot name what is not UTF-8
        tree.reset();
    }

    void positionsFromTheRootDownAndTheSubdirectoriesByName() {
        QCOMPARE(list->path(), narrow(root / "open"));
        QCOMPARE(list->listIndex(), -1);
        QCOMPARE(list->entryPath(-1), std::optional<std::string>(narrow(root / "open")));
        QCOMPARE(list->entryPath(-2), std::optional<std::string>(narrow(root)));
        // Climbs until a position has no entry; the last one that had is the file system root.
        int top = -2;
        while (list->entryPath(top - 1)) --top;
        QCOMPARE(list->entryPath(top), std::optional<std::string>(narrow(root.root_path())));
        // Hidden directories are listed: the walk goes into them too.
        const std::vector<std::string> expected{".hidden", "Apple", "banana", "cherry", "link"};
        QCOMPARE(list->listCount(), static_cast<int>(expected.size()));
        for (std::size_t i = 0; i < expected.size(); ++i) {
            QCOMPARE(list->entryPath(static_cast<int>(i)),
                     std::optional<std::string>(narrow(root / "open" / expected[i])));
        }
        QVERIFY(!list->entryPath(list->listCount()));
    }

    void theChainIsIndentedStepByStep() {
        const int chain = list->count() - list->listCount();
        for (int row = 0; row < list->count(); ++row) {
            // Each chain row is one step deeper than the row above, and the subdirectories share
            // the next step. With a chain of 3 the rows carry 0, 1, 2, 3, 3 and so on.
            QCOMPARE(list->item(row)->data(Qt::UserRole).toInt(), std::min(row, chain));
        }
        QCOMPARE(list->item(chain - 1)->text(), QStringLiteral("open"));
        QCOMPARE(list->item(0)->text(), displayText(narrow(root.root_path())));
    }

    void aSingleClickHighlightsADoubleClickOpens_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("opened");
        QTest::newRow("a subdirectory") << 3 << "open/cherry";
        QTest::newRow("the parent") << -2 << "";
        QTest::newRow("the open directory") << -1 << "open";
    }

    void aSingleClickHighlightsADoubleClickOpens() {
        QFETCH(int, position);
        QFETCH(QString, opened);
        // With a chain of 4 rows, position -1 is row 3 and position 3, "cherry", is row 7.
        const int row = position + list->count() - list->listCount();
        const QPoint at = list->visualItemRect(list->item(row)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(list->listIndex(), position);
        QCOMPARE(list->path(), narrow(root / "open"));
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        // Joining an empty name to root would add a trailing separator, so the parent case takes
        // root as it is.
        const fs::path expected = opened.isEmpty() ? root : root / opened.toStdString();
        QCOMPARE(list->path(), narrow(expected));
        QCOMPARE(list->listIndex(), -1);
    }

    void enterOpensTheHighlightedDirectory() {
        const int chain = list->count() - list->listCount();
        list->setFocus();
        list->setCurrentRow(chain + 2);  // "banana"
        QTest::keyClick(list.get(), Qt::Key_Return);
        QCOMPARE(list->path(), narrow(root / "open" / "banana"));
        QCOMPARE(list->listIndex(), -1);
        // Opening "banana" made the chain one row longer, so it is measured again; its last row is
        // the open directory and the one before it the parent.
        list->setCurrentRow(list->count() - list->listCount() - 2);  // its parent
        QTest::keyClick(list.get(), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(list->path(), narrow(root / "open"));
    }

    void whatCannotBeListedLeavesTheListAsItWas_data() {
        QTest::addColumn<QString>("target");
        QTest::newRow("missing") << "open/missing";
        QTest::newRow("a file") << "open/a file.xls";
    }

    void whatCannotBeListedLeavesTheListAsItWas() {
        QFETCH(QString, target);
        // A highlight is set first, so that a list emptied and filled again would be noticed even
        // with the same rows.
        list->setCurrentRow(list->count() - 1);
        const int rows = list->count();
        QVERIFY(!list->setPath(root / target.toStdString()));
        QCOMPARE(list->path(), narrow(root / "open"));
        QCOMPARE(list->count(), rows);
        QCOMPARE(list->listIndex(), list->listCount() - 1);
    }

#ifndef _WIN32
    void aNameThatIsNotUtf8KeepsItsBytes() {
        const std::string name = "\xb2\xe2\xca\xd4";  // a legacy code page's bytes
        QCOMPARE(::mkdir((root / "elsewhere" / name).c_str(), 0755), 0);
        QVERIFY(list->setPath(root / "elsewhere"));
        QCOMPARE(list->entryPath(0), std::optional<std::string>(narrow(root / "elsewhere") + "/" + name));
        QVERIFY(list->setPath(*list->entryPath(0)));
        QCOMPARE(list->path(), narrow(root / "elsewhere") + "/" + name);
    }
#endif

    void trailingSeparatorsAndDotsAreNormalised() {
        // The path given is "open/cherry/../": the dots take back "cherry", and the separator at
        // the end is dropped.
        QVERIFY(list->setPath(narrow(root / "open" / "cherry" / "..") + "/"));
        QCOMPARE(list->path(), narrow(root / "open"));
    }

private:
    std::unique_ptr<QTemporaryDir> tree;
    fs::path root;
    std::unique_ptr<DirectoryList> list;
};

QTEST_MAIN(DirectoryListTest)
#include "directory_list_test.moc"
