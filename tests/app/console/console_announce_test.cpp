#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QScrollBar>
#include <QTest>
#include <string>
#include <vector>

#include "support/accessible_events.h"
#include "support/console_view_fixture.h"
#include "view/console_announcer.h"
#include "view/console_view.h"

using vantrel::ConsoleAnnouncer;
using vantrel::testing::AccessibleEvent;
using vantrel::testing::AccessibleEvents;

// What a screen reader is told of the console: new records as inserted text, with the caret at
// the end while the end is in view, and every change of caret and selection.
class ConsoleAnnounceTest : public vantrel::testing::ConsoleViewFixture {
    Q_OBJECT

  private:
    QAccessibleTextInterface* text_interface() {
        return QAccessible::queryAccessibleInterface(view_.get())->textInterface();
    }
    std::vector<AccessibleEvent> inserts() const {
        return events_->of(QAccessible::TextInserted, view_.get());
    }
    std::vector<AccessibleEvent> carets() const {
        return events_->of(QAccessible::TextCaretMoved, view_.get());
    }
    std::vector<AccessibleEvent> selections() const {
        return events_->of(QAccessible::TextSelectionChanged, view_.get());
    }
    int count() { return text_interface()->characterCount(); }

    std::unique_ptr<AccessibleEvents> events_;

  private slots:
    void initTestCase() {
        // As when a screen reader has asked: Qt sends no events before.
        QAccessible::setActive(true);
        QTRY_VERIFY(QAccessible::isActive());
    }
    void init() {
        QVERIFY(show_view());
        events_ = std::make_unique<AccessibleEvents>();
    }
    void cleanup() {
        events_.reset();
        view_.reset();
    }

    // The records come as one insertion that ends at the caret, which is at the end.
    void new_records_are_inserted_text() {
        view_->append_records(
            {"temp: 21.5 \xc2\xb0"
             "C",
             "hum: 40 %"});
        view_->scroll_to_end();
        QTRY_COMPARE(inserts().size(), std::size_t{1});
        const AccessibleEvent insert = inserts().front();
        QCOMPARE(insert.text, view_->text());
        QCOMPARE(insert.position, 0);
        QCOMPARE(text_interface()->cursorPosition(), count());
        QCOMPARE(carets().size(), std::size_t{1});
        QCOMPARE(carets().front().position, count());

        // Later records: what came since, where it is in the text.
        const int before = count();
        view_->append_records({"\xf0\x9f\x98\x80 next"});
        view_->scroll_to_end();
        QTRY_COMPARE(inserts().size(), std::size_t{2});
        QCOMPARE(inserts().back().position, before);
        QCOMPARE(inserts().back().text, view_->text().mid(before));
        QCOMPARE(text_interface()->cursorPosition(), count());
    }

    // A flood is told in few events, each of a bounded length and true to where it says it is,
    // the last ending with the last record.
    void a_flood_is_told_in_bounded_pieces() {
        QElapsedTimer elapsed;
        elapsed.start();
        int appended = 0;
        while (elapsed.elapsed() < 3 * ConsoleAnnouncer::interval_ms) {
            std::vector<std::string> records;
            for (int i = 0; i < 20; ++i, ++appended)
                records.push_back("y" + std::to_string(appended % 3) + ": " +
                                  std::to_string(appended * 0.5));
            view_->append_records(records);
            view_->scroll_to_end();
            QTest::qWait(5);  // records spread over the intervals, as a device sends them
        }
        QTRY_VERIFY(!inserts().empty() &&
                    inserts().back().position + inserts().back().text.size() == count());
        // One event an interval at most, and one more for what came after the last.
        const auto intervals =
            static_cast<std::size_t>(elapsed.elapsed() / ConsoleAnnouncer::interval_ms);
        QVERIFY2(inserts().size() <= intervals + 2, qPrintable(QString::number(inserts().size())));
        const QString shown = view_->text();
        for (const AccessibleEvent& insert : inserts()) {
            QVERIFY(insert.text.toUtf8().size() <=
                    static_cast<qsizetype>(ConsoleAnnouncer::most_bytes));
            QVERIFY(!insert.text.isEmpty());
            QCOMPARE(shown.mid(insert.position, insert.text.size()), insert.text);
            // From the start of a line.
            QVERIFY(insert.position == 0 || shown[insert.position - 1] == QLatin1Char('\n'));
        }
        QCOMPARE(text_interface()->cursorPosition(), count());
    }

    // Scrolled away from the end, or with a selection, the caret stays where it is.
    void the_caret_follows_only_an_end_in_view() {
        std::vector<std::string> many(200, "line");
        view_->append_records(many);
        view_->scroll_to_end();
        QTRY_COMPARE(text_interface()->cursorPosition(), count());
        const int end = count();
        view_->verticalScrollBar()->setValue(0);
        view_->append_records({"unseen"});
        QTRY_COMPARE(inserts().size(), std::size_t{2});
        QCOMPARE(text_interface()->cursorPosition(), end);

        view_->scroll_to_end();
        view_->select_all();
        view_->append_records({"under a selection"});
        view_->scroll_to_end();
        QTRY_COMPARE(inserts().size(), std::size_t{3});
        int start = -1;
        int stop = -1;
        text_interface()->selection(0, &start, &stop);
        QCOMPARE(start, 0);
        QCOMPARE(stop, end + 7);  // "unseen\n"
    }

    // Each way of selecting tells the selection and the caret.
    void selections_are_told() {
        view_->append_records({"first line", "second line", "third"});
        view_->scroll_to_end();
        QTRY_COMPARE(carets().size(), std::size_t{1});
        events_->clear();

        view_->select_all();
        QCOMPARE(selections().size(), std::size_t{1});
        QCOMPARE(selections().back().start, 0);
        QCOMPARE(selections().back().end, count());

        // A click: no selection, the caret where it was clicked.
        events_->clear();
        const QRect second = view_->character_rect(view_->text().indexOf("second"));
        QTest::mouseClick(view_->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
        QCOMPARE(selections().size(), std::size_t{1});
        QCOMPARE(selections().back().start, selections().back().end);
        QVERIFY(!carets().empty());
        QCOMPARE(carets().back().position, text_interface()->cursorPosition());
        QCOMPARE(text_interface()->textAtOffset(carets().back().position, QAccessible::LineBoundary,
                                                &second_start_, &second_end_),
                 QStringLiteral("second line\n"));

        // Shift+Down from there.
        events_->clear();
        QTest::keyClick(view_.get(), Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(selections().size(), std::size_t{1});
        QCOMPARE(carets().size(), std::size_t{1});
        QVERIFY(selections().back().end > selections().back().start);
        QCOMPARE(carets().back().position, text_interface()->cursorPosition());

        // Through the interface, as a screen reader sets it.
        events_->clear();
        text_interface()->setSelection(0, 0, 5);
        QCOMPARE(selections().size(), std::size_t{1});
        QCOMPARE(selections().back().start, 0);
        QCOMPARE(selections().back().end, 5);

        // A caret move without a selection is no selection change.
        events_->clear();
        text_interface()->setCursorPosition(3);
        text_interface()->setCursorPosition(4);
        QCOMPARE(selections().size(), std::size_t{1});
        QCOMPARE(carets().size(), std::size_t{2});
        QCOMPARE(carets().back().position, 4);
    }

  private:
    int second_start_ = -1;
    int second_end_ = -1;
};

QTEST_MAIN(ConsoleAnnounceTest)
#include "console_announce_test.moc"
