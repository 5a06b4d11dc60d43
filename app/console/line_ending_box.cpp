/*
 * Shows the line endings as items whose data is the enum's int value, and once keep_in has named a
 * file, writes each later change of choice to it. A read or write failure is printed in one line
 * on standard output; after a write failure the file is no longer written.
 */
#include "console/line_ending_box.h"

#include <iostream>

#include "diagnostics/print_line.h"
#include "history/state_file.h"
#include "sending/line_ending_file.h"

namespace vantrel {
namespace {

QString label_of(LineEnding ending) {
    switch (ending) {
        case LineEnding::none:
            break;
        case LineEnding::lf:
            return QStringLiteral("LF");
        case LineEnding::cr:
            return QStringLiteral("CR");
        case LineEnding::crlf:
            return QStringLiteral("CR+LF");
    }
    // Reached for none and for any value the switch does not list.
    return QStringLiteral("None");
}

}  // namespace

LineEndingBox::LineEndingBox(QWidget* parent) : QComboBox(parent) {
    for (const LineEnding ending : line_endings)
        addItem(label_of(ending), static_cast<int>(ending));
    connect(this, &QComboBox::currentIndexChanged, this, [this] { keep(chosen()); });
}

LineEnding LineEndingBox::chosen() const {
    return static_cast<LineEnding>(currentData().toInt());
}

void LineEndingBox::choose(LineEnding ending) {
    setCurrentIndex(findData(static_cast<int>(ending)));
}

void LineEndingBox::keep_in(const std::string& path) {
    try {
        const LineEnding kept = read_line_ending(path);
        // Cleared first so that the index change made by choose does not write back the value just
        // read; the path is set only after.
        file_.reset();  // choosing what the file holds writes nothing
        choose(kept);
        file_ = path;
    } catch (const HistoryFileError& error) {
        print_line(std::cout, error.what());
    }
}

void LineEndingBox::keep(LineEnding ending) {
    if (!file_) return;
    try {
        write_line_ending(*file_, ending);
    } catch (const HistoryFileError& error) {
        print_line(std::cout, error.what());
        // From here on, choices live only in the box.
        file_.reset();
    }
}

}  // namespace vantrel
