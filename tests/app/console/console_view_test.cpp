#include <QFontMetricsF>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QTextLayout>
#include <memory>
#include <string>
#include <vector>

#include "support/console_view_fixture.h"
#include "support/on_screen.h"
#include "view/console_view.h"

using vantrel::ConsoleText;
using vantrel::ConsoleView;
using vantrel::testing::on_screen;

namespace {

constexpr int margin = 4;

// Rows a text layout gives `text` wrapped anywhere at the console's text width.
int layout_rows(const ConsoleView& view, const QString& text) {
    QTextLayout layout(text, view.font(), view.viewport());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(view.viewport()->width() - 2 * margin);
    }
    layout.endLayout();
    return layout.lineCount();
}

// A text layout of the whole of `text` as the console lays out a line, rows a line height apart.
std::unique_ptr<QTextLayout> whole_layout(const ConsoleView& view, const QString& text) {
    auto layout = std::make_unique<QTextLayout>(text, view.font(), view.viewport());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAnywhere);
    layout->setTextOption(option);
    layout->beginLayout();
    const QFontMetrics metrics(view.font(), view.viewport());
    for (int row = 0;; ++row) {
        QTextLine line = layout->createLine();
        if (!line.isValid()) break;
        line.setLineWidth(view.viewport()->width() - 2 * margin);
        // Each row's baseline the font's ascent below its top, as drawn text has it.
        line.setPosition(
            QPointF(0, row * metrics.lineSpacing() + metrics.ascent() - line.ascent()));
    }
    layout->endLayout();
    return layout;
}

// A line whose rows the console cannot count without laying it out: each tab reaches the next
// tab stop, so it takes several rows although its characters would fit in one.
std::string tabbed_line(int index) {
    std::string line = std::to_string(index);
    for (int k = 0; k < 12; ++k)
        line += "\xc2\xb0\t";
    return line;
}

// The screen row of line `line` in the view.
long long screen_row(const ConsoleView& view, std::size_t line) {
    return static_cast<long long>(view.content().first_row(line)) -
           view.verticalScrollBar()->value();
}

}  // namespace

class ConsoleViewTest : public vantrel::testing::ConsoleViewFixture {
    Q_OBJECT

  private slots:
    void init() { QVERIFY(show_view()); }
    void cleanup() { view_.reset(); }

    void holds_each_record_and_a_newline() {
        view_->append_records({"a: 1", "", "x: 1\ny: 2\n", "\xc3\xa9t\xc3\xa9 \xe2\x82\xac"});
        QCOMPARE(view_->text(), QString::fromUtf8("a: 1\n\nx: 1\ny: 2\n\n\xc3\xa9t\xc3\xa9 "
                                                  "\xe2\x82\xac\n"));
        QCOMPARE(view_->content().line_count(), std::size_t{7});  // and the open line
        QCOMPARE(view_->content().line(3), std::string_view("y: 2"));
    }

    // Lines drawn from glyphs are counted, not laid out: the count must be what is drawn.
    void wraps_anywhere_as_a_text_layout_would_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("rows");  // 0: as a text layout wraps it
        // Data comes before init(): a view of the same size tells the width in characters.
        ConsoleView view;
        view.resize(400, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const int columns = static_cast<int>((view.viewport()->width() - 2 * margin) /
                                             QFontMetricsF(view.font()).horizontalAdvance('0'));
        QTest::newRow("short") << QStringLiteral("y0: 0.5") << 0;
        QTest::newRow("exactly one row") << QString(columns, 'x') << 0;
        QTest::newRow("one more than a row") << QString(columns + 1, 'x') << 0;
        QTest::newRow("many rows") << QString(7 * columns - 1, 'x') << 0;
        // A layout lets spaces hang past the edge; a terminal wraps them like any character.
        QTest::newRow("spaces wrap too") << QString(2 * columns + 1, ' ') << 3;
        QTest::newRow("tab") << QString("a\tb").repeated(30) << 0;
        QTest::newRow("non-ASCII") << QString::fromUtf8("\xc3\xa9\xe2\x82\xac").repeated(40) << 0;
        QTest::newRow("Latin-1 filling a row")
            << QString::fromUtf8("\xc2\xb5\xc3\xa9").repeated(columns / 2) << 0;
        QTest::newRow("Latin-1 past a row")
            << QString::fromUtf8("\xc2\xb5\xc3\xa9").repeated(columns / 2 + 1) << 0;
        QTest::newRow("carriage return ending a full row")
            << QString(columns - 3, 'x') + QString::fromUtf8(
                                               "\xc2\xb0"
                                               "C\r")
            << 0;
        QTest::newRow("carriage return past a full row")
            << QString(columns - 2, 'x') + QString::fromUtf8(
                                               "\xc2\xb0"
                                               "C\r")
            << 0;
        // Drawn from glyphs as ASCII is, so wrapped as a terminal wraps, spaces and all.
        QTest::newRow("Latin-1 and spaces")
            << QString::fromUtf8("\xc2\xb0") + QString(2 * columns, ' ') << 3;
        QTest::newRow("empty") << QString() << 1;
    }
    void wraps_anywhere_as_a_text_layout_would() {
        QFETCH(QString, line);
        QFETCH(int, rows);
        view_->append_records({line.toStdString()});
        QCOMPARE(view_->content().rows(0),
                 static_cast<std::uint64_t>(rows > 0 ? rows : layout_rows(*view_, line)));
    }

    void a_narrower_view_wraps_again_and_stays_at_the_end() {
        view_->append_records(std::vector<std::string>(50, std::string(30, 'x')));
        view_->scroll_to_end();
        const std::uint64_t rows = view_->content().total_rows();
        view_->resize(200, 300);
        QTRY_VERIFY(view_->content().total_rows() > rows);
        QCOMPARE(view_->content().rows(0),
                 static_cast<std::uint64_t>(layout_rows(*view_, QString(30, 'x'))));
        QCOMPARE(view_->verticalScrollBar()->value(), view_->verticalScrollBar()->maximum());
    }

    void keys_scroll_it() {
        view_->append_records(std::vector<std::string>(100, "line"));
        view_->scroll_to_end();
        QScrollBar* bar = view_->verticalScrollBar();
        const int end = bar->value();
        QVERIFY(end > 0);
        QTest::keyClick(view_.get(), Qt::Key_PageUp);
        QCOMPARE(bar->value(), end - bar->pageStep());
        QTest::keyClick(view_.get(), Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(bar->value(), 0);
        QTest::keyClick(view_.get(), Qt::Key_Down);
        QCOMPARE(bar->value(), 1);
        QTest::keyClick(view_.get(), Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(bar->value(), end);
    }

    void mouse_drag_selects_the_characters_under_it_data() {
        QTest::addColumn<int>("from_row");
        QTest::addColumn<int>("from_column");
        QTest::addColumn<int>("to_row");
        QTest::addColumn<int>("to_column");
        QTest::addColumn<QString>("selected");
        QTest::newRow("one word") << 1 << 0 << 1 << 4 << QStringLiteral("beta");
        QTest::newRow("across lines") << 1 << 2 << 2 << 3 << QStringLiteral("ta\ngam");
        QTest::newRow("backwards") << 2 << 3 << 1 << 2 << QStringLiteral("ta\ngam");
        QTest::newRow("non-ASCII") << 3 << 1 << 3 << 3 << QString::fromUtf8("\xc3\xa9\xe2\x82\xac");
        QTest::newRow("Latin-1") << 4 << 3 << 4 << 10
                                 << QString::fromUtf8(
                                        "23.5 \xc2\xb0"
                                        "C");
        QTest::newRow("past the end") << 2 << 0 << 40 << 0
                                      << QString::fromUtf8(
                                             "gamma\nx\xc3\xa9\xe2\x82\xac\nt: 23.5 \xc2\xb0"
                                             "C\r\n");
    }
    void mouse_drag_selects_the_characters_under_it() {
        QFETCH(int, from_row);
        QFETCH(int, from_column);
        QFETCH(int, to_row);
        QFETCH(int, to_column);
        QFETCH(QString, selected);
        view_->append_records({"alpha", "beta", "gamma", "x\xc3\xa9\xe2\x82\xac",
                               "t: 23.5 \xc2\xb0"
                               "C\r"});
        const QFontMetricsF metrics(view_->font());
        const auto at = [&](int row, int column) {
            const QString line = view_->text().split('\n').value(row);
            return QPoint(margin + static_cast<int>(metrics.horizontalAdvance(line.left(column))),
                          margin + metrics.lineSpacing() * row + metrics.lineSpacing() / 2);
        };
        QWidget* viewport = view_->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, {}, at(from_row, from_column));
        QTest::mouseMove(viewport, at(to_row, to_column));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at(to_row, to_column));
        QCOMPARE(view_->selected_text(), selected);
    }

    // Printable ASCII and Latin-1 are drawn from the font's glyphs directly, not through a text
    // layout: they must look as the font's own text drawn by Qt, at every character, at each of
    // the places within a pixel that a glyph can start at, and at the screen's scale. A carriage
    // return at the end, as boards send, shows nothing. A line laid out looks the same.
    void glyphs_look_as_qt_draws_them_data() {
        QTest::addColumn<QString>("line");  // each fits in one row
        QTest::newRow("record") << QStringLiteral("y0: -0.587785");
        QTest::newRow("mixed") << QStringLiteral("Hi, y: -12.5e3 {}|");
        QTest::newRow("board record") << QString::fromUtf8(
            "temp: 23.5 \xc2\xb0"
            "C\r");
        const auto add_chunks = [](int from, int to) {
            for (int first = from; first < to; first += 16) {
                QString chunk;
                for (int c = first; c < first + 16 && c < to; ++c)
                    chunk += QChar(c);
                QTest::newRow(qPrintable(QStringLiteral("from 0x%1").arg(first, 0, 16))) << chunk;
                chunk.prepend(QLatin1Char('.'));  // every character at another place in a pixel
                QTest::newRow(qPrintable(QStringLiteral("from 0x%1, moved").arg(first, 0, 16)))
                    << chunk;
            }
        };
        add_chunks(0x20, 0x7F);
        add_chunks(0xA0, 0x100);
        // Laid out, yet on the same baseline.
        QTest::newRow("laid out") << QString::fromUtf8(
            "\u0434\u0430\u0442\u0447\u0438\u043a: 21.5 \u20ac");
    }
    void glyphs_look_as_qt_draws_them() {
        QFETCH(QString, line);
        view_->append_records({line.toStdString()});
        if (line.endsWith('\r')) line.chop(1);
        QWidget* viewport = view_->viewport();
        const QImage shown = viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QImage expected(shown.size(), QImage::Format_RGB32);
        expected.setDevicePixelRatio(shown.devicePixelRatio());
        expected.fill(view_->palette().base().color());
        {
            QPainter painter(&expected);
            painter.setFont(view_->font());
            painter.setPen(view_->palette().text().color());
            // The top margin stays blank, even where an accent on a capital would reach into it.
            painter.setClipRect(0, margin, viewport->width(), viewport->height() - margin);
            painter.drawText(QPointF(margin, margin + QFontMetrics(view_->font()).ascent()), line);
        }
        QCOMPARE(shown, expected);
    }

    void double_click_selects_a_word_and_a_third_click_the_line_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("line");
        QTest::newRow("a word") << 0 << 2 << QStringLiteral("alpha") << QStringLiteral("alpha");
        QTest::newRow("a number after a colon")
            << 1 << 5 << QStringLiteral("-2.5") << QStringLiteral("y1: -2.5\tend");
        QTest::newRow("a label with its colon")
            << 1 << 1 << QStringLiteral("y1:") << QStringLiteral("y1: -2.5\tend");
        QTest::newRow("non-ASCII") << 2 << 1 << QString::fromUtf8("\xc3\xa9t\xc3\xa9")
                                   << QString::fromUtf8("\xc3\xa9t\xc3\xa9");
    }
    void double_click_selects_a_word_and_a_third_click_the_line() {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, word);
        QFETCH(QString, line);
        view_->append_records({"alpha", "y1: -2.5\tend", "\xc3\xa9t\xc3\xa9"});
        const QFontMetricsF metrics(view_->font());
        const QString text = view_->text().split('\n').value(row);
        const QPoint at(
            margin + static_cast<int>(metrics.horizontalAdvance(text.left(column)) +
                                      metrics.horizontalAdvance(text.mid(column, 1)) / 2),
            margin + metrics.lineSpacing() * row + metrics.lineSpacing() / 2);
        QTest::mouseDClick(view_->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(view_->selected_text(), word);
        QTest::mousePress(view_->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(view_->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(view_->selected_text(), line);
    }

    // Appends repaint only the rows they change and scroll the rest: what is on screen must be
    // what a whole repaint shows, selection included.
    void screen_matches_a_whole_repaint_after_appends() {
        view_->append_records({"selected"});
        view_->select_all();
        for (int batch = 0; batch < 40; ++batch) {
            std::vector<std::string> records;
            for (int i = 0; i <= batch % 4; ++i) {
                records.push_back("y" + std::to_string(i) + ": " + std::to_string(batch * 0.37));
            }
            if (batch % 9 == 0) records.push_back(std::string(70, 'w'));
            if (batch % 7 == 0) records.push_back("\xc3\xa9t\xc3\xa9\tok");
            view_->append_records(records);
            view_->scroll_to_end();
            QCoreApplication::processEvents();
        }
        QWidget* viewport = view_->viewport();
        const QImage shown = on_screen(*viewport);
        viewport->repaint();
        const QImage whole = on_screen(*viewport);
        QCOMPARE(shown, whole);
        view_->verticalScrollBar()->setValue(0);  // the selection's start, painted anew
        QCoreApplication::processEvents();
        QVERIFY(on_screen(*viewport) != whole);
    }

    // A zoom lays out only the lines near the screen; the rest keep their estimates until they
    // come near it. What is shown is laid out in full, and the end stays in view.
    void a_zoom_lays_out_only_what_is_near_the_screen() {
        std::vector<std::string> lines;
        for (int i = 0; i < 3000; ++i)
            lines.push_back(tabbed_line(i));
        view_->append_records(lines);
        view_->scroll_to_end();
        view_->set_font_size(24);
        QScrollBar* bar = view_->verticalScrollBar();
        QCOMPARE(bar->value(), bar->maximum());
        const ConsoleText& content = view_->content();
        const std::size_t last = content.line_count() - 2;
        for (std::size_t i = last - 5; i <= last; ++i) {
            QCOMPARE(content.rows(i), static_cast<std::uint64_t>(
                                          layout_rows(*view_, QString::fromStdString(lines[i]))));
        }
        QVERIFY(content.rows(last) > 1);
        // Still the estimate, far from the screen.
        QVERIFY(content.rows(0) <
                static_cast<std::uint64_t>(layout_rows(*view_, QString::fromStdString(lines[0]))));
        QCOMPARE(screen_row(*view_, last + 1) + 1, static_cast<long long>(bar->pageStep()));
    }

    // Lines above the screen are laid out a page ahead, so that scrolling up through estimated
    // lines moves what is shown by exactly the step taken, and nothing jumps (the scroll bar's
    // value, a row number, moves as rows above are corrected).
    void scrolling_up_through_estimates_moves_by_the_step_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("line by line") << int(Qt::Key_Up);
        QTest::newRow("page by page") << int(Qt::Key_PageUp);
    }
    void scrolling_up_through_estimates_moves_by_the_step() {
        QFETCH(int, key);
        std::vector<std::string> lines;
        for (int i = 0; i < 150; ++i)
            lines.push_back(tabbed_line(i));
        view_->append_records(lines);
        view_->scroll_to_end();
        view_->set_font_size(22);
        QScrollBar* bar = view_->verticalScrollBar();
        const ConsoleText& content = view_->content();
        const long long step = key == Qt::Key_Up ? 1 : bar->pageStep();
        for (int k = 0; k < 1000 && bar->value() > 2 * bar->pageStep(); ++k) {
            // A line that starts on screen, below the top.
            const std::size_t line =
                content.line_at_row(static_cast<std::uint64_t>(bar->value()) + 1) + 1;
            const long long before = screen_row(*view_, line);
            QTest::keyClick(view_.get(), static_cast<Qt::Key>(key));
            QCOMPARE(screen_row(*view_, line), before + step);
        }
        QVERIFY(bar->value() <= 2 * bar->pageStep());  // the loop went all the way up
    }

    // A line too long to lay out at once is laid out in pieces, only those in view: it must
    // look and select as the line laid out whole.
    void a_long_line_looks_as_laid_out_whole_data() {
        QTest::addColumn<int>("top");  // -1: the end
        QTest::newRow("its end") << -1;
        QTest::newRow("across a piece's edge") << 120;
        QTest::newRow("its start") << 0;
    }
    void a_long_line_looks_as_laid_out_whole() {
        QFETCH(int, top);
        const QString line = QString::fromUtf8(
                                 "23.5\xc2\xb0"
                                 "C;")
                                 .repeated(1500);
        view_->append_records({line.toStdString()});
        QScrollBar* bar = view_->verticalScrollBar();
        bar->setValue(top < 0 ? bar->maximum() : top);
        QCoreApplication::processEvents();
        const auto whole = whole_layout(*view_, line);
        QCOMPARE(view_->content().rows(0), static_cast<std::uint64_t>(whole->lineCount()));

        QWidget* viewport = view_->viewport();
        const QImage shown = viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QImage expected(shown.size(), QImage::Format_RGB32);
        expected.setDevicePixelRatio(shown.devicePixelRatio());
        expected.fill(view_->palette().base().color());
        const int line_height = QFontMetrics(view_->font(), viewport).lineSpacing();
        {
            QPainter painter(&expected);
            painter.setClipRect(0, margin, viewport->width(), viewport->height() - margin);
            painter.setPen(view_->palette().text().color());
            whole->draw(&painter, QPointF(margin, margin - bar->value() * line_height));
        }
        QCOMPARE(shown, expected);

        // From the second screen row's start to the fourth one's sixth character.
        const QFontMetricsF metrics(view_->font());
        const auto row_start = [&](int screen) {
            return whole->lineAt(bar->value() + screen).textStart();
        };
        const int from = row_start(1);
        const int to = row_start(3) + 6;
        const auto at = [&](int screen, int offset) {
            const QString before = line.mid(row_start(screen), offset - row_start(screen));
            return QPoint(margin + static_cast<int>(metrics.horizontalAdvance(before)),
                          margin + line_height * screen + line_height / 2);
        };
        QTest::mousePress(viewport, Qt::LeftButton, {}, at(1, from));
        QTest::mouseMove(viewport, at(3, to));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at(3, to));
        QCOMPARE(view_->selected_text(), line.mid(from, to - from));
    }

    // A selection or a mark covers the rows of what it holds and no pixel of the rows around
    // them, however the line is drawn, whatever the font's and the screen's rounding.
    void highlights_stay_in_their_rows_data() {
        QTest::addColumn<QString>("line");  // between two lines of ASCII
        QTest::addColumn<int>("from");      // what is highlighted, in UTF-16 units
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("marked");  // else selected
        const QString ascii = QStringLiteral("ab yyyy cd");
        const QString latin1 = QString::fromUtf8("23.5 \u00b0C ok");
        const QString cyrillic = QString::fromUtf8("\u0434\u0430\u0442\u0447\u0438\u043a 1 ok");
        // Every piece of these is found once; they take three rows.
        const QString long_ascii =
            QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
        QString long_cyrillic;
        for (char16_t c = u'\u0410'; c < u'\u0450'; ++c)
            long_cyrillic += QChar(c);
        for (const bool marked : {false, true}) {
            const char* kind = marked ? "marked" : "selected";
            QTest::addRow("ascii, %s", kind) << ascii << 3 << 7 << marked;
            QTest::addRow("latin-1, %s", kind) << latin1 << 5 << 7 << marked;
            QTest::addRow("laid out, %s", kind) << cyrillic << 0 << 6 << marked;
            QTest::addRow("ascii across rows, %s", kind) << long_ascii << 10 << 30 << marked;
            QTest::addRow("laid out across rows, %s", kind) << long_cyrillic << 10 << 30 << marked;
        }
    }
    void highlights_stay_in_their_rows() {
        QFETCH(QString, line);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(bool, marked);
        view_->append_records({"above", line.toStdString(), "below"});
        const std::size_t start = view_->content().line_start(1);
        const QString highlighted = line.mid(from, to - from);
        if (marked) {
            view_->mark_matches(vantrel::TextSearch(highlighted.toStdString(), true));
        } else {
            const std::size_t begin = start + line.left(from).toUtf8().size();
            view_->set_selection(begin, begin + highlighted.toUtf8().size());
        }
        // The rows Qt's own layout of the line gives what is highlighted.
        const auto whole = whole_layout(*view_, line);
        const int first_row = whole->lineForTextPosition(from).lineNumber();
        const int last_row = whole->lineForTextPosition(to - 1).lineNumber();
        QVERIFY(whole->lineCount() > last_row);
        const int line_height = QFontMetrics(view_->font(), view_->viewport()).lineSpacing();
        const double top = margin + (static_cast<double>(view_->content().first_row(1)) -
                                     view_->verticalScrollBar()->value() + first_row) *
                                        line_height;
        const double bottom = top + (last_row - first_row + 1) * line_height;

        const QImage picture = view_->viewport()->grab().toImage();
        const double ratio = picture.devicePixelRatio();
        const QColor colour = marked ? view_->mark_colour() : view_->palette().highlight().color();
        int inside = 0;
        int outside = 0;
        for (int y = 0; y < picture.height(); ++y) {
            // A pixel row that the band touches at all may take its colour.
            const bool in_band = y + 1 > top * ratio && y < bottom * ratio;
            for (int x = 0; x < picture.width(); ++x) {
                if (picture.pixelColor(x, y) != colour) continue;
                ++(in_band ? inside : outside);
            }
        }
        QVERIFY(inside > 0);
        QCOMPARE(outside, 0);
    }

    // A repaint can cover the blank top margin alone (an exposed strip, a scroll by a row): it
    // reaches no row, leaves the margin blank and the text as it was.
    void a_repaint_of_the_top_margin_alone_keeps_the_text_data() {
        QTest::addColumn<QString>("line");
        QTest::newRow("ascii") << QStringLiteral("y0: -0.587785");
        QTest::newRow("wrapped ascii") << QString(200, QLatin1Char('w'));
        QTest::newRow("non-ascii") << QString::fromUtf8("t: 21.5 \u00b0C");
        QTest::newRow("laid out") << QString::fromUtf8(
            "\u0434\u0430\u0442\u0447\u0438\u043a: 21.5 \u20ac");
    }

    // A place deep in a long wrapped line, as a found match is, is scrolled into view: its row,
    // not the line's first.
    void ensure_visible_shows_the_row_of_the_offset_data() {
        QTest::addColumn<QString>("filler");  // a character repeated to fill the long line
        QTest::addColumn<int>("count");
        QTest::newRow("ascii") << QStringLiteral("x") << 20'000;
        // Drawn from glyphs up to 4 KiB.
        QTest::newRow("latin-1") << QString::fromUtf8("\u00b5") << 2'000;
        // Laid out in pieces of 128 rows.
        QTest::newRow("laid out") << QString::fromUtf8("\u0436") << 20'000;
    }
    void ensure_visible_shows_the_row_of_the_offset() {
        QFETCH(QString, filler);
        QFETCH(int, count);
        const std::string long_line = filler.repeated(count).toStdString() + "MARK";
        view_->append_records({"first"});
        view_->append_records({long_line});
        view_->append_records(std::vector<std::string>(50, "after"));
        view_->verticalScrollBar()->setValue(0);
        const std::size_t mark = view_->content().line_start(1) + long_line.size() - 4;
        view_->ensure_visible(mark);
        QCoreApplication::processEvents();
        // Some row in view runs from before the mark to after it.
        const QFontMetrics metrics(view_->font());
        bool shown = false;
        for (int y = margin + metrics.lineSpacing() / 2; y < view_->viewport()->height();
             y += metrics.lineSpacing()) {
            const std::size_t begin = view_->offset_at_point(QPoint(margin, y));
            const std::size_t end =
                view_->offset_at_point(QPoint(view_->viewport()->width() - 1, y));
            shown = shown || (begin <= mark && mark < end);
        }
        QVERIFY2(shown, qPrintable(QString("top row %1").arg(view_->verticalScrollBar()->value())));
    }
    void a_repaint_of_the_top_margin_alone_keeps_the_text() {
        QFETCH(QString, line);
        view_->append_records({line.toStdString(), "next"});
        QWidget* viewport = view_->viewport();
        viewport->repaint();
        const QImage before = on_screen(*viewport);
        for (const int height : {1, margin - 1, margin}) {
            viewport->repaint(0, 0, viewport->width(), height);
            QCOMPARE(on_screen(*viewport), before);
        }
        const qreal ratio = before.devicePixelRatio();
        const QColor base = view_->palette().base().color();
        for (int y = 0; y < static_cast<int>(margin * ratio); ++y) {
            for (int x = 0; x < before.width(); ++x) {
                QCOMPARE(before.pixelColor(x, y), base);
            }
        }
    }
};

QTEST_MAIN(ConsoleViewTest)
#include "console_view_test.moc"
