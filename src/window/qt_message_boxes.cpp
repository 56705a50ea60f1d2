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

QMessageBox::StandardButton standardButton(frontend::MessageAnswer answer) {
    switch (answer) {
        case frontend::MessageAnswer::Ok: return QMessageBox::Ok;
        case frontend::MessageAnswer::Yes: return QMessageBox::Yes;
        case frontend::MessageAnswer::No: return QMessageBox::No;
        case frontend::MessageAnswer::None: break;
    }
    return QMessageBox::NoButton;
}

QString qText(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

MessageRequest messageRequest(const frontend::Message& message) {
    const QMessageBox::Icon icon =
        message.icon == frontend::MessageIcon::Question ? QMessageBox::Question : QMessageBox::Information;
    const QMessageBox::StandardButtons buttons =
        message.buttons == frontend::MessageButtons::YesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok;
    return {icon, qText(message.title), qText(message.text), buttons, standardButton(message.defaultButton)};
}

frontend::MessageAnswer messageAnswer(QMessageBox::StandardButton button) {
    switch (button) {
        case QMessageBox::Ok: return frontend::MessageAnswer::Ok;
        case QMessageBox::Yes: return frontend::MessageAnswer::Yes;
        case QMessageBox::No: return frontend::MessageAnswer::No;
        default: return frontend::MessageAnswer::None;
    }
}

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
