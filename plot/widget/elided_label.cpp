/*
 * Keeps the whole text apart from the text shown and recomputes the shown text from it whenever
 * the text, the width or the font changes, so the shown text always matches the current width.
 * Size hints give zero width, so the layout sets the width and the text never pushes it wider.
 */
#include "widget/elided_label.h"

#include <QEvent>
#include <QFontMetrics>

namespace vantrel {
namespace {

// A tooltip that looks like markup would be shown as markup: such a text goes in escaped.
QString tooltip_of(const QString& text) {
    // mightBeRichText is a guess; the escaped text inside a pre-wrap paragraph keeps its own
    // spaces and line breaks when shown as markup.
    if (!Qt::mightBeRichText(text)) return text;
    return QStringLiteral("<p style=\"white-space:pre-wrap\">%1</p>").arg(text.toHtmlEscaped());
}

}  // namespace

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ElidedLabel::set_full_text(const QString& text) {
    // The same text again skips the tooltip, accessible name and re-elide.
    if (text == full_text_) return;
    full_text_ = text;
    setToolTip(tooltip_of(text));
    setAccessibleName(text);
    elide();
}

// Zero width with the label's own height: together with the Ignored horizontal policy, the layout
// gives the width.
QSize ElidedLabel::sizeHint() const {
    return {0, QLabel::sizeHint().height()};
}

QSize ElidedLabel::minimumSizeHint() const {
    return {0, QLabel::minimumSizeHint().height()};
}

void ElidedLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) elide();
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::elide() {
    // contentsRect leaves out frame and margins, so the ellipsis lands where the visible text area
    // ends.
    setText(fontMetrics().elidedText(full_text_, Qt::ElideRight, contentsRect().width()));
}

}  // namespace vantrel
