// How soon the Qt window answers Stop: the time from the click on Stop to
// Find being enabled again, while a recursive search of DIR runs with as
// many jobs as the window takes (one per processor).
//
//   window_stop_bench [--repeat N] [--after MS] DIR
//
// Each run clicks Find, then Stop MS milliseconds later (default 1000), and
// measures until Find is enabled; it prints each run's milliseconds and their
// median. The keyword is found nowhere, so every workbook is read to its end.
// Needs a display (xvfb-run will do).
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "frontend/engine_runner.h"
#include "search/file_system.h"
#include "window/desktop.h"
#include "window/directory_list.h"
#include "window/frm_main.h"
#include "window/message_boxes.h"

namespace {

using sorvanek::window::FrmMain;

template <class Control>
Control* control(const FrmMain& window, const char* name) {
    return window.findChild<Control*>(QString::fromLatin1(name));
}

// Watches Find for the moment it is enabled again.
class EnabledWatch final : public QObject {
public:
    explicit EnabledWatch(QWidget& button) : button_(button) { button.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::EnabledChange && button_.isEnabled() && timer.isValid() && elapsed < 0) {
            elapsed = timer.nsecsElapsed();
        }
        return false;
    }
    QElapsedTimer timer;  // started at the Stop click
    qint64 elapsed = -1;

private:
    QWidget& button_;
};

}  // namespace

int main(int argc, char** argv) {
    int repeat = 5;
    int after = 1000;
    std::string directory;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--repeat" && i + 1 < argc) {
            repeat = std::max(1, std::atoi(argv[++i]));
        } else if (argument == "--after" && i + 1 < argc) {
            after = std::max(0, std::atoi(argv[++i]));
        } else {
            directory = argument;
        }
    }
    if (directory.empty()) {
        std::fputs("usage: window_stop_bench [--repeat N] [--after MS] DIR\n", stderr);
        return 2;
    }

    QApplication application(argc, argv);
    const std::unique_ptr<sorvanek::search::FileSystem> files = sorvanek::search::makePlatformFileSystem();
    const std::unique_ptr<sorvanek::window::Desktop> desktop = sorvanek::window::makePlatformDesktop();
    sorvanek::window::QtMessageBoxes boxes;
    FrmMain window(sorvanek::frontend::engineRunnerFactory(*files), boxes, *desktop);
    window.show();
    if (!control<sorvanek::window::DirectoryList>(window, "Dir1")->setPath(std::filesystem::absolute(directory))) {
        std::fprintf(stderr, "window_stop_bench: %s cannot be shown in the directory list\n", directory.c_str());
        return 2;
    }
    control<QPushButton>(window, "CmdAdd")->click();
    control<QCheckBox>(window, "ChkSubDir")->setChecked(true);
    control<QLineEdit>(window, "txtKey")->setText(QStringLiteral("no cell holds this text"));
    auto* find = control<QToolButton>(window, "CmdFind");
    auto* stop = control<QToolButton>(window, "CmdStop");
    EnabledWatch watch(*find);

    std::vector<double> milliseconds;
    for (int run = 0; run < repeat; ++run) {
        watch.elapsed = -1;
        watch.timer.invalidate();
        QTimer::singleShot(after, stop, [&] {
            watch.timer.start();
            stop->click();
        });
        find->click();  // returns when the run has ended
        if (watch.elapsed < 0) {
            std::fprintf(stderr, "window_stop_bench: the search ended before Stop; give a larger tree\n");
            return 1;
        }
        milliseconds.push_back(static_cast<double>(watch.elapsed) / 1e6);
        std::printf("run %d: %.0f ms\n", run + 1, milliseconds.back());
        QApplication::processEvents();
    }
    std::sort(milliseconds.begin(), milliseconds.end());
    std::printf("Stop to Find enabled, median of %d: %.0f ms\n", repeat, milliseconds[milliseconds.size() / 2]);
    return 0;
}
