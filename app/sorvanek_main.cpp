// sorvanek: the window. It reads no settings; its whole state lives in the
// window and ends with it. Of a command line it knows only --version and
// --help, answered without a display.
#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "frontend/engine_runner.h"
#include "search/file_system.h"
#include "search/search_engine.h"
#include "window/desktop.h"
#include "window/frm_main.h"
#include "window/message_boxes.h"
#include "window/pictures.h"
#include "window/start_up.h"

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::fputs("sorvanek " SORVANEK_VERSION "\n", stdout);
        return std::fflush(stdout) == 0 ? 0 : 2;
    }
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs("Usage: sorvanek [OPTION]\n"
                   "Opens the window in which workbooks are found by their content.\n"
                   "\n"
                   "Options:\n"
                   "  -h, --help     show this help and exit\n"
                   "      --version  show the version and exit\n"
                   "\n"
                   "The manual page sorvanek(1) says more.\n",
                   stdout);
        return std::fflush(stdout) == 0 ? 0 : 2;
    }
    std::optional<sorvanek::window::StartUpMessages> startUp(std::in_place, "sorvanek");
    QApplication application(argc, argv);
    startUp.reset();
    QApplication::setWindowIcon(sorvanek::window::windowPicture());

    const std::unique_ptr<sorvanek::search::FileSystem> files = sorvanek::search::makePlatformFileSystem();
    const std::unique_ptr<sorvanek::window::Desktop> desktop = sorvanek::window::makePlatformDesktop();
    sorvanek::window::QtMessageBoxes boxes;
    sorvanek::window::FrmMain frmMain(sorvanek::frontend::engineRunnerFactory(*files), boxes, *desktop);
    if (const std::optional<QString> notice = sorvanek::window::missingFontNotice(frmMain.captionText())) {
        std::fprintf(stderr, "%s\n", qPrintable(*notice));
    }
    frmMain.show();
    const int status = QApplication::exec();
    // The run has ended with the event loop, but workers may still be
    // reading workbooks ahead of it (from a slow share): no one will use
    // what they find, so the program ends without waiting for them.
    std::fflush(nullptr);
    std::_Exit(status);
}
