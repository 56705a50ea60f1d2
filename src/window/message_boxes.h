#pragma once

#include <QMessageBox>
#include <QString>

#include "frontend/message.h"

class QWidget;

namespace sorvanek::window {

// One modal message box: what it shows and which buttons it offers.
struct MessageRequest {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::Ok;
};

// Where the window's message boxes go: Qt's own in the program, a recorder
// that answers from a script in the tests.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // Shows the box modally over `parent` and returns the button chosen
    // (QMessageBox::NoButton when it was closed without one).
    virtual QMessageBox::StandardButton show(QWidget& parent, const MessageRequest& request) = 0;
};

// The window's message in Qt's terms, and the answer back in the window's.
MessageRequest messageRequest(const frontend::Message& message);
frontend::MessageAnswer messageAnswer(QMessageBox::StandardButton button);

class QtMessageBoxes final : public MessageBoxes {
public:
    QMessageBox::StandardButton show(QWidget& parent, const MessageRequest& request) override;
};

}  // namespace sorvanek::window
