// sorvanek: the window. It takes no command line and reads no settings; its
// whole state lives in the window and ends with it.
#include <cstdio>
#include <optional>

#include <QApplication>

#include "search/file_system.h"
#include "search/search_engine.h"
#include "window/desktop.h"
#include "window/engine_runner.h"
#include "window/frm_main.h"
#include "window/message_boxes.h"
#include "window/pictures.h"
#include "window/start_up.h"

int main(int argc, char** argv) {
    std::optional<sorvanek::window::StartUpMessages> startUp(std::in_place, "sorvanek");
    QApplication application(argc, argv);
    startUp.reset();
    QApplication::setWindowIcon(sorvanek::window::windowPicture());

    const std::unique_ptr<sorvanek::search::FileSystem> files = sorvanek::search::makePlatformFileSystem();
    const std::unique_ptr<sorvanek::window::Desktop> desktop = sorvanek::window::makePlatformDesktop();
    sorvanek::window::QtMessageBoxes boxes;
    sorvanek::window::FrmMain frmMain(sorvanek::window::engineRunnerFactory(*files), boxes, *desktop);
    if (const std::optional<QString> notice = sorvanek::window::missingFontNotice(frmMain.captionText())) {
        std::fprintf(stderr, "%s\n", qPrintable(*notice));
    }
    frmMain.show();
    return QApplication::exec();
}
