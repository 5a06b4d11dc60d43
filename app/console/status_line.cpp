#include "console/status_line.h"

namespace vantrel {

StatusLine::StatusLine(QWidget* parent) : StatusNotice(parent) {
    setTextFormat(Qt::PlainText);  // a path is shown as it is, whatever it holds
    hide();
}

void StatusLine::show_message(const QString& text) {
    show_notice(text);
}

void StatusLine::clear_message() {
    clear();
    hide();
}

}  // namespace vantrel
