/*
 * Builds a bar of a state label, min and max entries and "Fixed range" and "Auto range" buttons.
 * Return in either entry, or the fixed button, emits fix_requested, and the auto button emits
 * auto_requested. open() marks the bar opened, fills the entries and focuses the minimum.
 * show_state() sets the state text, refills the entries only for a zoomed range, and decides
 * visibility. dismiss() only clears the opened flag, so the bar hides at the next show_state()
 * with an automatic range.
 */
#include "widget/range_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "model/number_format.h"

namespace vantrel {
namespace {

// Six significant digits, as the scale entries show a scale.
QString bound_text(double value) {
    return QString::fromStdString(format_general(value, 6));
}

QLabel* plain_label(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // Plain text, so a label is never read as rich-text markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

RangeBar::RangeBar(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(5, 3, 5, 3);
    state_ = plain_label(QString(), this);
    state_->setObjectName("range_state");
    layout->addWidget(state_);
    layout->addStretch(1);
    QLabel* min_label = plain_label("Min:", this);
    min_ = new QLineEdit(this);
    min_->setObjectName("range_min");
    min_label->setBuddy(min_);
    min_->setAccessibleName("Range minimum");
    QLabel* max_label = plain_label("Max:", this);
    max_ = new QLineEdit(this);
    max_->setObjectName("range_max");
    max_label->setBuddy(max_);
    max_->setAccessibleName("Range maximum");
    auto* fix = new QPushButton("Fixed range", this);
    fix->setObjectName("fixed_range");
    auto* release = new QPushButton("Auto range", this);
    release->setObjectName("auto_range");
    for (QWidget* widget : {static_cast<QWidget*>(min_label), static_cast<QWidget*>(min_),
                            static_cast<QWidget*>(max_label), static_cast<QWidget*>(max_),
                            static_cast<QWidget*>(fix), static_cast<QWidget*>(release)}) {
        layout->addWidget(widget);
    }
    connect(min_, &QLineEdit::returnPressed, this, &RangeBar::fix_requested);
    connect(max_, &QLineEdit::returnPressed, this, &RangeBar::fix_requested);
    connect(fix, &QPushButton::clicked, this, &RangeBar::fix_requested);
    connect(release, &QPushButton::clicked, this, &RangeBar::auto_requested);
    // Starts hidden; the first open() or show_state() decides whether it shows.
    hide();
}

void RangeBar::open(RangeChoice::Mode mode, const ValueRange& shown) {
    opened_ = true;
    fill(shown);
    show_state(mode, shown);
    min_->setFocus();
    // With all selected, typing replaces the filled bound instead of adding to it.
    min_->selectAll();
}

void RangeBar::dismiss() {
    // Hides nothing by itself: the bar stays until show_state() runs with an automatic range.
    opened_ = false;
}

void RangeBar::show_state(RangeChoice::Mode mode, const ValueRange& shown) {
    switch (mode) {
        case RangeChoice::Mode::automatic:
            state_->setText("Range: automatic");
            break;
        case RangeChoice::Mode::zoomed:
            state_->setText("Range: zoomed");
            // Only a zoomed range refills the entries, so in the other modes what the user typed
            // stays.
            fill(shown);
            break;
        case RangeChoice::Mode::fixed:
            state_->setText("Range: fixed");
            break;
    }
    // Not opened and automatic hides the bar; opened, or zoomed or fixed, shows it.
    setVisible(opened_ || mode != RangeChoice::Mode::automatic);
}

QString RangeBar::min_text() const {
    return min_->text();
}

QString RangeBar::max_text() const {
    return max_->text();
}

void RangeBar::fill(const ValueRange& shown) {
    min_->setText(bound_text(shown.min()));
    max_->setText(bound_text(shown.max()));
}

}  // namespace vantrel
