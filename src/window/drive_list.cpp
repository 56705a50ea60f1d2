#include "window/drive_list.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include "window/native_path.h"

namespace sorvanek::window {
namespace {

constexpr int kRootRole = Qt::UserRole;

QStringList systemDrives() {
    QStringList roots;
#ifdef _WIN32
    for (const QFileInfo& drive : QDir::drives()) roots.push_back(QDir::toNativeSeparators(drive.absolutePath()));
#else
    // Pseudo and zero-sized file systems (proc, sysfs, cgroups, ...) are no
    // place for workbooks, and bind mounts of single files are no directory.
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || volume.bytesTotal() <= 0) continue;
        if (!QFileInfo(volume.rootPath()).isDir()) continue;
        if (!roots.contains(volume.rootPath())) roots.push_back(volume.rootPath());
    }
    roots.sort();
    const qsizetype slash = roots.indexOf(QStringLiteral("/"));
    if (slash > 0) roots.move(slash, 0);
#endif
    return roots;
}

QString currentDrive() {
    return QDir::toNativeSeparators(QStorageInfo(QDir::currentPath()).rootPath());
}

}  // namespace

DriveList::DriveList(QWidget* parent) : QComboBox(parent) {
    for (const QString& root : systemDrives()) addDrive(pathFromNarrow(root.toStdString()));
    const int current = findText(currentDrive(), Qt::MatchFixedString);
    if (current >= 0) setCurrentIndex(current);
}

std::filesystem::path DriveList::drive() const {
    if (currentIndex() < 0) return {};
    return pathFromNarrow(currentData(kRootRole).toByteArray().toStdString());
}

void DriveList::addDrive(const std::filesystem::path& root) {
    const std::string narrow = narrowPath(root);
    addItem(displayText(narrow), QByteArray::fromStdString(narrow));
}

}  // namespace sorvanek::window
