#include "widget/format_choice.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>
#include <cstddef>

namespace vantrel {

FormatChoice::FormatChoice(QWidget* parent) : QWidget(parent), box_(new QComboBox(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel("Format:", this);
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);
    for (const PlotFormat format : plot_formats) {
        const std::string_view title = plot_format_title(format);
        box_->addItem(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
    }
    // The side panel keeps its width: the box shows as much of a title as fits.
    box_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box_->setMinimumContentsLength(4);
    // Reached by Tab as by a click, but not by the wheel, which would change the format while
    // scrolling past the side panel.
    box_->setFocusPolicy(Qt::StrongFocus);
    box_->setObjectName("format");
    box_->setAccessibleName("Format");
    label->setBuddy(box_);
    layout->addWidget(box_);
    connect(box_, &QComboBox::currentIndexChanged, this,
            [this](int index) { emit chosen(plot_formats[static_cast<std::size_t>(index)]); });
}

PlotFormat FormatChoice::format() const {
    return plot_formats[static_cast<std::size_t>(box_->currentIndex())];
}

void FormatChoice::set_format(PlotFormat format) {
    for (std::size_t i = 0; i < plot_formats.size(); ++i) {
        if (plot_formats[i] == format) {
            box_->setCurrentIndex(static_cast<int>(i));
        }
    }
}

}  // namespace vantrel
