/*
 * Builds the icons from PNG files in the Qt resources, so "find" reads ":/pictures/find-32.png"
 * and ":/pictures/find-16.png"; Qt then picks the image that suits the size asked for.
 */
#include "window/pictures.h"

namespace sorvanek::window {
namespace {

QIcon bothSizes(const QString& name) {
    QIcon icon;
    icon.addFile(QStringLiteral(":/pictures/%1-32.png").arg(name), QSize(32, 32));
    icon.addFile(QStringLiteral(":/pictures/%1-16.png").arg(name), QSize(16, 16));
    return icon;
}

}  // namespace

QIcon windowPicture() { return bothSizes(QStringLiteral("window")); }
QIcon findPicture() { return bothSizes(QStringLiteral("find")); }
QIcon stopPicture() { return bothSizes(QStringLiteral("stop")); }

}  // namespace sorvanek::window
