#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "window/list_box.h"

namespace sorvanek::window {

// The directory list: one open directory, shown with the chain of directories
// above it up to the root, each a step further indented, and below it the
// open directory's subdirectories sorted by name. Entries are addressed by
// position: the open directory is -1, its parent -2, and so on up to the
// root; its subdirectories are 0, 1, 2, ... A single click highlights an
// entry, a double click or Enter opens it.
class DirectoryList : public ListBox {
    Q_OBJECT

public:
    explicit DirectoryList(QWidget* parent = nullptr);

    // Opens `directory` and highlights it. When the directory cannot be
    // listed, returns false and leaves the list exactly as it was.
    bool setPath(const std::filesystem::path& directory);

    // The open directory; empty before a directory was ever opened.
    std::string path() const;
    // The position of the highlighted entry.
    int listIndex() const;
    // The number of subdirectories of the open directory.
    int listCount() const;
    // The full path of the entry at `position`; a drive root keeps its
    // trailing separator, every other directory has none.
    std::optional<std::string> entryPath(int position) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void openEntry(QListWidgetItem* item);
    int positionOfRow(int row) const;

    std::vector<std::string> rowPaths_;
    int chainLength_ = 0;  // rows from the root down to the open directory
};

}  // namespace sorvanek::window
