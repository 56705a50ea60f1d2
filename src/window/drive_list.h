#pragma once

#include <filesystem>

#include <QComboBox>

namespace sorvanek::window {

// The drive list. On Windows the drives; elsewhere the mounted volumes that
// have real storage behind them, "/" first. At start the volume that holds
// the current directory is chosen.
class DriveList : public QComboBox {
    Q_OBJECT

public:
    explicit DriveList(QWidget* parent = nullptr);

    // The chosen drive's root directory; empty when the list is empty.
    std::filesystem::path drive() const;

    // Lists one more drive at the end.
    void addDrive(const std::filesystem::path& root);
};

}  // namespace sorvanek::window
