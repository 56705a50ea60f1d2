#include "window/message_boxes.h"

#include <QAbstractButton>

namespace sorvanek::window {
namespace {

// The buttons speak the interface's language, as the system's own message
// boxes do on a Chinese desktop, whatever translations Qt has at hand.
QString captionOf(QMessageBox::StandardButton button) {
    switch (button) {
        case QMessageBox::Ok: return QStringLiteral("确定");
        case QMessageBox::Yes: return QStringLiteral("是(&Y)");
        case QMessageBox::No: return QStringLiteral("否(&N)");
        default: return {};
    }
}

}  // namespace

QMessageBox::StandardButton QtMessageBoxes::show(QWidget& parent, const MessageRequest& request) {
    QMessageBox box(request.icon, request.title, request.text, request.buttons, &parent);
    box.setDefaultButton(request.defaultButton);
    for (QAbstractButton* button : box.buttons()) {
        const QString caption = captionOf(box.standardButton(button));
        if (!caption.isEmpty()) button->setText(caption);
    }
    box.exec();
    return box.standardButton(box.clickedButton());
}

}  // namespace sorvanek::window
