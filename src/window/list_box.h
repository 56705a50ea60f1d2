#pragma once

#include <QListWidget>

namespace sorvanek::window {

// A list box as the classic one shows the focus and takes its keys: a
// dotted rectangle around the current entry, or where the first entry would
// stand when the list is empty, and a key that moves to an entry selects it. Qt's styles mark a focused list by its current item only, and some
// only when the focus came by keyboard, so an empty list never showed it.
//
// At a fractional scale (1.5 times, say) the list's inner part and its
// scroll bars are rounded out over the frame around them and paint out its
// lines; each of them draws the frame again over its own edge. At whole
// scales that changes nothing.
class ListBox : public QListWidget {
    Q_OBJECT

public:
    explicit ListBox(QWidget* parent = nullptr);

    // Draws the frame around the list with `painter`, which paints on the
    // list itself or on one of its parts.
    void paintFrameOver(QWidget& part, QPainter& painter);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace sorvanek::window
