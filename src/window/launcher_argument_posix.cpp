/*
 * Tests by a round trip whether text can carry the path's bytes.
 */
#include "window/launcher_argument_posix.h"

#include <QByteArray>

namespace sorvanek::window {

QString launcherArgument(const std::string& path) {
    const QByteArray bytes = QByteArray::fromStdString(path);
    const QString text = QString::fromUtf8(bytes);
    // Invalid bytes decode to replacement characters, which encode differently.
    if (text.toUtf8() == bytes) return text;
    return QStringLiteral("file://") + QString::fromLatin1(bytes.toPercentEncoding("/"));
}

}  // namespace sorvanek::window
