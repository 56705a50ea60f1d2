// Real searches through the window: the engine on the platform's file system,
// over copies of fixture workbooks, with Stop, edits and a close during a run.
#include <QTemporaryDir>
#include <QTimer>

#include "frontend/engine_runner.h"
#include "search/file_system.h"
#include "window_fakes.h"

using namespace sorvanek::window;
using namespace sorvanek::window::testing;

namespace fs = std::filesystem;

namespace {

const fs::path kFixtures = SORVANEK_FIXTURES;
constexpr int kDirectories = 20;
constexpr int kMatchesPerDirectory = 4;

using sorvanek::search::Attributes;

// The platform's file system, with a hook run on the engine's thread
// whenever the scan starts listing a directory: a listing during which the
// window keeps its turns, as on a slow share, so that what the user does then
// lands between two scope entries however fast the machine is.
class HookedFileSystem final : public sorvanek::search::FileSystem {
public:
    explicit HookedFileSystem(std::unique_ptr<FileSystem> files) : files_(std::move(files)) {}

    std::function<void(const std::string&)> onListing;

    std::string startListing(const std::string& directory, Attributes requested) override {
        if (onListing) onListing(directory);
        return files_->startListing(directory, requested);
    }
    std::string nextEntry() override { return files_->nextEntry(); }
    std::optional<sorvanek::xls::Error> listingFailure() const override { return files_->listingFailure(); }
    std::vector<sorvanek::search::ListedEntry> listEntries(const std::string& directory,
                                                           Attributes requested) override {
        return files_->listEntries(directory, requested);
    }
    std::optional<Attributes> attributes(const std::string& path) override { return files_->attributes(path); }
    std::optional<Attributes> listedAttributes(const std::string& path) override {
        return files_->listedAttributes(path);
    }
    std::optional<sorvanek::search::EntryIdentity> directoryIdentity(const std::string& path) override {
        return files_->directoryIdentity(path);
    }
    std::optional<sorvanek::search::EntryIdentity> fileIdentity(const std::string& path) override {
        return files_->fileIdentity(path);
    }
    bool isWithin(const std::string& path, const std::string& directory) const override {
        return files_->isWithin(path, directory);
    }
    std::optional<std::uint64_t> fileSize(const std::string& path) override { return files_->fileSize(path); }
    sorvanek::xls::Result<std::unique_ptr<sorvanek::search::FileContents>> loadFile(const std::string& path) override {
        return files_->loadFile(path);
    }

private:
    std::unique_ptr<FileSystem> files_;
};

// The window with the real engine behind Find and Stop.
struct SearchingWindow {
    SearchingWindow()
        : files(std::make_unique<HookedFileSystem>(sorvanek::search::makePlatformFileSystem())),
          window(std::make_unique<FrmMain>(sorvanek::frontend::engineRunnerFactory(*files), boxes, desktop)) {}

    template <class Control>
    Control* control(const char* name) const {
        return window->findChild<Control*>(QString::fromLatin1(name));
    }

    void addScope(const fs::path& directory) {
        QVERIFY(control<DirectoryList>("Dir1")->setPath(directory));
        control<QPushButton>("CmdAdd")->click();
    }

    QStringList results() const {
        QStringList texts;
        const auto* list = control<QListWidget>("List1");
        for (int row = 0; row < list->count(); ++row) texts.push_back(list->item(row)->text());
        return texts;
    }

    void find() { control<QToolButton>("CmdFind")->click(); }

    // Calls `act` once, on the engine's thread, as the scan starts listing
    // the first directory after the first match: a point between two
    // probes, where a turn of the window could have taken it, that comes
    // however fast the machine (the run may end before a timer's turn).
    void onFirstMatch(std::function<void()> act) {
        auto* list = control<QListWidget>("List1");
        auto matched = std::make_shared<bool>(false);
        QObject::connect(list->model(), &QAbstractItemModel::rowsInserted, window.get(),
                         [matched] { *matched = true; });
        files->onListing = [matched, act = std::move(act), done = false](const std::string&) mutable {
            if (!*matched || done) return;
            done = true;
            act();
        };
    }

    RecordingBoxes boxes;
    RecordingDesktop desktop;
    std::unique_ptr<HookedFileSystem> files;
    std::unique_ptr<FrmMain> window;
};

// Calls `act` when the watched widget is hidden.
class HideWatcher final : public QObject {
public:
    explicit HideWatcher(std::function<void()> act) : act_(std::move(act)) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide) act_();
        return false;
    }

private:
    std::function<void()> act_;
};

QString text(const fs::path& path) { return QString::fromStdString(narrow(path)); }

}  // namespace

class WindowSearchTest final : public QObject {
    Q_OBJECT

private slots:
    void init() {
        tree = std::make_unique<QTemporaryDir>();
        QVERIFY(tree->isValid());
        root = fs::path(tree->path().toStdString());
        // d00 ... d19, each with matching workbooks, one that does not match,
        // a file that only looks like a workbook, and a subdirectory.
        for (int d = 0; d < kDirectories; ++d) {
            const fs::path dir = root / QStringLiteral("d%1").arg(d, 2, 10, QChar('0')).toStdString();
            fs::create_directories(dir / "子目录");
            for (int m = 0; m < kMatchesPerDirectory; ++m) {
                fs::copy_file(kFixtures / "xlwt-basic.xls", dir / ("报表 " + std::to_string(m) + ".xls"));
            }
            fs::copy_file(kFixtures / "lo-biff8.xls", dir / "other.xls");
            fs::copy_file(kFixtures / "not-a-workbook-zip.xls", dir / "archive.xls");
            fs::copy_file(kFixtures / "xlwt-basic.xls", dir / "子目录" / "below.XLS");
        }
        w = std::make_unique<SearchingWindow>();
        w->window->show();
        QVERIFY(QTest::qWaitForWindowExposed(w->window.get()));
    }
    void cleanup() {
        w.reset();
        tree.reset();
    }

    void aFlatSearchListsTheMatchesOfEachDirectory() {
        w->addScope(root / "d00");
        w->control<QLineEdit>("txtKey")->setText(QStringLiteral("你好"));
        w->find();
        QStringList expected;
        for (int m = 0; m < kMatchesPerDirectory; ++m) {
            expected.push_back(text(root / "d00" / ("报表 " + std::to_string(m) + ".xls")));
        }
        QStringList found = w->results();
        found.sort();
        QCOMPARE(found, expected);
        QVERIFY(w->control<QStatusBar>("StatusBar1")->currentMessage().isEmpty());
        QVERIFY(w->control<QToolButton>("CmdFind")->isEnabled());
        QVERIFY(w->window->BlnStop);
        QVERIFY(w->window->BlnCanClose);
        QVERIFY(w->boxes.shown.empty());
    }

    void theSubdirectoryBoxMakesItRecursiveAndTheNameFilterNarrows() {
        w->addScope(root / "d01");
        w->control<QLineEdit>("txtKey")->setText(QStringLiteral("hello"));
        w->control<QLineEdit>("txtFileName")->setText(QStringLiteral("below"));
        w->control<QCheckBox>("ChkSubDir")->setChecked(true);
        w->find();
        QCOMPARE(w->results(), QStringList{text(root / "d01" / "子目录" / "below.XLS")});
    }

    void refusals_data() {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<bool>("withScope");
        QTest::addColumn<QString>("notice");
        QTest::newRow("blank inputs") << "   " << true << "请输入搜索条件？";
        QTest::newRow("blank inputs, empty scope") << "" << false << "请输入搜索条件？";
        QTest::newRow("empty scope") << "你好" << false << "请选择搜索范围？";
    }

    void refusals() {
        QFETCH(QString, keyword);
        QFETCH(bool, withScope);
        QFETCH(QString, notice);
        if (withScope) w->addScope(root / "d00");
        w->window->appendResult({"/earlier/result.xls", {}});
        w->control<QLineEdit>("txtKey")->setText(keyword);
        w->control<QCheckBox>("ChkSubDir")->setFocus();
        w->find();
        QCOMPARE(w->results(), QStringList());
        QCOMPARE(w->boxes.shown.size(), std::size_t{1});
        QCOMPARE(w->boxes.shown.front().text, notice);
        QCOMPARE(w->boxes.shown.front().title, QStringLiteral("Sorvanek"));
        QCOMPARE(w->boxes.shown.front().icon, QMessageBox::Information);
        QVERIFY(w->control<QToolButton>("CmdFind")->isEnabled());
        const bool keywordFocused = QApplication::focusWidget() == w->control<QLineEdit>("txtKey");
        QCOMPARE(keywordFocused, notice == QStringLiteral("请输入搜索条件？"));
    }

    void stopEndsTheRunAfterTheDirectoryBeingListed() {
        for (int d = 0; d < kDirectories; ++d) w->addScope(root / QStringLiteral("d%1").arg(d, 2, 10, QChar('0')).toStdString());
        w->control<QLineEdit>("txtKey")->setText(QStringLiteral("你好"));
        bool findDisabledDuringRun = false;
        w->onFirstMatch([&] {
            findDisabledDuringRun = !w->control<QToolButton>("CmdFind")->isEnabled();
            QTest::mouseClick(w->control<QToolButton>("CmdStop"), Qt::LeftButton);
        });
        w->find();
        QVERIFY(findDisabledDuringRun);
        const QStringList found = w->results();
        // A flat listing runs to its end, so whole directories are found, in
        // scope order, and the run ended well before the last one.
        QCOMPARE(found.size() % kMatchesPerDirectory, 0);
        QVERIFY(found.size() < kDirectories * kMatchesPerDirectory);
        for (qsizetype i = 0; i < found.size(); ++i) {
            const QString dir = QStringLiteral("/d%1/").arg(i / kMatchesPerDirectory, 2, 10, QChar('0'));
            QVERIFY2(found[i].contains(dir), qPrintable(found[i]));
        }
        QVERIFY(w->window->BlnStop);
        QVERIFY(w->control<QToolButton>("CmdFind")->isEnabled());
        QVERIFY(w->control<QStatusBar>("StatusBar1")->currentMessage().isEmpty());
    }

    void editsDuringARunTakeEffectAtTheNextRead_data() {
        QTest::addColumn<QString>("edit");
        QTest::newRow("keyword changed, results cleared") << "keyword";
        QTest::newRow("scope entry appended") << "scope";
        QTest::newRow("subdirectory box ticked") << "mode";
    }

    void editsDuringARunTakeEffectAtTheNextRead() {
        QFETCH(QString, edit);
        for (int d = 0; d < kDirectories; ++d) w->addScope(root / QStringLiteral("d%1").arg(d, 2, 10, QChar('0')).toStdString());
        w->control<QLineEdit>("txtKey")->setText(QStringLiteral("你好"));
        w->onFirstMatch([&] {
            if (edit == "keyword") {
                w->control<QLineEdit>("txtKey")->setText(QStringLiteral("no cell says this"));
                w->window->findChild<QAction*>(QStringLiteral("mnuClear"))->trigger();
            } else if (edit == "scope") {
                w->addScope(root / "d00" / "子目录");
            } else {
                w->control<QCheckBox>("ChkSubDir")->setChecked(true);
            }
        });
        w->find();
        const QStringList found = w->results();
        const auto below = [&](int d) {
            return found.contains(text(root / QStringLiteral("d%1").arg(d, 2, 10, QChar('0')).toStdString() / "子目录" /
                                       "below.XLS"));
        };
        if (edit == "keyword") {
            // Gone with the clearing, and nothing matched the new keyword.
            QCOMPARE(found, QStringList());
        } else if (edit == "scope") {
            // The appended entry lies past the last position the run visits.
            QCOMPARE(w->control<QListWidget>("List2")->count(), kDirectories + 1);
            QCOMPARE(found.size(), kDirectories * kMatchesPerDirectory);
            QVERIFY(!below(0));
        } else {
            // The mode is read once per scope entry: the first was listed
            // flat, the last was walked.
            QVERIFY(!below(0));
            QVERIFY(below(kDirectories - 1));
        }
    }

    void closingDuringARunEndsTheRunAtOnceThenTheProgram() {
        for (int d = 0; d < kDirectories; ++d) w->addScope(root / QStringLiteral("d%1").arg(d, 2, 10, QChar('0')).toStdString());
        w->control<QLineEdit>("txtKey")->setText(QStringLiteral("你好"));
        // Asked again and again, as a user would: refused while a probe
        // holds a workbook, accepted at the first turn between probes or
        // after the run.
        QTimer asking;
        connect(&asking, &QTimer::timeout, w->window.get(), &QWidget::close);
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        guard.start(10000);
        // Asked from the window's first turn after the first match on, and
        // at the latest as the second directory is listed, the window then
        // taking its turns until it has gone.
        QObject::connect(w->control<QListWidget>("List1")->model(), &QAbstractItemModel::rowsInserted, &asking,
                         [&] { asking.start(1); });
        w->onFirstMatch([&] {
            asking.start(1);
            while (w->window->isVisible() && guard.isActive()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        });
        // What the results list held when the window went.
        qsizetype listedAtClose = -1;
        HideWatcher hidden([&] { listedAtClose = w->results().size(); });
        w->window->installEventFilter(&hidden);
        QTimer::singleShot(0, w->control<QToolButton>("CmdFind"), &QToolButton::click);
        QCOMPARE(QApplication::exec(), 0);
        asking.stop();
        QVERIFY(!w->window->isVisible());
        // The run had ended, completed or stopped, before the loop did.
        QVERIFY(w->window->BlnStop);
        QVERIFY(w->window->BlnCanClose);
        QVERIFY(w->control<QToolButton>("CmdFind")->isEnabled());
        QVERIFY(w->control<QStatusBar>("StatusBar1")->currentMessage().isEmpty());
        // Nothing was examined once the window had closed, not even the rest
        // of the directory being listed.
        QVERIFY(listedAtClose >= 1);
        QVERIFY(listedAtClose <= kMatchesPerDirectory);
        QCOMPARE(w->results().size(), listedAtClose);
    }

private:
    std::unique_ptr<QTemporaryDir> tree;
    fs::path root;
    std::unique_ptr<SearchingWindow> w;
};

QTEST_MAIN(WindowSearchTest)
#include "window_search_test.moc"
