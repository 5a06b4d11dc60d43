#include "text_boundaries.h"

#include <QTextBoundaryFinder>
#include <algorithm>

namespace vantrel {

namespace {

TextPiece line_piece(const QString& text, int offset, Around where) {
    const auto length = static_cast<int>(text.size());
    if (where == Around::after) {
        offset = static_cast<int>(text.indexOf(QChar::LineFeed, std::min(offset, length - 1)));
        if (offset < 0) return {};
        ++offset;
    } else if (where == Around::before) {
        offset = static_cast<int>(text.lastIndexOf(QChar::LineFeed, std::max(offset - 1, 0)));
        if (offset < 0) return {};
    }
    TextPiece piece;
    piece.start =
        offset > 0 ? static_cast<int>(text.lastIndexOf(QChar::LineFeed, offset - 1)) + 1 : 0;
    piece.end = static_cast<int>(text.indexOf(QChar::LineFeed, std::min(offset, length - 1))) + 1;
    if (piece.end <= 0 || piece.end > length) piece.end = length;
    return piece;
}

bool at_item_edge(const QTextBoundaryFinder& finder) {
    return finder.boundaryReasons() &
           (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem);
}

}  // namespace

TextPiece text_piece(const QString& text, int offset, QAccessible::TextBoundaryType boundary,
                     Around where) {
    const auto length = static_cast<int>(text.size());
    if (offset == -1) offset = length;
    if (text.isEmpty() || offset < 0 || offset > length) return {};
    if (where == Around::before && offset == 0) return {};
    if (where == Around::after && offset == length) return {};
    if (where == Around::at && offset == length && boundary == QAccessible::CharBoundary) {
        return {};
    }
    if (boundary == QAccessible::LineBoundary || boundary == QAccessible::ParagraphBoundary) {
        return line_piece(text, offset, where);
    }
    if (boundary == QAccessible::NoBoundary) {
        return where == Around::at ? TextPiece{0, length} : TextPiece{};
    }
    const QTextBoundaryFinder::BoundaryType type =
        boundary == QAccessible::CharBoundary   ? QTextBoundaryFinder::Grapheme
        : boundary == QAccessible::WordBoundary ? QTextBoundaryFinder::Word
                                                : QTextBoundaryFinder::Sentence;
    QTextBoundaryFinder finder(type, text);
    finder.setPosition(offset);
    TextPiece piece;
    if (where == Around::after) {
        for (;;) {
            const qsizetype next = finder.toNextBoundary();
            if (at_item_edge(finder) || next < 0 || next >= length) break;
        }
        piece.start = static_cast<int>(finder.position());
        for (;;) {
            const qsizetype next = finder.toNextBoundary();
            if (at_item_edge(finder) || next < 0 || next >= length) break;
        }
        piece.end = static_cast<int>(finder.position());
        if (piece.start < 0 || piece.end < 0 || piece.start == piece.end) return {};
        return piece;
    }
    while (!at_item_edge(finder) && finder.toPreviousBoundary() > 0) {
    }
    if (where == Around::before) {
        piece.end = static_cast<int>(finder.position());
        while (finder.toPreviousBoundary() > 0 && !at_item_edge(finder)) {
        }
        piece.start = static_cast<int>(finder.position());
        return piece;
    }
    piece.start = static_cast<int>(finder.position());
    while (finder.toNextBoundary() < length && !at_item_edge(finder)) {
    }
    piece.end = static_cast<int>(finder.position());
    return piece;
}

}  // namespace vantrel
