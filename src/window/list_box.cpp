#include "window/list_box.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPen>
#include <QScrollBar>

namespace sorvanek::window {

namespace {

class FramedScrollBar final : public QScrollBar {
public:
    FramedScrollBar(Qt::Orientation orientation, ListBox& list) : QScrollBar(orientation), list_(list) {}

protected:
    void paintEvent(QPaintEvent* event) override {
        QScrollBar::paintEvent(event);
        QPainter painter(this);
        list_.paintFrameOver(*this, painter);
    }

private:
    ListBox& list_;
};

}  // namespace

ListBox::ListBox(QWidget* parent) : QListWidget(parent) {
    setHorizontalScrollBar(new FramedScrollBar(Qt::Horizontal, *this));
    setVerticalScrollBar(new FramedScrollBar(Qt::Vertical, *this));
}

void ListBox::keyPressEvent(QKeyEvent* event) {
    QListWidget::keyPressEvent(event);
    // A key that moves through the list selects the entry it lands on, as
    // the classic list box does, also when that entry was current already
    // (Home on the first entry after the focus came by Tab): Qt selects
    // only when the current entry changes.
    switch (event->key()) {
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            break;
        default:
            return;
    }
    if (event->modifiers() != Qt::NoModifier && event->modifiers() != Qt::KeypadModifier) return;
    if (QListWidgetItem* current = currentItem(); current != nullptr && !current->isSelected()) {
        setCurrentItem(current, QItemSelectionModel::ClearAndSelect);
    }
}

void ListBox::paintFrameOver(QWidget& part, QPainter& painter) {
    painter.save();
    // Moves the origin to the list's corner: for a part at (1, 1) the shift is (-1, -1), so the
    // frame lands in the list's own coordinates.
    painter.translate(-part.mapTo(this, QPoint(0, 0)));
    drawFrame(&painter);
    painter.restore();
}

void ListBox::paintEvent(QPaintEvent* event) {
    QListWidget::paintEvent(event);
    {
        // The block ends this painter before the next one opens, as a widget takes one active
        // painter at a time.
        QPainter frame(viewport());
        paintFrameOver(*viewport(), frame);
    }
    if (!hasFocus()) return;
    QListWidgetItem* current = currentItem();
    QRect mark = current != nullptr ? visualItemRect(current)
                                    : QRect(0, 0, viewport()->width(), fontMetrics().height() + 2);
    if (mark.isEmpty()) return;
    mark.setLeft(0);
    mark.setWidth(viewport()->width());
    const bool onSelection = current != nullptr && current->isSelected();
    QPen pen(palette().color(onSelection ? QPalette::HighlightedText : QPalette::Text), 1, Qt::DotLine);
    pen.setCosmetic(true);  // one device pixel at any scale
    QPainter painter(viewport());
    painter.setPen(pen);
    // A one-pixel outline reaches one pixel past the rectangle's size, so a 100 pixel wide mark is
    // drawn as 99 to keep its right edge visible.
    painter.drawRect(mark.adjusted(0, 0, -1, -1));
}

}  // namespace sorvanek::window
