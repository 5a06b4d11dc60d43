#include "cached_scroll_bar.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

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
            picture_valid_ = false;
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

CachedScrollBar::Look CachedScrollBar::look(const QStyleOptionSlider& option) const {
    return {
        style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
        value() == minimum(), value() == maximum()};
}

QStyleOptionSlider CachedScrollBar::style_option() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_All;
    return option;
}

CachedScrollBar::Look CachedScrollBar::current_look() const {
    return look(style_option());
}

// Hovered and pressed parts are drawn from state the scroll bar keeps to itself.
bool CachedScrollBar::plain_painting() const {
    return pressed_ || underMouse();
}

void CachedScrollBar::sliderChange(SliderChange change) {
    if (change == SliderOrientationChange || !picture_valid_ || plain_painting()) {
        QScrollBar::sliderChange(change);
        return;
    }
    // A range change is often followed at once by a value change that puts the handle back
    // where it was (a console kept at its end), so the look is compared once both are done,
    // with the one shown now (the picture's, unless a repaint is on its way anyway).
    if (look_check_pending_) return;
    look_check_pending_ = true;
    look_shown_ = picture_look_;
    QMetaObject::invokeMethod(
        this,
        [this] {
            look_check_pending_ = false;
            if (!picture_valid_ || plain_painting() || current_look() != look_shown_) update();
        },
        Qt::QueuedConnection);
}

void CachedScrollBar::paintEvent(QPaintEvent* event) {
    if (plain_painting()) {
        QScrollBar::paintEvent(event);
        return;
    }
    const QStyleOptionSlider option = style_option();
    const Look current = look(option);
    const qreal ratio = devicePixelRatioF();
    if (!picture_valid_ || current != picture_look_ || picture_.devicePixelRatio() != ratio ||
        picture_.deviceIndependentSize().toSize() != size()) {
        picture_ = QPixmap((QSizeF(size()) * ratio).toSize());
        picture_.setDevicePixelRatio(ratio);
        picture_.fill(Qt::transparent);
        QPainter painter(&picture_);
        style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
        picture_look_ = current;
        picture_valid_ = true;
    }
    QPainter(this).drawPixmap(0, 0, picture_);
}

}  // namespace vantrel
