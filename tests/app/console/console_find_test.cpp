/*
 * Drives the main window's find bar with keys, clicks, typing and the match-case box, and checks
 * what the console selects, marks and scrolls to. init builds a fresh window for each test, and
 * cleanup destroys it. Helpers look widgets up by object name, type text as raw key events, and
 * wait on bar()->searching() because searches finish later than the keystroke. Results are read
 * from the console's selection offsets, the line starts of its content, and pixels grabbed from
 * its viewport, compared with the highlight and mark colours. Other tests cover accessible names,
 * the bar's layout, key-by-key sending to a pseudo-terminal, and records arriving mid-search.
 */
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "console/find_bar.h"
#include "console/main_window.h"
#include "main_window_fixture.h"
#include "pseudo_terminal/pseudo_terminal.h"
#include "view/console_view.h"

using vantrel::ConsoleView;
using vantrel::FindBar;

using namespace std::chrono_literals;

namespace {

// One key press for a data row; Keys lists them in the order they are sent.
struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};
using Keys = std::vector<Key>;

constexpr Qt::KeyboardModifiers none = Qt::NoModifier;
constexpr Qt::KeyboardModifiers shift = Qt::ShiftModifier;

}  // namespace

// Registers Keys so it can be a QTest data column.
Q_DECLARE_METATYPE(Keys)
Q_DECLARE_METATYPE(std::vector<std::string>)

class ConsoleFindTest : public vantrel::testing::MainWindowFixture {
    Q_OBJECT

  private:
    // Each helper finds a widget by its object name through the fixture's widget<>.
    ConsoleView* console() { return widget<ConsoleView>("console"); }
    FindBar* bar() { return widget<FindBar>("find_bar"); }
    QLineEdit* field() { return widget<QLineEdit>("find_text"); }
    QString status() { return widget<QLabel>("find_status")->text(); }
    // Typed key by key, as a keyboard of any language does; QTest types Latin-1 only.
    void type(const QString& text) {
        for (const QChar c : text) {
            // Only a press is sent, with Qt::Key_unknown and the character as its text, so the
            // field inserts the character whatever the keyboard layout.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(field(), &press);
        }
    }
    // Control+F in the console, then the needle typed in.
    void find(const QString& needle) {
        QTest::keyClick(console(), Qt::Key_F, Qt::ControlModifier);
        type(needle);
        // A search finishes after the keystroke, so the helper waits until the bar is no longer
        // searching.
        QTRY_VERIFY(!bar()->searching());
    }
    std::size_t selection_begin() {
        // The anchor can lie after the cursor when a selection runs backwards, so the smaller of
        // the two is the start.
        return std::min(console()->selection_anchor(), console()->selection_cursor());
    }
    std::size_t line_holding(std::size_t offset) {
        std::size_t line = 0;
        while (line + 1 < console()->content().line_count() &&
               console()->content().line_start(line + 1) <= offset)
            ++line;
        return line;
    }

  private slots:
    void init() {
        make_window();
        window_->activateWindow();
        // Keys go to the focus widget, so the window must be active before any test types.
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    }
    void cleanup() { window_.reset(); }

    void control_f_opens_the_bar_and_focuses_its_field_data() {
        QTest::addColumn<QString>("from");
        QTest::newRow("the console") << QStringLiteral("console");
        QTest::newRow("the send field") << QStringLiteral("send");
    }
    void control_f_opens_the_bar_and_focuses_its_field() {
        QFETCH(QString, from);
        QVERIFY(!bar()->isVisible());
        QWidget* start = widget<QWidget>(qPrintable(from));
        start->setFocus();
        QTest::keyClick(start, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(bar()->isVisible());
        QCOMPARE(QApplication::focusWidget(), field());
        // Under the console, above the send field.
        QVERIFY(bar()->geometry().top() >= console()->geometry().bottom());
        QVERIFY(bar()->geometry().bottom() <= widget<QWidget>("send")->geometry().top());
        // Every control of the bar must carry an accessible name; a failure names the widget.
        for (const char* name :
             {"find_text", "find_match_case", "find_previous", "find_next", "find_close"})
            QVERIFY2(!widget<QWidget>(name)->accessibleName().isEmpty(), name);
    }

    // Sending key by key, Control+F is the device's byte, not a find.
    void control_f_is_sent_when_sending_key_by_key() {
        vantrel::PseudoTerminal device;
        run_on(device);
        // The test ticks the second action of the options menu to switch the send field to
        // key-by-key sending.
        widget<QToolButton>("options")->menu()->actions()[1]->setChecked(true);
        QTest::keyClick(widget<QWidget>("send"), Qt::Key_F, Qt::ControlModifier);
        // Within 150 ms the device must get the single control byte for the key, and nothing else.
        QCOMPARE(device.read_available(150ms), std::string("\x06"));
        QVERIFY(!bar()->isVisible());
    }

    void keys_move_between_matches_data() {
        QTest::addColumn<Keys>("keys");
        QTest::addColumn<int>("line");  // where the match found starts
        QTest::newRow("typed: the first") << Keys{} << 0;
        QTest::newRow("return") << Keys{{Qt::Key_Return, none}} << 2;
        QTest::newRow("enter") << Keys{{Qt::Key_Enter, Qt::KeypadModifier}} << 2;
        QTest::newRow("f3") << Keys{{Qt::Key_F3, none}} << 2;
        // Key_unknown marks a click on the next button rather than a key.
        QTest::newRow("next button") << Keys{{Qt::Key_unknown, none}} << 2;
        QTest::newRow("return twice") << Keys{{Qt::Key_Return, none}, {Qt::Key_Return, none}} << 4;
        QTest::newRow("return wraps around")
            << Keys{{Qt::Key_Return, none}, {Qt::Key_F3, none}, {Qt::Key_Return, none}} << 0;
        QTest::newRow("shift return wraps around") << Keys{{Qt::Key_Return, shift}} << 4;
        QTest::newRow("shift f3 wraps around") << Keys{{Qt::Key_F3, shift}} << 4;
        QTest::newRow("there and back")
            << Keys{{Qt::Key_F3, none}, {Qt::Key_F3, none}, {Qt::Key_Return, shift}} << 2;
        QTest::newRow("f3 in the console, the bar closed")
            << Keys{{Qt::Key_Escape, none}, {Qt::Key_F3, none}} << 2;
        QTest::newRow("shift f3 in the console, the bar closed")
            << Keys{{Qt::Key_Escape, none}, {Qt::Key_F3, shift}, {Qt::Key_F3, shift}} << 2;
    }
    void keys_move_between_matches() {
        QFETCH(Keys, keys);
        QFETCH(int, line);
        console()->append_records({"temp 1", "x", "Temp 2", "y", "TEMP 3"});
        find(QStringLiteral("temp"));
        for (const Key& key : keys) {
            if (key.key == Qt::Key_unknown) {
                QTest::mouseClick(widget<QWidget>("find_next"), Qt::LeftButton);
            } else {
                // Keys go to whatever has focus, so after Escape, F3 reaches the console rather
                // than the field.
                QTest::keyClick(QApplication::focusWidget(), key.key, key.modifiers);
            }
            QTRY_VERIFY(!bar()->searching());
        }
        // Each match starts its line, so the selection must begin at that line's start.
        QCOMPARE(selection_begin(),
                 console()->content().line_start(static_cast<std::size_t>(line)));
        QCOMPARE(console()->selected_text().toLower(), QStringLiteral("temp"));
        QCOMPARE(status(), QString());
        // The buttons leave the focus where it was, in the field or in the console.
        QVERIFY(QApplication::focusWidget() == field() || QApplication::focusWidget() == console());
    }

    void finds_data() {
        QTest::addColumn<QString>("needle");
        QTest::addColumn<bool>("match_case");
        // An empty found means the status must read "no match" and the line column is ignored.
        QTest::addColumn<QString>("found");  // empty: no match
        QTest::addColumn<int>("line");
        QTest::newRow("case ignored")
            << QStringLiteral("temp") << false << QStringLiteral("Temp") << 0;
        QTest::newRow("case kept, none") << QStringLiteral("temp") << true << QString() << 0;
        QTest::newRow("case kept") << QStringLiteral("Temp") << true << QStringLiteral("Temp") << 0;
        QTest::newRow("cyrillic") << QStringLiteral("датчик") << false << QStringLiteral("ДАТЧИК")
                                  << 1;
        QTest::newRow("cyrillic, case kept") << QStringLiteral("датчик") << true << QString() << 0;
        QTest::newRow("a umlaut") << QStringLiteral("ä") << false << QStringLiteral("Ä") << 2;
        QTest::newRow("the last line") << QStringLiteral("Σ") << false << QStringLiteral("σ") << 3;
        QTest::newRow("none at all") << QStringLiteral("gamma") << false << QString() << 0;
    }
    void finds() {
        QFETCH(QString, needle);
        QFETCH(bool, match_case);
        QFETCH(QString, found);
        QFETCH(int, line);
        console()->append_records(
            {"Temp: 20 \xc2\xb0"
             "C",
             "\xd0\x94\xd0\x90\xd0\xa2\xd0\xa7\xd0\x98\xd0\x9a 1: ok", "Ma\xc3\x9f \xc3\x84rger",
             "last: \xcf\x83"});
        QTest::keyClick(console(), Qt::Key_F, Qt::ControlModifier);
        // Match case is set before typing, so the first search already uses it.
        widget<QCheckBox>("find_match_case")->setChecked(match_case);
        type(needle);
        QTRY_VERIFY(!bar()->searching());
        if (found.isEmpty()) {
            QCOMPARE(status(), QStringLiteral("no match"));
            // Read out where the typing goes on, and from the label itself.
            QCOMPARE(field()->accessibleDescription(), QStringLiteral("no match"));
            QAccessibleInterface* label =
                QAccessible::queryAccessibleInterface(widget<QLabel>("find_status"));
            QVERIFY(label != nullptr);
            QCOMPARE(label->text(QAccessible::Name), QStringLiteral("no match"));
            return;
        }
        QCOMPARE(status(), QString());
        QCOMPARE(console()->selected_text(), found);
        // The match must lie on the expected line of the four records.
        QCOMPARE(line_holding(selection_begin()), static_cast<std::size_t>(line));
    }

    // Once nothing matches, the match found before is no longer shown as found; a selection
    // the user made stays.
    void no_match_clears_the_match_found_before_data() {
        QTest::addColumn<bool>("users_selection");
        QTest::addColumn<QString>("first");  // empty: nothing looked for first
        QTest::addColumn<QString>("more");   // typed on after it
        QTest::addColumn<bool>("match_case");
        // Each row ends with no match. "temp" + "x" matches nothing. Ticking match case makes
        // "temp" miss "Temp". The user's "hum" stays under "gamma".
        QTest::newRow("typed on past the match")
            << false << QStringLiteral("temp") << QStringLiteral("x") << false;
        QTest::newRow("match case ticked") << false << QStringLiteral("temp") << QString() << true;
        QTest::newRow("the user's selection")
            << true << QString() << QStringLiteral("gamma") << false;
    }
    void no_match_clears_the_match_found_before() {
        QFETCH(bool, users_selection);
        QFETCH(QString, first);
        QFETCH(QString, more);
        QFETCH(bool, match_case);
        console()->append_records({"Temp: 20", "hum: 40"});
        const std::size_t hum = console()->content().line_start(1);
        // Selects the three bytes of "hum" at the second line's start.
        if (users_selection) console()->set_selection(hum, hum + 3);
        // An empty first only opens the bar, leaving the user's selection in place.
        find(first);
        const QColor selected = console()->palette().highlight().color();
        // Counts viewport pixels of exactly the highlight colour, to show whether a selection is
        // drawn.
        const auto selected_pixels = [&] {
            const QImage picture = console()->viewport()->grab().toImage();
            int found = 0;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    found += picture.pixelColor(x, y) == selected ? 1 : 0;
            return found;
        };
        QVERIFY(selected_pixels() > 0);
        const QString before = console()->selected_text();
        QCOMPARE(before, users_selection ? QStringLiteral("hum") : QStringLiteral("Temp"));
        type(more);
        // Clicking the box searches again with the text already typed.
        if (match_case) widget<QCheckBox>("find_match_case")->click();
        QTRY_VERIFY(!bar()->searching());
        QCOMPARE(status(), QStringLiteral("no match"));
        if (users_selection) {
            QCOMPARE(console()->selected_text(), before);
            QVERIFY(selected_pixels() > 0);
        } else {
            QCOMPARE(console()->selected_text(), QString());
            // The cleared match must be gone both from the selection and from the drawing.
            QCOMPARE(selected_pixels(), 0);
        }
    }

    // At the window's width the field takes the room the row leaves: the bar's other widgets
    // are as wide as they ask and sit side by side, the layout's spacing apart, so no blank
    // shows between the buttons. "no match" shows in the field's own room, and nothing moves.
    void the_field_takes_the_free_width() {
        console()->append_records({"temp: 20"});
        QTest::keyClick(console(), Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(bar()->isVisible());
        // The visible direct children of the bar, sorted left to right.
        const auto row = [&] {
            QList<QWidget*> widgets;
            for (QWidget* child :
                 bar()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
                if (child->isVisible()) widgets << child;
            std::sort(widgets.begin(), widgets.end(),
                      [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
            return widgets;
        };
        const QList<QWidget*> widgets = row();
        QVERIFY(widgets.size() >= 6);
        const int spacing = bar()->layout()->spacing();
        for (int k = 0; k < widgets.size(); ++k) {
            const QString name = widgets[k]->objectName();
            if (widgets[k] != field()) {
                // Only the field may stretch; any other widget wider than its size hint would
                // leave blank room.
                QVERIFY2(widgets[k]->width() <= widgets[k]->sizeHint().width(),
                         qPrintable(name + QStringLiteral(" is wider than it asks")));
                const auto* label = qobject_cast<const QLabel*>(widgets[k]);
                // A visible label with no text would take room and show nothing.
                QVERIFY2(!label || !label->text().isEmpty(),
                         qPrintable(name + QStringLiteral(" takes room and shows nothing")));
            }
            if (k == 0) continue;
            // QRect::right() is left + width - 1, so the gap is one less than the plain
            // difference. A widget at x 10 of width 20 ends at 29, and a next one at x 34 gives a
            // gap of 4.
            const int gap = widgets[k]->x() - widgets[k - 1]->geometry().right() - 1;
            QVERIFY2(gap <= spacing,
                     qPrintable(widgets[k - 1]->objectName() + QStringLiteral(" to ") + name +
                                QStringLiteral(": ") + QString::number(gap)));
        }
        // The last widget ends flush with the bar's right edge.
        QCOMPARE(widgets.back()->geometry().right(), bar()->rect().right());
        QList<QRect> places;
        for (QWidget* w : widgets)
            places << w->geometry();

        type(QStringLiteral("gamma"));
        QTRY_VERIFY(!bar()->searching());
        auto* label = widget<QLabel>("find_status");
        QCOMPARE(label->text(), QStringLiteral("no match"));
        QVERIFY(label->isVisible());
        QVERIFY(field()->rect().contains(label->geometry()));
        // The typed text ends before it.
        QVERIFY(field()->textMargins().right() >= field()->width() - label->x());
        QList<QRect> after;
        for (QWidget* w : row())
            after << w->geometry();
        // Showing "no match" must move no widget in the row.
        QCOMPARE(after, places);
    }

    // "Match case" changes what is found at once, with the text already typed.
    void match_case_searches_again() {
        console()->append_records({"TEMP 1", "temp 2"});
        find(QStringLiteral("temp"));
        // Case ignored, "temp" first matches "TEMP 1" at offset 0.
        QCOMPARE(selection_begin(), std::size_t{0});
        widget<QCheckBox>("find_match_case")->click();
        QTRY_VERIFY(!bar()->searching());
        QCOMPARE(selection_begin(), console()->content().line_start(1));
        field()->selectAll();
        // selectAll makes the typing replace the needle, so the needle becomes "TEMP".
        type(QStringLiteral("TEMP"));
        QTRY_VERIFY(!bar()->searching());
        QCOMPARE(selection_begin(), std::size_t{0});
        QTest::keyClick(field(), Qt::Key_Backspace);
        type(QStringLiteral("X"));
        QTRY_VERIFY(!bar()->searching());
        // Backspace leaves "TEM", and "X" makes "TEMX", which nothing matches.
        QCOMPARE(status(), QStringLiteral("no match"));
    }

    void escape_closes_the_bar_and_gives_the_focus_back() {
        console()->append_records({"temp 1"});
        find(QStringLiteral("temp"));
        // Matches are marked only while the bar is open.
        QVERIFY(console()->marks_matches());
        QTest::keyClick(field(), Qt::Key_Escape);
        QVERIFY(!bar()->isVisible());
        QCOMPARE(QApplication::focusWidget(), console());
        QVERIFY(!console()->marks_matches());
        // Closing keeps the match as the console's selection.
        QCOMPARE(console()->selected_text(), QStringLiteral("temp"));
        // Opened again, the field holds the text, selected to be typed over.
        QTest::keyClick(console(), Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(field()->selectedText(), QStringLiteral("temp"));
        QVERIFY(console()->marks_matches());
    }

    void the_view_scrolls_to_a_match_far_up() {
        std::vector<std::string> lines(3000, "reading 1.0");
        lines[3] = "needle here";
        console()->append_records(lines);
        QScrollBar* bar = console()->verticalScrollBar();
        bar->setValue(bar->maximum());
        find(QStringLiteral("needle"));
        QCOMPARE(selection_begin(), console()->content().line_start(3));
        QVERIFY(bar->value() < bar->maximum());
        const QRect cell = console()->character_rect(selection_begin());
        // The match's first cell must lie inside the viewport after the scroll.
        QVERIFY(console()->viewport()->rect().contains(cell));
    }

    // The match found is the selection; the other ones in view are marked, however their lines
    // are drawn.
    void matches_in_view_are_marked_data() {
        QTest::addColumn<std::vector<std::string>>("records");
        QTest::addColumn<QString>("needle");
        QTest::newRow("ascii") << std::vector<std::string>{"ooo xx", "xx", "xx OOO"}
                               << QStringLiteral("ooo");
        QTest::newRow("latin-1, carriage returns")
            << std::vector<std::string>{"\xc2\xb0" "C ooo\r", "x \xc2\xb0" "C\r",
                                        "\xc2\xb0" "C ooo\r"}
            << QStringLiteral("ooo");
        QTest::newRow("cyrillic")
            << std::vector<std::string>{"\xd0\x94\xd0\x90\xd0\xa2\xd0\xa7\xd0\x98\xd0\x9a 1", "x",
                                        "\xd0\xb4\xd0\xb0\xd1\x82\xd1\x87\xd0\xb8\xd0\xba 2"}
            << QStringLiteral("датчик");
    }
    void matches_in_view_are_marked() {
        QFETCH(std::vector<std::string>, records);
        QFETCH(QString, needle);
        console()->append_records(records);
        find(needle);
        QCOMPARE(line_holding(selection_begin()), std::size_t{0});
        QImage picture = console()->viewport()->grab().toImage();
        // The grab is in device pixels and character_rect in logical ones, so y and x are scaled.
        const double scale = picture.devicePixelRatio();
        // Pixels of a colour in the band of a line's first row, but its edges: a row laid out
        // may reach a pixel into the next.
        const auto count = [&](std::size_t line, const QColor& colour) {
            const QRect cell = console()->character_rect(console()->content().line_start(line));
            int found = 0;
            // With top 20, height 16 and scale 2, rows 42 to 69 are read.
            for (int y = static_cast<int>((cell.top() + 1) * scale);
                 y < static_cast<int>((cell.top() + cell.height() - 1) * scale); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    found += picture.pixelColor(x, y) == colour ? 1 : 0;
            return found;
        };
        const QColor selected = console()->palette().highlight().color();
        const QColor marked = console()->mark_colour();
        // The mark colour must differ from both the base and the highlight, or the counts could
        // not tell them apart.
        QVERIFY(marked != console()->palette().base().color() && marked != selected);
        QVERIFY(count(0, selected) > 0);
        QCOMPARE(count(0, marked), 0);
        QCOMPARE(count(1, selected) + count(1, marked), 0);
        QVERIFY(count(2, marked) > 0);
        QCOMPARE(count(2, selected), 0);
        // Closed, the bar marks nothing; the selection stays.
        QTest::keyClick(field(), Qt::Key_Escape);
        // The grab is taken again because the old picture still shows the marks.
        picture = console()->viewport()->grab().toImage();
        QVERIFY(count(0, selected) > 0);
        QCOMPARE(count(2, marked), 0);
    }

    // Exactly the match's cells are marked, in lines of one byte a cell and of Latin-1 ones.
    void a_mark_covers_the_match_data() {
        QTest::addColumn<std::string>("prefix");
        QTest::newRow("ascii") << std::string();
        QTest::newRow("latin-1") << std::string(
            "\xc2\xb0"
            "C");
    }
    void a_mark_covers_the_match() {
        QFETCH(std::string, prefix);
        console()->append_records({prefix + "xx ooo\r", prefix + "ooo xx\r"});
        find(QStringLiteral("ooo"));
        const QImage picture = console()->viewport()->grab().toImage();
        const double scale = picture.devicePixelRatio();
        // Skips when a cell is wider than twice the font's widest glyph, a sign the line is laid
        // out differently.
        if (console()->character_rect(0).width() > 2 * console()->fontMetrics().maxWidth())
            QSKIP("this font's Latin-1 letters go through a text layout, tested as a band above");
        // Above the letters' x-height, in the middle of a cell, there is no ink.
        const auto colour_at = [&](std::size_t offset) {
            const QRect cell = console()->character_rect(offset);
            return picture.pixelColor(static_cast<int>(cell.center().x() * scale),
                                      static_cast<int>((cell.top() + 2) * scale));
        };
        // Offsets count bytes of the records, so with the three-byte prefix the first line's text
        // "xx ooo" starts at offset 3.
        const std::size_t first = prefix.size();
        const std::size_t second = console()->content().line_start(1) + prefix.size();
        // first + 3 skips "xx " to the selected match's first "o".
        QCOMPARE(colour_at(first + 3), console()->palette().highlight().color());
        // second and second + 2 are the marked match's first and last "o"; the space at second + 3
        // and the "x" at first are unmarked.
        QCOMPARE(colour_at(second), console()->mark_colour());
        QCOMPARE(colour_at(second + 2), console()->mark_colour());
        QCOMPARE(colour_at(second + 3), console()->palette().base().color());
        QCOMPARE(colour_at(first), console()->palette().base().color());
    }

    // A search through millions of bytes goes in slices, and records that arrive meanwhile are
    // all shown.
    void records_arriving_during_a_search_are_all_shown() {
        // About 21 million bytes of records, so a search takes long enough to be cut into slices.
        console()->append_records(std::vector<std::string>(800'000,
                                                           "temp: 23.5 \xc2\xb0"
                                                           "C\ty0: 12.3456"));
        const std::size_t lines_before = console()->content().line_count();
        int appended = 0;
        int appended_while_searching = 0;
        QTimer feed;
        // With interval 0 the timer fires on each pass of the event loop. It appends up to 50
        // records and counts those appended while a search runs.
        connect(&feed, &QTimer::timeout, this, [&] {
            if (appended == 50) return;
            appended_while_searching += bar()->searching() ? 1 : 0;
            console()->append_records({"temp: " + std::to_string(appended++)});
        });
        // An empty needle only opens the bar; the timer starts afterwards so its records arrive
        // during the real search.
        find(QString());
        feed.start(0);
        type(QStringLiteral("temp: -40"));
        // Right after the typing the search is still running, so it cannot have run in one piece.
        QVERIFY(bar()->searching());
        QTRY_VERIFY(!bar()->searching());
        QTRY_COMPARE(appended, 50);
        QVERIFY(appended_while_searching > 0);
        // "temp: -40" matches none of the records, old or appended.
        QCOMPARE(status(), QStringLiteral("no match"));
        QCOMPARE(console()->content().line_count(), lines_before + 50);
        // The record numbered 49, the last the timer appends, must be in the content.
        QVERIFY(console()->content().line(lines_before + 48) == std::string_view("temp: 49"));
    }
};

QTEST_MAIN(ConsoleFindTest)
#include "console_find_test.moc"
