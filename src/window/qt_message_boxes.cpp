#include "window/message_boxes.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QGridLayout>
#include <QSpacerItem>

namespace sorvanek::window {
namespace {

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

namespace {

// The buttons speak the interface's language, as the system's own message
// boxes do on a Chinese desktop, whatever translations Qt has at hand.
QString captionOf(QMessageBox::StandardButton button) {
    const std::string_view caption = frontend::buttonCaption(messageAnswer(button));
    return QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()));
}

}  // namespace

QMessageBox::StandardButton QtMessageBoxes::show(QWidget& parent, const MessageRequest& request) {
    QMessageBox box(request.icon, request.title, request.text, request.buttons, &parent);
    box.setDefaultButton(request.defaultButton);
    for (QAbstractButton* button : box.buttons()) {
        const QString caption = captionOf(box.standardButton(button));
        if (!caption.isEmpty()) button->setText(caption);
    }
    // Wide enough for the title bar to show the whole title (window
    // managers draw it bold, beside an icon and up to three buttons); Qt
    // sizes a box by its text alone.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        QFont titleFont = box.font();
        titleFont.setBold(true);
        const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(request.title) + 4 * 32;
        grid->addItem(new QSpacerItem(titleWidth, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0,
                      1, grid->columnCount());
    }
    box.exec();
    return box.standardButton(box.clickedButton());
}

}  // namespace sorvanek::window
