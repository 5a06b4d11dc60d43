#pragma once

#include <QAccessible>
#include <QString>

namespace vantrel {

// The span of `text` at, before or after `offset` for a screen reader, as Qt's own text
// widgets find it: lines end after their newline; characters, words and sentences are the
// items of a text boundary finder. Offsets are in UTF-16 code units; -1 and -1 when there is
// no such span.
struct TextSpan {
    int start = -1;
    int end = -1;
};

enum class Around { before, at, after };

TextSpan text_span(const QString& text, int offset, QAccessible::TextBoundaryType boundary,
                   Around where);

}  // namespace vantrel
