#include "widget/narrow_entry.h"

#include <QFontMetrics>
#include <QStyle>

namespace vantrel {
namespace {

constexpr int entry_chars = 5;
// Room for the entry's frame and its inner margins around the characters.
constexpr int entry_padding = 8;

}  // namespace

QLineEdit* make_narrow_entry(const QString& text, QWidget* parent) {
    auto* entry = new QLineEdit(text, parent);
    const int text_width = entry->fontMetrics().horizontalAdvance(QString(entry_chars, '0'));
    entry->setFixedWidth(
        text_width + 2 * entry->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + entry_padding);
    return entry;
}

}  // namespace vantrel
