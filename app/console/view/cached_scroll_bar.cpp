#include "view/cached_scroll_bar.h"

#include <QEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>

namespace vantrel {

CachedScrollBar::CachedScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent) {}

bool CachedScrollBar::event(QEvent* event) {
    // Style, palette, size, activation and the like change the look without touching the
    // handle; a range or value change brings nothing but the repaint it asks for, and a queued
    // call is the look check's own.
    switch (event->type()) {
        case QEvent::Paint:
        case QEvent::UpdateRequest:
        case QEvent::UpdateLater:
        case QEvent::MetaCall:
            break;
        default:
            shown_known_ = false;
    }
    return QScrollBar::event(event);
}

void CachedScrollBar::mousePressEvent(QMouseEvent* event) {
    pressed_ = true;
    QScrollBar::mousePressEvent(event);
}

void CachedScrollBar::mouseReleaseEvent(QMouseEvent* event) {
    QScrollBar::mouseReleaseEvent(event);
    pressed_ = event->buttons() != Qt::NoButton;
}

CachedScrollBar::Look CachedScrollBar::current_look() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_All;
    return {
        style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
        value() == minimum(), value() == maximum()};
}

// Hovered and pressed parts are drawn from state the scroll bar keeps to itself.
bool CachedScrollBar::plain_painting() const {
    return pressed_ || underMouse();
}

void CachedScrollBar::sliderChange(SliderChange change) {
    if (change == SliderOrientationChange || !shown_known_ || plain_painting()) {
        QScrollBar::sliderChange(change);
        shown_look_ = current_look();
        shown_known_ = true;
        return;
    }
    // A range change is often followed at once by a value change that puts the handle back
    // where it was (a console kept at its end), so the look is compared once both are done.
    if (look_check_pending_) return;
    look_check_pending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            look_check_pending_ = false;
            const Look current = current_look();
            if (shown_known_ && !plain_painting() && current == shown_look_) return;
            shown_look_ = current;
            shown_known_ = true;
            update();
        },
        Qt::QueuedConnection);
}

}  // namespace vantrel
