#include "series_panel_list.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollBar>
#include <algorithm>

#include "elided_label.h"
#include "keep_where.h"
#include "narrow_entry.h"

namespace vantrel {
namespace {

constexpr int row_spacing = 4;

}  // namespace

SeriesPanelList::SeriesPanelList(QWidget* parent) : QAbstractScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    const QLineEdit probe;
    row_height_ = probe.sizeHint().height() + row_spacing;
}

void SeriesPanelList::append(const QString& label, const QString& scale_text) {
    labels_.push_back(label);
    texts_.push_back(scale_text);
}

void SeriesPanelList::remove(const std::vector<std::size_t>& indexes) {
    std::vector<bool> keep(labels_.size(), true);
    for (const std::size_t i : indexes) {
        keep[i] = false;
    }
    keep_where(keep, labels_, texts_);
    // The rows in view may now show other series.
    for (Row& row : rows_) {
        row.series = none;
    }
}

void SeriesPanelList::update_rows() {
    if (updating_) {
        return;
    }
    updating_ = true;
    const int view_height = viewport()->height();
    const auto count = static_cast<long long>(labels_.size());
    // Within int for any count: past that the list is held at the last rows that int reaches.
    const long long content = std::min<long long>(count * row_height_, 1'000'000'000);
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, static_cast<int>(std::max<long long>(0, content - view_height)));
    bar->setPageStep(view_height);
    bar->setSingleStep(row_height_);
    const int top = bar->value();
    const auto first = static_cast<std::size_t>(top / row_height_);
    const std::size_t last =
        std::min(labels_.size(),
                 static_cast<std::size_t>((top + view_height + row_height_ - 1) / row_height_));
    const std::size_t shown = last > first ? last - first : 0;
    while (rows_.size() > shown) {
        delete rows_.back().frame;
        rows_.pop_back();
    }
    while (rows_.size() < shown) {
        add_row();
    }
    for (std::size_t k = 0; k < shown; ++k) {
        Row& row = rows_[k];
        const std::size_t series = first + k;
        if (row.series != series) {
            row.series = series;
            row.label->set_full_text(labels_[series]);
            row.entry->setAccessibleName(QStringLiteral("Scale of %1").arg(labels_[series]));
            row.entry->setText(texts_[series]);
        }
        const int y = static_cast<int>(static_cast<long long>(series) * row_height_ - top);
        row.frame->setGeometry(0, y, viewport()->width(), row_height_ - row_spacing);
        row.frame->show();
    }
    updating_ = false;
}

std::vector<std::string> SeriesPanelList::entry_texts() const {
    std::vector<std::string> texts;
    texts.reserve(texts_.size());
    for (const QString& text : texts_) {
        texts.push_back(text.toStdString());
    }
    return texts;
}

QLineEdit* SeriesPanelList::scroll_to(std::size_t series) {
    const long long y = static_cast<long long>(series) * row_height_;
    QScrollBar* bar = verticalScrollBar();
    if (y < bar->value()) {
        bar->setValue(static_cast<int>(y));
    } else if (y + row_height_ > bar->value() + viewport()->height()) {
        bar->setValue(static_cast<int>(y + row_height_ - viewport()->height()));
    }
    update_rows();
    for (const Row& row : rows_) {
        if (row.series == series) {
            return row.entry;
        }
    }
    return nullptr;
}

bool SeriesPanelList::eventFilter(QObject* watched, QEvent* event) {
    // An entry reached by the keyboard comes wholly into view.
    if (event->type() == QEvent::FocusIn) {
        for (const Row& row : rows_) {
            if (row.entry == watched && row.series != none) {
                scroll_to(row.series);
                break;
            }
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

void SeriesPanelList::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    update_rows();
}

void SeriesPanelList::scrollContentsBy(int /*dx*/, int /*dy*/) {
    update_rows();
}

void SeriesPanelList::add_row() {
    auto* frame = new QWidget(viewport());
    auto* layout = new QHBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new ElidedLabel(frame);
    layout->addWidget(label, 1);
    QLineEdit* entry = make_narrow_entry(QString(), frame);
    entry->setObjectName("scale");
    layout->addWidget(entry);
    entry->installEventFilter(this);
    const std::size_t k = rows_.size();
    connect(entry, &QLineEdit::textChanged, this, [this, k](const QString& text) {
        const std::size_t series = rows_[k].series;
        if (series < texts_.size()) {
            texts_[series] = text;
        }
    });
    connect(entry, &QLineEdit::returnPressed, this, &SeriesPanelList::return_pressed);
    rows_.push_back({frame, label, entry, none});
}

}  // namespace vantrel
