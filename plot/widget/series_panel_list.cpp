#include "widget/series_panel_list.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>

#include "model/number_format.h"
#include "model/plot_model.h"
#include "widget/elided_label.h"
#include "widget/narrow_entry.h"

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

void SeriesPanelList::follow(const SeriesList& series) {
    // The series that stay keep their order and new ones come last: one walk matches them.
    std::vector<Panel> panels;
    panels.reserve(series.size());
    std::size_t k = 0;
    for (const Series& one : series) {
        while (k < panels_.size() && panels_[k].series != one.id) {
            ++k;
        }
        if (k < panels_.size()) {
            panels.push_back(std::move(panels_[k++]));
            panels.back().hidden = one.hidden;
        } else {
            panels.push_back({one.id, one.label, one.scale, QString(), false, one.hidden});
        }
    }
    panels_ = std::move(panels);
    // The rows in view may now show other series.
    for (Row& row : rows_) {
        row.panel = none;
    }
}

void SeriesPanelList::update_rows() {
    if (updating_) {
        return;
    }
    updating_ = true;
    const int view_height = viewport()->height();
    const auto count = static_cast<long long>(panels_.size());
    // Within int for any count: past that the list is held at the last rows that int reaches.
    const long long content = std::min<long long>(count * row_height_, 1'000'000'000);
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, static_cast<int>(std::max<long long>(0, content - view_height)));
    bar->setPageStep(view_height);
    bar->setSingleStep(row_height_);
    const int top = bar->value();
    const auto first = static_cast<std::size_t>(top / row_height_);
    const std::size_t last =
        std::min(panels_.size(),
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
        const std::size_t panel = first + k;
        if (row.panel != panel) {
            show_panel(row, panel);
        }
        const int y = static_cast<int>(static_cast<long long>(panel) * row_height_ - top);
        row.frame->setGeometry(0, y, viewport()->width(), row_height_ - row_spacing);
        row.frame->show();
    }
    updating_ = false;
}

std::vector<std::string> SeriesPanelList::entry_texts() const {
    std::vector<std::string> texts;
    texts.reserve(panels_.size());
    for (const Panel& panel : panels_) {
        texts.push_back(panel.has_text ? panel.text.toStdString()
                                       : PlotModel::scale_text_of(panel.scale));
    }
    return texts;
}

void SeriesPanelList::describe_latest(const SeriesList& series) {
    // Only the rows in view are widgets a screen reader reaches: thousands of series cost no
    // more than a screenful.
    for (const Row& row : rows_) {
        if (row.panel >= series.size()) continue;
        const QString latest =
            QStringLiteral("latest %1")
                .arg(QString::fromStdString(format_shortest(series[row.panel].history.newest())));
        if (row.label->accessibleDescription() != latest)
            row.label->setAccessibleDescription(latest);
    }
}

QLineEdit* SeriesPanelList::scroll_to(std::size_t panel) {
    const long long y = static_cast<long long>(panel) * row_height_;
    QScrollBar* bar = verticalScrollBar();
    if (y < bar->value()) {
        bar->setValue(static_cast<int>(y));
    } else if (y + row_height_ > bar->value() + viewport()->height()) {
        bar->setValue(static_cast<int>(y + row_height_ - viewport()->height()));
    }
    update_rows();
    for (const Row& row : rows_) {
        if (row.panel == panel) {
            return row.entry;
        }
    }
    return nullptr;
}

void SeriesPanelList::set_hidden(SeriesId id, bool hidden) {
    for (std::size_t k = 0; k < panels_.size(); ++k) {
        if (panels_[k].series == id) {
            panels_[k].hidden = hidden;
            for (Row& row : rows_) {
                if (row.panel == k) show_panel(row, k);
            }
            return;
        }
    }
}

void SeriesPanelList::show_panel(Row& row, std::size_t panel) {
    // Another series' sample until the next describe_latest() would mislead.
    if (row.panel != panel) row.label->setAccessibleDescription(QString());
    row.panel = panel;
    Panel& shown = panels_[panel];
    if (!shown.has_text) {
        shown.text = QString::fromStdString(PlotModel::scale_text_of(shown.scale));
        shown.has_text = true;
    }
    const QString label = QString::fromStdString(shown.label);
    row.label->set_full_text(label);
    row.entry->setAccessibleName(QStringLiteral("Scale of %1").arg(label));
    row.entry->setText(shown.text);
    // Heard as it is seen: the label alone would not say that its series is hidden.
    row.label->setAccessibleName(shown.hidden ? QStringLiteral("%1 (hidden)").arg(label) : label);
    QFont font = row.label->font();
    font.setStrikeOut(shown.hidden);
    row.label->setFont(font);
    show_focus(*row.label, shown.hidden);
}

void SeriesPanelList::show_focus(ElidedLabel& label, bool hidden) {
    // A label reached by Tab is marked as a selected item is; a hidden one has the greyed text
    // of a disabled label, while the label itself still takes clicks and keys.
    const bool focused = label.hasFocus();
    label.setAutoFillBackground(focused);
    label.setBackgroundRole(QPalette::Highlight);
    label.setForegroundRole(focused  ? QPalette::HighlightedText
                            : hidden ? QPalette::PlaceholderText
                                     : QPalette::WindowText);
}

bool SeriesPanelList::eventFilter(QObject* watched, QEvent* event) {
    const bool clicked = event->type() == QEvent::MouseButtonRelease &&
                         static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    // Space on a label reached by Tab does what a click does, once however long it is held.
    const bool pressed = event->type() == QEvent::KeyPress &&
                         static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space &&
                         static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier;
    if (clicked || pressed) {
        for (const Row& row : rows_) {
            if (row.label == watched && row.panel < panels_.size()) {
                if (!pressed || !static_cast<QKeyEvent*>(event)->isAutoRepeat())
                    emit label_clicked(panels_[row.panel].series);
                return true;
            }
        }
    }
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        for (const Row& row : rows_) {
            if (row.label == watched && row.panel < panels_.size())
                show_focus(*row.label, panels_[row.panel].hidden);
        }
    }
    // An entry or a label reached by the keyboard comes wholly into view.
    if (event->type() == QEvent::FocusIn) {
        for (const Row& row : rows_) {
            if ((row.entry == watched || row.label == watched) && row.panel != none) {
                scroll_to(row.panel);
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
    label->setCursor(Qt::PointingHandCursor);
    // Reached by Tab, and Space hides or shows its series; a click does not move the focus.
    label->setFocusPolicy(Qt::TabFocus);
    label->installEventFilter(this);
    layout->addWidget(label, 1);
    QLineEdit* entry = make_narrow_entry(QString(), frame);
    entry->setObjectName("scale");
    layout->addWidget(entry);
    entry->installEventFilter(this);
    const std::size_t k = rows_.size();
    connect(entry, &QLineEdit::textChanged, this, [this, k](const QString& text) {
        const std::size_t panel = rows_[k].panel;
        if (panel < panels_.size()) {
            panels_[panel].text = text;
        }
    });
    connect(entry, &QLineEdit::returnPressed, this, &SeriesPanelList::return_pressed);
    rows_.push_back({frame, label, entry, none});
}

}  // namespace vantrel
