/*
 * Finds the span a screen reader asks for around an offset. Offsets out of range, and requests
 * past either end of the text, are turned away first. Lines and paragraphs are then cut at
 * newlines by line_span, and no boundary means the whole text. Characters, words and sentences are
 * walked with a QTextBoundaryFinder, counting only boundaries that start or end an item, so that
 * the spaces between words are passed over.
 */
#include "view/text_boundaries.h"

#include <QTextBoundaryFinder>
#include <algorithm>

namespace vantrel {

namespace {

// For after, the offset first moves past the next newline; for before, it moves to the newline
// that ends the previous line. The line holding that offset is then taken. In "ab\ncd", before at
// 4 moves to 2 and gives {0, 3}, and after at 1 moves to 3 and gives {3, 5}.
TextSpan line_span(const QString& text, int offset, Around where) {
    const auto length = static_cast<int>(text.size());
    if (where == Around::after) {
        offset = static_cast<int>(text.indexOf(QChar::LineFeed, std::min(offset, length - 1)));
        if (offset < 0) return {};
        ++offset;
    } else if (where == Around::before) {
        offset = static_cast<int>(text.lastIndexOf(QChar::LineFeed, std::max(offset - 1, 0)));
        if (offset < 0) return {};
    }
    TextSpan span;
    span.start =
        offset > 0 ? static_cast<int>(text.lastIndexOf(QChar::LineFeed, offset - 1)) + 1 : 0;
    span.end = static_cast<int>(text.indexOf(QChar::LineFeed, std::min(offset, length - 1))) + 1;
    // No newline from the offset on gives -1 + 1 = 0, so the last line runs to the end of the
    // text.
    if (span.end <= 0 || span.end > length) span.end = length;
    return span;
}

// The spaces between words are not items, so a boundary that only separates them does not count.
bool at_item_edge(const QTextBoundaryFinder& finder) {
    return finder.boundaryReasons() &
           (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem);
}

}  // namespace

TextSpan text_span(const QString& text, int offset, QAccessible::TextBoundaryType boundary,
                   Around where) {
    const auto length = static_cast<int>(text.size());
    // An offset of -1 is read as the end of the text.
    if (offset == -1) offset = length;
    if (text.isEmpty() || offset < 0 || offset > length) return {};
    if (where == Around::before && offset == 0) return {};
    if (where == Around::after && offset == length) return {};
    // No character follows the last one, but a word or line may still end there.
    if (where == Around::at && offset == length && boundary == QAccessible::CharBoundary) {
        return {};
    }
    if (boundary == QAccessible::LineBoundary || boundary == QAccessible::ParagraphBoundary) {
        return line_span(text, offset, where);
    }
    if (boundary == QAccessible::NoBoundary) {
        return where == Around::at ? TextSpan{0, length} : TextSpan{};
    }
    // Any other boundary type falls to sentences.
    const QTextBoundaryFinder::BoundaryType type =
        boundary == QAccessible::CharBoundary   ? QTextBoundaryFinder::Grapheme
        : boundary == QAccessible::WordBoundary ? QTextBoundaryFinder::Word
                                                : QTextBoundaryFinder::Sentence;
    QTextBoundaryFinder finder(type, text);
    finder.setPosition(offset);
    TextSpan span;
    // After: the first item edge past the offset starts the span and the next one ends it, and
    // either walk stops at the end of the text.
    if (where == Around::after) {
        for (;;) {
            const qsizetype next = finder.toNextBoundary();
            if (at_item_edge(finder) || next < 0 || next >= length) break;
        }
        span.start = static_cast<int>(finder.position());
        for (;;) {
            const qsizetype next = finder.toNextBoundary();
            if (at_item_edge(finder) || next < 0 || next >= length) break;
        }
        span.end = static_cast<int>(finder.position());
        if (span.start < 0 || span.end < 0 || span.start == span.end) return {};
        return span;
    }
    // Backs up to the nearest item edge at or before the offset; in "ab cd" at 4 this stops at 3,
    // where "cd" starts.
    while (!at_item_edge(finder) && finder.toPreviousBoundary() > 0) {
    }
    // Before: that edge ends the span, and the item edge before it starts it.
    if (where == Around::before) {
        span.end = static_cast<int>(finder.position());
        while (finder.toPreviousBoundary() > 0 && !at_item_edge(finder)) {
        }
        span.start = static_cast<int>(finder.position());
        return span;
    }
    // At: the span runs from that edge to the next one, or to the end; in "ab cd" at 4 it is {3,
    // 5}.
    span.start = static_cast<int>(finder.position());
    while (finder.toNextBoundary() < length && !at_item_edge(finder)) {
    }
    span.end = static_cast<int>(finder.position());
    return span;
}

}  // namespace vantrel
