#include "window/directory_list.h"

#include <algorithm>
#include <system_error>

#include <QKeyEvent>
#include <QStyle>
#include <QStyledItemDelegate>

#include "window/native_path.h"

namespace sorvanek::window {
namespace fs = std::filesystem;

namespace {

constexpr int kIndentRole = Qt::UserRole;
constexpr int kIndentStep = 8;  // pixels per level of the chain

// Draws each entry shifted right by its level, which turns the flat list into
// the indented chain from the root down.
class IndentDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem shifted(option);
        shifted.rect.setLeft(option.rect.left() + indentOf(index));
        QStyledItemDelegate::paint(painter, shifted, index);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.rwidth() += indentOf(index);
        return size;
    }

private:
    static int indentOf(const QModelIndex& index) { return index.data(kIndentRole).toInt() * kIndentStep; }
};

// An absolute, lexically clean directory path without a trailing separator,
// except on a root, which keeps its own.
fs::path normalDirectory(const fs::path& directory) {
    std::error_code error;
    fs::path absolute = fs::absolute(directory, error);
    if (error) return {};
    absolute = absolute.lexically_normal();
    if (absolute.has_relative_path() && !absolute.has_filename()) absolute = absolute.parent_path();
    return absolute;
}

// The subdirectories of `directory` (links to directories count as
// directories), hidden ones included, since the walk descends into them
// too; nothing when the directory cannot be opened. An error in the middle
// of the listing keeps what was read before it.
std::optional<std::vector<fs::path>> subdirectories(const fs::path& directory) {
    std::error_code error;
    fs::directory_iterator entries(directory, error);
    if (error) return std::nullopt;
    std::vector<fs::path> found;
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        std::error_code kindError;
        if (!entries->is_directory(kindError)) continue;
        found.push_back(entries->path());
    }
    return found;
}

QString nameOf(const fs::path& path) { return displayText(narrowPath(path.filename())); }

void sortByName(std::vector<fs::path>& paths) {
    std::sort(paths.begin(), paths.end(), [](const fs::path& a, const fs::path& b) {
        const int byName = QString::compare(nameOf(a), nameOf(b), Qt::CaseInsensitive);
        return byName != 0 ? byName < 0 : a.native() < b.native();
    });
}

// The open directory and every directory above it, the root first.
std::vector<fs::path> chainFromRoot(const fs::path& open) {
    std::vector<fs::path> chain{open};
    for (fs::path up = open; up.has_relative_path();) {
        up = up.parent_path();
        chain.push_back(up);
    }
    std::reverse(chain.begin(), chain.end());
    return chain;
}

}  // namespace

void DirectoryList::keyPressEvent(QKeyEvent* event) {
    // Enter opens the highlighted directory, as a double click does.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (QListWidgetItem* item = currentItem()) openEntry(item);
        return;
    }
    ListBox::keyPressEvent(event);
}

DirectoryList::DirectoryList(QWidget* parent) : ListBox(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new IndentDelegate(this));
    connect(this, &QListWidget::itemDoubleClicked, this, &DirectoryList::openEntry);
}

bool DirectoryList::setPath(const fs::path& directory) {
    const fs::path open = normalDirectory(directory);
    if (open.empty()) return false;
    std::optional<std::vector<fs::path>> below = subdirectories(open);
    if (!below) return false;
    sortByName(*below);

    const std::vector<fs::path> chain = chainFromRoot(open);
    const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);
    clear();
    rowPaths_.clear();
    int level = 0;
    for (const fs::path& step : chain) {
        const QString text = step.has_relative_path() ? nameOf(step) : displayText(narrowPath(step));
        auto* item = new QListWidgetItem(openIcon, text, this);
        item->setData(kIndentRole, level++);
        rowPaths_.push_back(narrowPath(step));
    }
    for (const fs::path& sub : *below) {
        auto* item = new QListWidgetItem(closedIcon, nameOf(sub), this);
        item->setData(kIndentRole, level);
        rowPaths_.push_back(narrowPath(sub));
    }
    chainLength_ = static_cast<int>(chain.size());
    setCurrentRow(chainLength_ - 1);
    scrollToItem(currentItem());
    return true;
}

std::string DirectoryList::path() const { return entryPath(-1).value_or(std::string()); }

int DirectoryList::listIndex() const { return positionOfRow(currentRow()); }

int DirectoryList::listCount() const { return static_cast<int>(rowPaths_.size()) - chainLength_; }

std::optional<std::string> DirectoryList::entryPath(int position) const {
    const int row = position + chainLength_;
    if (row < 0 || row >= static_cast<int>(rowPaths_.size())) return std::nullopt;
    return rowPaths_[static_cast<std::size_t>(row)];
}

void DirectoryList::openEntry(QListWidgetItem* item) {
    const std::optional<std::string> target = entryPath(positionOfRow(row(item)));
    if (target) setPath(pathFromNarrow(*target));
}

int DirectoryList::positionOfRow(int row) const { return row < 0 ? -1 - chainLength_ : row - chainLength_; }

}  // namespace sorvanek::window
