/*
 * Fills a combo box with drive roots and hands the chosen one back as a path. Each item holds its
 * root as display text and as narrow bytes; drive() rebuilds the path from the bytes, so the text
 * is never converted back. The constructor adds the drives before it looks up the current one
 * among them.
 */
#include "window/drive_list.h"

#include <string>
#include <system_error>
#include <vector>

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#ifndef _WIN32
#include "frontend/mount_points_posix.h"
#endif

#include "window/native_path.h"

namespace sorvanek::window {
namespace {

// Must stay Qt::UserRole, where addItem() stores its user data.
constexpr int kRootRole = Qt::UserRole;

#ifdef _WIN32
std::vector<std::string> systemDrives() {
    std::vector<std::string> roots;
    for (const QFileInfo& drive : QDir::drives()) {
        roots.push_back(QDir::toNativeSeparators(drive.absolutePath()).toStdString());
    }
    return roots;
}

std::string currentDrive(const std::vector<std::string>&) {
    return QDir::toNativeSeparators(QStorageInfo(QDir::currentPath()).rootPath()).toStdString();
}
#else
// The mount table's bytes, never a QString: a mount point whose name is not
// UTF-8 would come back as another path.
std::vector<std::string> systemDrives() { return frontend::mountPoints(); }

// The volume of the current directory: the deepest mount point above it.
std::string currentDrive(const std::vector<std::string>& drives) {
    std::error_code error;
    const std::string current = std::filesystem::current_path(error).native();
    if (error) return {};
    std::string best;
    for (const std::string& drive : drives) {
        // A separator must follow the prefix, or /mnt/a would claim /mnt/abc; "/" already ends in
        // one. For /mnt/a/x both "/" and "/mnt/a" match, and the longer wins.
        const bool above = current.compare(0, drive.size(), drive) == 0 &&
                           (drive.back() == '/' || current.size() == drive.size() || current[drive.size()] == '/');
        if (above && drive.size() > best.size()) best = drive;
    }
    return best;
}
#endif

}  // namespace

DriveList::DriveList(QWidget* parent) : QComboBox(parent) {
    const std::vector<std::string> drives = systemDrives();
    for (const std::string& root : drives) addDrive(pathFromNarrow(root));
    // Without a match the first drive stays chosen, since Qt selects the first item added to an
    // empty box.
    const int current = findData(QByteArray::fromStdString(currentDrive(drives)), kRootRole);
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
