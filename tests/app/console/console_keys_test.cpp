/*
 * Keyboard selection tests for ConsoleView. The fixture shows the view, and each test starts with
 * the same four records and drops the view afterwards. The data-driven test can first click inside
 * "beta", just before its "t", which places the selection anchor there. It then sends a list of
 * key presses and compares the view's selected_text() with the expected string. The last test
 * checks that scrolling follows the selection's moving end.
 */
#include <QFontMetricsF>
#include <QScrollBar>
#include <QTest>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/console_view_fixture.h"
#include "view/console_view.h"

using vantrel::ConsoleView;

namespace {

constexpr int margin = 4;

struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};
using Keys = std::vector<Key>;

constexpr Qt::KeyboardModifiers shift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers control_shift = Qt::ShiftModifier | Qt::ControlModifier;

}  // namespace

// Registers the vector of key presses with Qt's meta-type system, so QTest::addColumn<Keys> and
// QFETCH can store it in the data table.
Q_DECLARE_METATYPE(Keys)

class ConsoleKeysTest : public vantrel::testing::ConsoleViewFixture {
    Q_OBJECT

  private slots:
    void init() {
        QVERIFY(show_view());
        // The third record holds a two-byte UTF-8 character, so moving down into it checks that
        // the column is kept in characters, not bytes.
        view_->append_records({"alpha", "beta", "g\xc3\xa9mma", "delta"});
    }
    void cleanup() { view_.reset(); }

    void keys_extend_the_selection_data() {
        QTest::addColumn<bool>("click");  // at "beta", before its "t"
        QTest::addColumn<Keys>("keys");
        QTest::addColumn<QString>("selected");
        QTest::newRow("down from the first line in view")
            << false << Keys{{Qt::Key_Down, shift}} << QStringLiteral("alpha\n");
        QTest::newRow("down twice") << false << Keys{{Qt::Key_Down, shift}, {Qt::Key_Down, shift}}
                                    << QStringLiteral("alpha\nbeta\n");
        QTest::newRow("down and up again")
            << false << Keys{{Qt::Key_Down, shift}, {Qt::Key_Up, shift}} << QString();
        QTest::newRow("end of the line")
            << false << Keys{{Qt::Key_End, shift}} << QStringLiteral("alpha");
        QTest::newRow("end of the text") << false << Keys{{Qt::Key_End, control_shift}}
                                         << QString::fromUtf8("alpha\nbeta\ng\xc3\xa9mma\ndelta\n");
        QTest::newRow("page down past the end")
            << false << Keys{{Qt::Key_PageDown, shift}}
            << QString::fromUtf8("alpha\nbeta\ng\xc3\xa9mma\ndelta\n");
        QTest::newRow("escape clears it")
            << false << Keys{{Qt::Key_Down, shift}, {Qt::Key_Escape, {}}} << QString();
        QTest::newRow("from a click to the line's end")
            << true << Keys{{Qt::Key_End, shift}} << QStringLiteral("ta");
        QTest::newRow("from a click to its line's start")
            << true << Keys{{Qt::Key_Home, shift}} << QStringLiteral("be");
        // The click leaves the anchor two characters into "beta". Shift+Down keeps that column, so
        // the selection ends after "gé", not after two bytes.
        QTest::newRow("from a click down, keeping the column over non-ASCII")
            << true << Keys{{Qt::Key_Down, shift}} << QString::fromUtf8("ta\ng\xc3\xa9");
        QTest::newRow("from a click up")
            << true << Keys{{Qt::Key_Up, shift}} << QStringLiteral("pha\nbe");
        QTest::newRow("from a click to the text's start")
            << true << Keys{{Qt::Key_Home, control_shift}} << QStringLiteral("alpha\nbe");
        QTest::newRow("from a click a page up, to the first line")
            << true << Keys{{Qt::Key_PageUp, shift}} << QStringLiteral("pha\nbe");
    }
    void keys_extend_the_selection() {
        QFETCH(bool, click);
        QFETCH(Keys, keys);
        QFETCH(QString, selected);
        if (click) {
            const QFontMetricsF metrics(view_->font());
            // x is the advance of "be", which lands just before "t". y is one and a half line
            // spacings, the middle of the second line. For example, with a spacing of 16 and a
            // margin of 4, y is 4 + 24 = 28.
            const QPoint at(
                margin + static_cast<int>(metrics.horizontalAdvance(QStringLiteral("be"))),
                margin + static_cast<int>(metrics.lineSpacing() * 1.5));
            QTest::mouseClick(view_->viewport(), Qt::LeftButton, {}, at);
            // A single click only moves the anchor, so nothing is selected until a key extends it.
            QCOMPARE(view_->selected_text(), QString());
        }
        for (const Key& key : keys)
            QTest::keyClick(view_.get(), key.key, key.modifiers);
        QCOMPARE(view_->selected_text(), selected);
    }

    // The selection's end stays in view as the keys move it.
    void the_view_follows_the_selection() {
        // The extra 200 lines make the text taller than the viewport, so the scroll bar has a
        // range to move through.
        view_->append_records(std::vector<std::string>(200, "line"));
        QTest::keyClick(view_.get(), Qt::Key_End, control_shift);
        QScrollBar* bar = view_->verticalScrollBar();
        QCOMPARE(bar->value(), bar->maximum());
        QTest::keyClick(view_.get(), Qt::Key_PageUp, shift);
        QTest::keyClick(view_.get(), Qt::Key_PageUp, shift);
        QVERIFY(bar->value() < bar->maximum());
        // There is no click, so the anchor stays at the text's start, and the selection still
        // begins with the first record.
        QVERIFY(view_->selected_text().startsWith(QStringLiteral("alpha\n")));
    }
};

QTEST_MAIN(ConsoleKeysTest)
#include "console_keys_test.moc"
