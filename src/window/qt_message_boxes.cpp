#include "window/message_boxes.h"

namespace sorvanek::window {

QMessageBox::StandardButton QtMessageBoxes::show(QWidget& parent, const MessageRequest& request) {
    QMessageBox box(request.icon, request.title, request.text, request.buttons, &parent);
    box.setDefaultButton(request.defaultButton);
    box.exec();
    return box.standardButton(box.clickedButton());
}

}  // namespace sorvanek::window
