// The free desktops: xdg-open picks the application for the document's type.
#include <QProcess>
#include <QStringList>

#include "window/desktop.h"
#include "window/launcher_argument_posix.h"

namespace sorvanek::window {
namespace {

class XdgDesktop final : public Desktop {
public:
    void open(QWidget&, const std::string& path) override {
        // Started directly with the path as its one argument: no shell ever
        // sees it, so quotes, spaces and "$" in names are just characters.
        QProcess::startDetached(QStringLiteral("xdg-open"), QStringList{launcherArgument(path)});
    }
};

}  // namespace

std::unique_ptr<Desktop> makePlatformDesktop() { return std::make_unique<XdgDesktop>(); }

}  // namespace sorvanek::window
