#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>
#include <QTest>

#include "view/console_view.h"

using vantrel::ConsoleView;

namespace {

// The fonts a desktop may show "Courier" in, each with its own run of the widget tests.
const QStringList courier_fonts{QStringLiteral("DejaVu Sans Mono"),
                                QStringLiteral("Nimbus Mono PS"),
                                QStringLiteral("Liberation Mono")};

}  // namespace

// Each run of the widget tests names the font its desktop shows "Courier" in (VANTREL_COURIER):
// the console must get that font, and no other of them may be there to fall back on, whatever
// the machine has installed.
class ConsoleFontTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QVERIFY2(courier_fonts.contains(expected()), qPrintable(expected())); }

    void the_console_shows_the_desktops_courier() {
        ConsoleView view;
        const QFontInfo shown(view.font());
        QCOMPARE(shown.family(), expected());
        QVERIFY(shown.fixedPitch());
    }

    void monospace_is_the_desktops_courier_too() {
        QCOMPARE(QFontInfo(QFont(QStringLiteral("monospace"))).family(), expected());
    }

    void the_other_fonts_are_not_there() {
        const QStringList families = QFontDatabase::families();
        QVERIFY(families.contains(expected()));
        for (const QString& other : courier_fonts) {
            if (other != expected()) QVERIFY2(!families.contains(other), qPrintable(other));
        }
    }

  private:
    static QString expected() { return qEnvironmentVariable("VANTREL_COURIER"); }
};

QTEST_MAIN(ConsoleFontTest)
#include "console_font_test.moc"
