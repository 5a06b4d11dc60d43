/*
 * Draws the scroll bar once into a pixmap and repaints from that pixmap while its look stays the
 * same. event() marks the picture stale on every event but paints and update requests. paintEvent
 * draws a new picture when it is stale, or when the slider rectangle, the at-minimum and
 * at-maximum flags, the device pixel ratio or the size differ from those it was drawn with.
 * sliderChange skips the base class's handling, and so its repaint, when a value change leaves the
 * look as cached. While a button is down on it or the mouse is over it, it paints as a plain
 * QScrollBar.
 */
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
    // handle; a range or value change brings nothing but the repaint it asks for.
    switch (event->type()) {
        case QEvent::Paint:
        case QEvent::UpdateRequest:
        case QEvent::UpdateLater:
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
    // Stays true while another button is still held, so the plain painting lasts until the last
    // one is let go.
    pressed_ = event->buttons() != Qt::NoButton;
}

// The ends are compared as well as the slider rectangle, since the picture may differ at them even
// where the slider rectangle stays put.
CachedScrollBar::Look CachedScrollBar::look(const QStyleOptionSlider& option) const {
    return {style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
            value() == minimum(), value() == maximum()};
}

// Hovered and pressed parts are drawn from state the scroll bar keeps to itself.
bool CachedScrollBar::plain_painting() const {
    return pressed_ || underMouse();
}

void CachedScrollBar::sliderChange(SliderChange change) {
    // Orientation changes always go through; so does every change while the picture is stale or
    // painting is plain, as there is no picture to compare against then.
    if (change != SliderOrientationChange && picture_valid_ && !plain_painting()) {
        QStyleOptionSlider option;
        initStyleOption(&option);
        option.subControls = QStyle::SC_All;
        if (look(option) == picture_look_) return;
    }
    QScrollBar::sliderChange(change);
}

void CachedScrollBar::paintEvent(QPaintEvent* event) {
    if (plain_painting()) {
        QScrollBar::paintEvent(event);
        return;
    }
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_All;
    const Look current = look(option);
    const qreal ratio = devicePixelRatioF();
    // A widget of 100×16 at ratio 1.25 gets a pixmap of 125×20 device pixels with ratio 1.25,
    // whose device-independent size is 100×16 again; a change in either the ratio or the size
    // makes a new one.
    if (!picture_valid_ || current != picture_look_ || picture_.devicePixelRatio() != ratio ||
        picture_.deviceIndependentSize().toSize() != size()) {
        picture_ = QPixmap((QSizeF(size()) * ratio).toSize());
        picture_.setDevicePixelRatio(ratio);
        // Cleared first, so that pixels the style leaves unpainted show nothing from an earlier
        // picture.
        picture_.fill(Qt::transparent);
        QPainter painter(&picture_);
        style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
        picture_look_ = current;
        picture_valid_ = true;
    }
    QPainter(this).drawPixmap(0, 0, picture_);
}

}  // namespace vantrel
