#include "widget/every_record.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>
#include <chrono>

namespace vantrel {
namespace {

// The part of a 33 ms tick that records may take, so that a flood leaves the window time to
// draw and answer; what is left waits in the queue, which drops and counts what does not fit.
constexpr auto tick_share = std::chrono::milliseconds(15);

}  // namespace

EveryRecord::EveryRecord(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    box_ = new QCheckBox(QStringLiteral("Every record"), this);
    box_->setObjectName("every_record");
    layout->addWidget(box_);
    dropped_label_ = new QLabel(this);
    dropped_label_->setObjectName("dropped");
    dropped_label_->setTextFormat(Qt::PlainText);
    dropped_label_->setWordWrap(true);
    dropped_label_->hide();
    layout->addWidget(dropped_label_);
    connect(box_, &QCheckBox::toggled, this, &EveryRecord::follow_box);
}

bool EveryRecord::is_on() const {
    return box_->isChecked();
}

void EveryRecord::set_on(bool on) {
    box_->setChecked(on);
}

TickResult EveryRecord::take(PlotModel& model, std::ostream& out) {
    if (next_ == taken_.size()) {
        next_ = 0;
        show_dropped(queue_->take(taken_));
    }
    TickResult result;
    const auto end = std::chrono::steady_clock::now() + tick_share;
    for (; next_ < taken_.size() && std::chrono::steady_clock::now() < end; ++next_)
        result.merge(model.tick(taken_[next_], out));
    return result;
}

void EveryRecord::follow_box(bool on) {
    taken_.clear();
    next_ = 0;
    if (on) {
        queue_->open();
    } else {
        queue_->close();
    }
    show_dropped(0);
}

void EveryRecord::show_dropped(std::uint64_t dropped) {
    if (dropped == dropped_) return;
    dropped_ = dropped;
    // Never silent: once the plot has missed a record, the window says how many.
    dropped_label_->setText(dropped == 1 ? QStringLiteral("1 record dropped")
                                         : QStringLiteral("%1 records dropped").arg(dropped));
    dropped_label_->setVisible(dropped > 0);
}

}  // namespace vantrel
