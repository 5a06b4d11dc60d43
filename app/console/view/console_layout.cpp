#include "view/console_layout.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QString>
#include <QTextOption>
#include <algorithm>
#include <climits>
#include <cmath>

#include "text/row_estimate.h"
#include "utf8/utf8.h"

namespace vantrel {

namespace {
// Rows of a piece of a line laid out by a text layout, as estimated: a piece laid out costs
// a millisecond or so.
constexpr std::uint64_t rows_per_piece = 128;
// Longer lines of Latin-1 cells go through a text layout, so that finding a row's cells never
// walks far.
constexpr std::size_t longest_counted_line = 4096;

}  // namespace

ConsoleLayout::ConsoleLayout(ConsoleText& text) : text_(text) {
    cell_glyphs_.fill(no_glyph);
}

ConsoleLayout::~ConsoleLayout() = default;

bool ConsoleLayout::set_font(const QFont& font, int text_width, QPaintDevice* device) {
    font_ = font;
    device_ = device;
    // The font's own glyphs for printable ASCII: fixed pitch when every one is there and all
    // advance alike. Then those of Latin-1's letters and signs that advance as they do; the
    // soft hyphen is left to the text layout, which hides it.
    const QRawFont raw_font = QRawFont::fromFont(font);
    constexpr char32_t ascii_end = 0x7F;
    constexpr char32_t latin1_start = 0xA0;
    QString characters;
    for (char32_t c = 0x20; c < ascii_end; ++c)
        characters += QChar(c);
    for (char32_t c = latin1_start; c < 0x100; ++c)
        characters += QChar(c);
    const QList<quint32> glyphs = raw_font.glyphIndexesForString(characters);
    const QList<QPointF> advances = raw_font.advancesForGlyphIndexes(glyphs);
    bool fixed_pitch = raw_font.isValid() && glyphs.size() == characters.size() &&
                       advances.size() == glyphs.size() && advances.front().x() > 0;
    constexpr qsizetype ascii_count = ascii_end - 0x20;
    for (qsizetype k = 0; fixed_pitch && k < ascii_count; ++k) {
        fixed_pitch = (glyphs[k] != 0 || k == 0) && advances[k] == advances.front();
    }
    const qreal advance = fixed_pitch ? advances.front().x() : 0;
    std::array<quint32, 0x100> cell_glyphs{};
    cell_glyphs.fill(no_glyph);
    for (qsizetype k = 0; fixed_pitch && k < glyphs.size(); ++k) {
        const char32_t c = k < ascii_count ? 0x20 + k : latin1_start + (k - ascii_count);
        if (k < ascii_count || (glyphs[k] != 0 && advances[k] == advances.front() && c != 0xAD))
            cell_glyphs[c] = glyphs[k];
    }
    const QFontMetrics metrics(font, device);
    const int line_height = std::max(1, metrics.lineSpacing());
    text_width = std::max(1, text_width);
    const int columns =
        fixed_pitch ? std::max(1, static_cast<int>(std::floor(text_width / advance))) : 1;
    const auto estimated_columns =
        fixed_pitch ? static_cast<std::uint64_t>(columns)
                    : static_cast<std::uint64_t>(std::max(
                          1.0, std::floor(text_width / QFontMetricsF(font).averageCharWidth())));
    const bool ascent_changed = metrics.ascent() != ascent_;
    ascent_ = metrics.ascent();
    raw_font_ = raw_font;
    advance_ = advance;
    const bool cells_changed = cell_glyphs != cell_glyphs_;
    cell_glyphs_ = cell_glyphs;
    if (line_height == line_height_ && text_width == text_width_ && columns == columns_ &&
        fixed_pitch == fixed_pitch_ && estimated_columns == estimated_columns_ && !cells_changed &&
        !ascent_changed) {
        return false;
    }
    line_height_ = line_height;
    text_width_ = text_width;
    columns_ = columns;
    fixed_pitch_ = fixed_pitch;
    estimated_columns_ = estimated_columns;
    layouts_.clear();
    pieces_.clear();
    text_.relayout([this](std::string_view line) { return rows_of(line); });
    return true;
}

std::size_t ConsoleLayout::byte_of_cell(std::string_view line, std::size_t cell, Cells cells) {
    return cells == Cells::bytes ? std::min(cell, line.size()) : byte_of_code_point(line, cell);
}

std::size_t ConsoleLayout::cell_of_byte(std::string_view line, std::size_t offset, Cells cells) {
    return cells == Cells::bytes ? offset : code_points_before(line, offset);
}

ConsoleLayout::Cells ConsoleLayout::cells(std::string_view line) const {
    if (!fixed_pitch_) return Cells::laid_out;
    std::string_view body = line;
    if (!body.empty() && body.back() == '\r') body.remove_suffix(1);
    Cells cells = Cells::bytes;
    for (std::size_t at = 0; at < body.size(); ++at) {
        const auto byte = static_cast<unsigned char>(body[at]);
        if (byte >= 0x20 && byte < 0x7F) continue;
        // U+0080 to U+00FF take two bytes, 0xC2 or 0xC3 and one more.
        if (byte != 0xC2 && byte != 0xC3) return Cells::laid_out;
        if (at + 1 == body.size() || line.size() > longest_counted_line) return Cells::laid_out;
        if (!utf8::is_continuation(body[at + 1])) return Cells::laid_out;
        const auto next = static_cast<unsigned char>(body[at + 1]);
        if (cell_glyphs_[((byte & 0x1Fu) << 6) | (next & 0x3Fu)] == no_glyph)
            return Cells::laid_out;
        cells = Cells::code_points;
        ++at;
    }
    return cells;
}

std::uint64_t ConsoleLayout::rows_of(std::string_view line) const {
    // Exact for lines drawn from glyphs, whose characters each take a column; corrected for the
    // rest when they come near the screen. A carriage return at the end takes no column, in a
    // terminal as in a text layout.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return estimated_rows(line, estimated_columns_);
}

std::unique_ptr<QTextLayout> ConsoleLayout::make_layout(std::string_view line) const {
    auto layout = std::make_unique<QTextLayout>(
        QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())), font_, device_);
    QTextOption option;
    // Wrapping at word boundaries costs time quadratic in the length of a line without spaces,
    // which a device can send; wrapping anywhere, as terminals do, stays linear.
    option.setWrapMode(QTextOption::WrapAnywhere);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    for (int row = 0;; ++row) {
        QTextLine text_line = layout->createLine();
        if (!text_line.isValid()) break;
        text_line.setLineWidth(text_width_);
        // The baseline where a line drawn from glyphs has it, the font's ascent in whole pixels
        // below the row's top, not the layout's unrounded ascent: else at some scales the
        // two kinds of line stand a device pixel apart.
        text_line.setPosition(
            QPointF(0, static_cast<double>(row) * line_height_ + ascent_ - text_line.ascent()));
    }
    layout->endLayout();
    return layout;
}

void ConsoleLayout::for_each_piece(std::size_t line, std::uint64_t from, std::uint64_t to,
                                   const std::function<void(const Piece&)>& visit) {
    const std::string_view text = text_.line(line);
    std::uint64_t first = text_.first_row(line);
    const std::uint64_t code_points = estimated_columns_ * rows_per_piece;
    if (text.size() <= code_points) {
        visit({0, 0, text.size(), first, text_.rows(line)});
        return;
    }
    auto found = pieces_.find(line);
    if (found == pieces_.end()) {
        // Every piece but the last holds whole estimated rows, so the pieces' estimates add up
        // to the line's.
        Pieces pieces;
        pieces.starts = piece_starts(text, static_cast<std::size_t>(code_points));
        pieces.rows.assign(pieces.starts.size(), rows_per_piece);
        pieces.rows.back() = estimated_rows(text.substr(pieces.starts.back()), estimated_columns_);
        found = pieces_.emplace(line, std::move(pieces)).first;
    }
    const Pieces& pieces = found->second;
    for (std::size_t k = 0; k < pieces.starts.size() && first <= to; ++k) {
        const std::size_t end = k + 1 < pieces.starts.size() ? pieces.starts[k + 1] : text.size();
        if (first + pieces.rows[k] > from) visit({k, pieces.starts[k], end, first, pieces.rows[k]});
        first += pieces.rows[k];  // as the visit may have corrected it
    }
}

QTextLayout& ConsoleLayout::layout_of(std::size_t line, const Piece& piece) {
    auto& layout = layouts_[{line, piece.index}];
    if (!layout)
        layout = make_layout(text_.line(line).substr(piece.begin, piece.end - piece.begin));
    return *layout;
}

void ConsoleLayout::forget(std::size_t line) {
    std::erase_if(layouts_, [&](const auto& entry) { return entry.first.first == line; });
    pieces_.erase(line);
}

ConsoleLayout::Settled ConsoleLayout::settle(
    std::uint64_t top, std::uint64_t page, bool at_end,
    const std::function<std::uint64_t(std::uint64_t top, bool at_end)>& on_top) {
    Settled settled;
    std::uint64_t from = 0;
    std::uint64_t to = 0;
    // Each round lays out what it finds not laid out yet, so the rounds end.
    for (bool corrected = true; corrected;) {
        corrected = false;
        from = top - std::min(top, page);
        to = top + 2 * page;
        for (std::size_t i = text_.line_at_row(from);
             i < text_.line_count() && text_.first_row(i) <= to; ++i) {
            const std::string_view line = text_.line(i);
            if (line.empty() || cells(line) != Cells::laid_out) continue;
            for_each_piece(i, from, to, [&](const Piece& piece) {
                const auto laid_out =
                    static_cast<std::uint64_t>(std::max(layout_of(i, piece).lineCount(), 1));
                if (laid_out == piece.rows) return;
                top = top_after_correction(top, piece.first_row, piece.rows, laid_out);
                settled.moved = std::min(settled.moved, piece.first_row);
                if (const auto found = pieces_.find(i); found != pieces_.end())
                    found->second.rows[piece.index] = laid_out;
                text_.set_rows(i, text_.rows(i) - piece.rows + laid_out);
                corrected = true;
            });
        }
        if (corrected) top = on_top(top, at_end);
    }
    // Lines gone far from the screen give their layouts back.
    const std::size_t first_kept = text_.line_at_row(from);
    const std::size_t last_kept = text_.line_at_row(to);
    std::erase_if(layouts_, [&](const auto& entry) {
        return entry.first.first < first_kept || entry.first.first > last_kept;
    });
    settled.top = top;
    return settled;
}

std::size_t ConsoleLayout::offset_at(long long row, double x) {
    if (row < 0) return 0;
    if (static_cast<std::uint64_t>(row) >= text_.total_rows()) return text_.text().size();
    const auto at_row = static_cast<std::uint64_t>(row);
    const std::size_t line = text_.line_at_row(at_row);
    const std::string_view text = text_.line(line);
    if (const Cells kind = cells(text); kind != Cells::laid_out) {
        const auto row_start = static_cast<std::size_t>((at_row - text_.first_row(line)) *
                                                        static_cast<std::uint64_t>(columns_));
        const double column = std::round(x / advance_);
        const auto within = static_cast<std::size_t>(std::clamp(column, 0.0, 1.0 * columns_));
        return text_.line_start(line) + byte_of_cell(text, row_start + within, kind);
    }
    std::size_t offset = text_.line_start(line) + text.size();
    for_each_piece(line, at_row, at_row, [&](const Piece& piece) {
        const QTextLayout& layout = layout_of(line, piece);
        const int sub_row = static_cast<int>(std::min<std::uint64_t>(
            at_row - piece.first_row,
            static_cast<std::uint64_t>(std::max(layout.lineCount() - 1, 0))));
        const QTextLine text_line = layout.lineAt(sub_row);
        const int units = text_line.isValid() ? text_line.xToCursor(x) : 0;
        offset = text_.line_start(line) + piece.begin +
                 utf8::offset_of_utf16(text.substr(piece.begin, piece.end - piece.begin),
                                       static_cast<std::size_t>(std::max(units, 0)));
    });
    return offset;
}

std::uint64_t ConsoleLayout::row_of_offset(std::size_t offset) {
    const std::size_t line = text_.line_of_offset(offset);
    const std::string_view text = text_.line(line);
    const std::size_t within = std::min(offset - text_.line_start(line), text.size());
    const std::uint64_t first = text_.first_row(line);
    if (const Cells kind = cells(text); kind != Cells::laid_out) {
        const std::uint64_t row =
            cell_of_byte(text, within, kind) / static_cast<std::uint64_t>(columns_);
        return first + std::min(row, text_.rows(line) - 1);
    }
    // Only the piece that holds the offset is laid out.
    std::uint64_t row = first;
    for_each_piece(line, first, no_row - 1, [&](const Piece& piece) {
        if (within < piece.begin || (within >= piece.end && piece.end < text.size())) return;
        const std::string_view part = text.substr(piece.begin, piece.end - piece.begin);
        const QTextLine text_line =
            layout_of(line, piece)
                .lineForTextPosition(
                    static_cast<int>(utf8::utf16_length(part.substr(0, within - piece.begin))));
        row = piece.first_row + static_cast<std::uint64_t>(std::max(text_line.lineNumber(), 0));
    });
    return row;
}

QRectF ConsoleLayout::character_rect(std::size_t offset) const {
    const std::size_t line = text_.line_of_offset(offset);
    const std::string_view text = text_.line(line);
    const double top = static_cast<double>(text_.first_row(line)) * line_height_;
    const Cells kind = cells(text);
    if (kind == Cells::laid_out) return QRectF(0, top, text_width_, line_height_);
    const auto columns = static_cast<std::size_t>(columns_);
    const std::size_t within = cell_of_byte(text, offset - text_.line_start(line), kind);
    return QRectF(static_cast<double>(within % columns) * advance_,
                  top + static_cast<double>(within / columns) * line_height_, std::ceil(advance_),
                  line_height_);
}

}  // namespace vantrel
