/*
 * Checks the console's layout against QTextLayout. One data line is placed between two short lines
 * and laid out by ConsoleLayout at a fixed width. The test then compares several results with a
 * WrapAnywhere QTextLayout of the same text, font and device: the line's row count, the row of
 * each character, and the offset found at each character's x. For lines whose cells come from
 * glyphs, it also compares each cell's rectangle. Offsets are byte offsets into the UTF-8 text
 * while Qt counts UTF-16 positions, so the test walks both side by side.
 */
#include <QFont>
#include <QImage>
#include <QTest>
#include <QTextLayout>
#include <memory>
#include <string>
#include <vector>

#include "text/console_text.h"
#include "view/console_layout.h"

using vantrel::ConsoleLayout;
using vantrel::ConsoleText;

Q_DECLARE_METATYPE(std::string)

namespace {

// One wrap width for both layouts, so any difference in rows comes from how each measures, not
// from where it stops.
constexpr int text_width = 250;

// Qt's own layout of `line` wrapped anywhere at `width`: the oracle for rows and places.
std::unique_ptr<QTextLayout> qt_layout(const std::string& line, const QFont& font,
                                       QPaintDevice* device) {
    auto layout = std::make_unique<QTextLayout>(QString::fromStdString(line), font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAnywhere);
    layout->setTextOption(option);
    layout->beginLayout();
    // Each created row gets the full width; createLine turns invalid once the text runs out, which
    // ends the loop.
    for (QTextLine row = layout->createLine(); row.isValid(); row = layout->createLine())
        row.setLineWidth(text_width);
    layout->endLayout();
    return layout;
}

}  // namespace

// The layout alone, on an image instead of a window: a font, a width and a device are all it
// needs.
class ConsoleLayoutTest : public QObject {
    Q_OBJECT

  private slots:
    void wraps_and_hits_as_a_text_layout_does_data() {
        // from_glyphs is whether the middle line's cells are expected to be something other than
        // Cells::laid_out; only for those rows are character rectangles compared with Qt's.
        QTest::addColumn<std::string>("line");
        QTest::addColumn<bool>("from_glyphs");
        QTest::newRow("ASCII") << std::string(130, 'x') << true;
        QTest::newRow("a board's line") << std::string(
                                               "y0: 0.5 \xc2\xb0"
                                               "C\r")
                                        << true;
        QTest::newRow("Latin-1 over rows") << "\xc3\xa9t\xc3\xa9 " + std::string(60, '0') << true;
        QTest::newRow("Cyrillic") << std::string(40, 'a') + "\xd0\x96\xd0\xb0\xd1\x80 " << false;
        // Cyrillic and tabs are expected to be laid out rather than taken from glyphs.
        QTest::newRow("tabs") << std::string("a\tb\tc\td\te\tf\tg\th\ti\tj\tk") << false;
    }
    void wraps_and_hits_as_a_text_layout_does() {
        QFETCH(std::string, line);
        QFETCH(bool, from_glyphs);
        // An image is enough as a paint device for font metrics, so no window is made.
        QImage device(400, 300, QImage::Format_RGB32);
        QFont font(QStringLiteral("Courier"), 12);
        font.setStyleHint(QFont::TypeWriter);
        ConsoleText text;
        ConsoleLayout layout(text);
        layout.set_font(font, text_width, &device);
        text.append("before\n" + line + "\nafter",
                    [&](std::string_view l) { return layout.rows_of(l); });
        layout.settle(0, 50, false, [](std::uint64_t top, bool) { return top; });
        QCOMPARE(layout.cells(text.line(1)) != ConsoleLayout::Cells::laid_out, from_glyphs);

        // A carriage return at a line's end takes no cell in the console, nor a row in Qt's.
        std::string body = line;
        if (body.back() == '\r') body.pop_back();
        const auto expected = qt_layout(body, font, &device);
        QCOMPARE(text.rows(1), static_cast<std::uint64_t>(expected->lineCount()));
        QCOMPARE(text.first_row(2), 1 + text.rows(1));

        // Each character's start is found again at its place, in the row Qt puts it in.
        const std::size_t start = text.line_start(1);
        const QString characters = QString::fromStdString(body);
        // offset counts UTF-8 bytes from the start of the whole text, while k counts Qt's UTF-16
        // positions within the line.
        std::size_t offset = start;
        for (qsizetype k = 0; k < characters.size(); ++k) {
            const QTextLine row = expected->lineForTextPosition(static_cast<int>(k));
            QCOMPARE(layout.row_of_offset(offset),
                     1 + static_cast<std::uint64_t>(row.lineNumber()));
            const double x = row.cursorToX(static_cast<int>(k));
            // A quarter of a pixel past the character's left edge still has to land on that
            // character's offset.
            QCOMPARE(layout.offset_at(1 + row.lineNumber(), x + 0.25), offset);
            if (from_glyphs) {
                const QRectF cell = layout.character_rect(offset);
                QCOMPARE(cell.x(), x);
                QCOMPARE(cell.y(), (1.0 + row.lineNumber()) * layout.line_height());
            }
            // Steps by the character's UTF-8 size: an é moves the offset by 2 while k moves by 1.
            offset += QString(characters[k]).toUtf8().size();
        }
        // A row above the first clamps to offset 0, and a row past the last clamps to the end of
        // the text.
        QCOMPARE(layout.offset_at(-1, 0), std::size_t{0});
        QCOMPARE(layout.offset_at(static_cast<long long>(text.total_rows()), 0),
                 text.text().size());
    }
};

QTEST_MAIN(ConsoleLayoutTest)
#include "console_layout_test.moc"
