#include "console/send_field.h"

#include <QKeyEvent>

namespace vantrel {

QString key_character(const QKeyEvent& event) {
    QString text = event.text();
    // A real X11 keyboard reports Control+C as "\x03"; other sources report "c" with Control
    // held. Both mean the same byte to a device.
    if (text.size() == 1 && event.modifiers().testFlag(Qt::ControlModifier)) {
        const char16_t c = text.at(0).unicode();
        if ((c >= u'a' && c <= u'z') || (c >= u'@' && c <= u'_')) {
            text = QChar(static_cast<char16_t>(c & 0x1f));
        }
    }
    if (!text.isEmpty()) return text;
    switch (event.key()) {
        case Qt::Key_Tab:
            return QStringLiteral("\t");
        case Qt::Key_Backspace:
            return QStringLiteral("\b");
        case Qt::Key_Escape:
            return QStringLiteral("\x1b");
        default:
            return {};
    }
}

SendField::SendField(QWidget* parent) : QLineEdit(parent) {}

bool SendField::event(QEvent* event) {
    // Qt hands Tab to focus navigation before keyPressEvent; take it first when it is typed.
    if (tab_is_typed_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier) {
            keyPressEvent(key);
            key->accept();  // ignored, it would travel to the parent and move the focus after all
            return true;
        }
    }
    if (tab_is_typed_ && event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() == Qt::ControlModifier && key->key() >= Qt::Key_A &&
            key->key() <= Qt::Key_Z) {
            event->accept();  // the key comes as a key press, to be sent
            return true;
        }
    }
    return QLineEdit::event(event);
}

void SendField::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit return_pressed();
        return;
    }
    emit key_pressed(event);
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        emit recall_requested(event->key() == Qt::Key_Up ? Recall::older : Recall::newer);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

}  // namespace vantrel
