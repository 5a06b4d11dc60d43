/*
 * Checks that the accessibility text interface Qt finds for the console view reports exactly what
 * the view shows. Before each test the fixture shows a view and fills it with board_records();
 * after each test the view is dropped. Each test queries QAccessible for the view's interface. It
 * compares the whole text, slices, lines, words and characters with view_->text(). It also drives
 * selection and caret from both sides, the interface and the view, and checks that each side sees
 * the other's change.
 */
#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "support/console_view_fixture.h"
#include "view/console_view.h"

using vantrel::ConsoleView;

Q_DECLARE_METATYPE(std::vector<std::string>)

namespace {

// Gives 605 records: four fixed ones, 600 generated ones and one last one. For example, i = 7
// gives "y1: 1.750000" plus the suffix, because std::to_string prints six decimals and 7 % 7 == 0.
std::vector<std::string> board_records() {
    // Non-ASCII of two, three and four bytes (a surrogate pair in UTF-16), tabs, an empty
    // line, and enough text to cross the index's 4 KiB steps many times.
    std::vector<std::string> records{
        "temp: 23.5 \xc2\xb0"
        "C",
        "\xc3\xa9t\xc3\xa9 \xe2\x82\xac", "", "a\tb \xf0\x9f\x98\x80 end"};
    for (int i = 0; i < 600; ++i) {
        records.push_back("y" + std::to_string(i % 3) + ": " + std::to_string(i * 0.25) +
                          (i % 7 == 0 ? " \xc2\xb5s" : ""));
    }
    // A four-byte character at the very end of the text checks that conversion at the text's end
    // keeps the whole surrogate pair.
    records.push_back("last line \xf0\x9f\x98\x80");
    return records;
}

}  // namespace

class ConsoleAccessibleTest : public vantrel::testing::ConsoleViewFixture {
    Q_OBJECT

  private slots:
    // QVERIFY returns from init on failure, so a test never runs against an empty or hidden view.
    void init() {
        QVERIFY(show_view());
        view_->append_records(board_records());
    }
    void cleanup() { view_.reset(); }

    void reads_the_whole_text() {
        QAccessibleTextInterface* text = text_interface();
        QVERIFY(text);
        const QString shown = view_->text();
        // Both counts are in UTF-16 units, so each four-byte record character counts as 2.
        QCOMPARE(text->characterCount(), static_cast<int>(shown.size()));
        QCOMPARE(text->text(0, text->characterCount()), shown);
        // Pieces from anywhere, each converted on its own.
        for (int from = 0; from < shown.size(); from += 997) {
            // Slices start every 997 units; mid clips the last slice at the text's end, and the
            // interface must clip the same way.
            QCOMPARE(text->text(from, from + 50), shown.mid(from, 50));
        }
        QAccessibleInterface* console = QAccessible::queryAccessibleInterface(view_.get());
        QVERIFY(console->state().readOnly && console->state().multiLine);
        // More text later is read too.
        view_->append_records({"one more"});
        // The interface pointer taken before the append is reused, so it must see text added after
        // it was obtained.
        QCOMPARE(text->text(0, text->characterCount()), view_->text());
    }

    // Every line, and the text at every offset by line, as the view's text splits it.
    void reads_line_by_line() {
        QAccessibleTextInterface* text = text_interface();
        const QString shown = view_->text();
        const QStringList lines = shown.split(QLatin1Char('\n'));
        int start = 0;
        // The last piece of the split has no newline after it and is skipped; every other line is
        // checked with its newline.
        for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
            const QString line = lines[i] + QLatin1Char('\n');
            // Every third offset inside a line must give the whole line. The empty record gives
            // the line "\n", which has one offset.
            for (int offset = start; offset < start + line.size(); offset += 3) {
                int begin = -1;
                int end = -1;
                QCOMPARE(text->textAtOffset(offset, QAccessible::LineBoundary, &begin, &end), line);
                QCOMPARE(begin, start);
                QCOMPARE(end, start + static_cast<int>(line.size()));
            }
            if (i > 0) {
                int begin = -1;
                int end = -1;
                // At a line's first offset, the text before it is the previous line with its
                // newline.
                QCOMPARE(text->textBeforeOffset(start, QAccessible::LineBoundary, &begin, &end),
                         lines[i - 1] + QLatin1Char('\n'));
            }
            start += static_cast<int>(line.size());
        }
    }

    void reads_by_word_and_character_data() {
        QTest::addColumn<QString>("near");  // a piece of the text; the offset is its start
        QTest::addColumn<int>("boundary");
        QTest::addColumn<QString>("piece");
        QTest::newRow("word") << QStringLiteral("temp") << int(QAccessible::WordBoundary)
                              << QStringLiteral("temp");
        QTest::newRow("non-ASCII word")
            << QString::fromUtf8("\xc3\xa9t\xc3\xa9") << int(QAccessible::WordBoundary)
            << QString::fromUtf8("\xc3\xa9t\xc3\xa9");
        QTest::newRow("character of two bytes")
            << QString::fromUtf8("\xc2\xb0") << int(QAccessible::CharBoundary)
            << QString::fromUtf8("\xc2\xb0");
        QTest::newRow("a surrogate pair is one character")
            << QString::fromUtf8("\xf0\x9f\x98\x80 end") << int(QAccessible::CharBoundary)
            << QString::fromUtf8("\xf0\x9f\x98\x80");
        QTest::newRow("the last line's word")
            << QStringLiteral("last") << int(QAccessible::WordBoundary) << QStringLiteral("last");
    }
    void reads_by_word_and_character() {
        QFETCH(QString, near);
        QFETCH(int, boundary);
        QFETCH(QString, piece);
        const QString shown = view_->text();
        // The offset is the first occurrence of near, so for "temp" it is inside the first record.
        const auto offset = static_cast<int>(shown.indexOf(near));
        QVERIFY(offset >= 0);
        int begin = -1;
        int end = -1;
        QCOMPARE(text_interface()->textAtOffset(
                     offset, static_cast<QAccessible::TextBoundaryType>(boundary), &begin, &end),
                 piece);
        // begin and end must bound the piece itself. For the surrogate-pair row this is two UTF-16
        // units for one character.
        QCOMPARE(shown.mid(begin, end - begin), piece);
    }

    // A selection made in the view reads back through the interface, and one made through the
    // interface is the view's.
    void selection_and_caret_both_ways_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");  // the selection ends where this ends
        QTest::newRow("within a line") << QStringLiteral("23.5") << QStringLiteral("23.5");
        QTest::newRow("across lines, non-ASCII")
            << QString::fromUtf8("\xc2\xb0") << QString::fromUtf8("t\xc3\xa9 \xe2\x82\xac");
        QTest::newRow("to the end") << QStringLiteral("last") << view_text_end();
    }
    void selection_and_caret_both_ways() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        const QString shown = view_->text();
        const auto begin = static_cast<int>(shown.indexOf(from));
        const auto end =
            static_cast<int>(to.isEmpty() ? shown.size() : shown.indexOf(to, begin) + to.size());
        QVERIFY(begin >= 0 && end > begin);
        QAccessibleTextInterface* text = text_interface();

        text->setSelection(0, begin, end);
        QCOMPARE(view_->selected_text(), shown.mid(begin, end - begin));
        QCOMPARE(text->selectionCount(), 1);
        // After setSelection the caret sits at the selection's end offset.
        QCOMPARE(text->cursorPosition(), end);

        view_->select_all();
        int start_offset = -1;
        int end_offset = -1;
        // A selection made in the view must read back through the interface and run to the text's
        // end.
        text->selection(0, &start_offset, &end_offset);
        QCOMPARE(text->text(start_offset, end_offset), view_->selected_text());
        QCOMPARE(end_offset, static_cast<int>(shown.size()));

        // Moving the caret through the interface drops the selection in the view as well.
        text->setCursorPosition(begin);
        QCOMPARE(text->selectionCount(), 0);
        QCOMPARE(text->cursorPosition(), begin);
        QCOMPARE(view_->selected_text(), QString());
    }

  private:
    // The marker for a selection that runs to the end of the text.
    static QString view_text_end() { return {}; }

    // Returns nullptr if Qt has no interface for the view; only reads_the_whole_text checks for
    // that.
    QAccessibleTextInterface* text_interface() {
        QAccessibleInterface* console = QAccessible::queryAccessibleInterface(view_.get());
        return console ? console->textInterface() : nullptr;
    }
};

QTEST_MAIN(ConsoleAccessibleTest)
#include "console_accessible_test.moc"
