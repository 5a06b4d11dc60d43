// Find's case folding against Qt's, over every code point that Qt's Unicode data knows: the
// folding comes from Debian's copy of Unicode's data, which may be a version newer than Qt's.
#include <QChar>
#include <QStringList>
#include <QTest>

#include "text/case_folding.h"

namespace {

QString hex(char32_t code) {
    return QStringLiteral("U+%1").arg(static_cast<uint>(code), 4, 16, QLatin1Char('0')).toUpper();
}

}  // namespace

class CaseFoldingTest : public QObject {
    Q_OBJECT
  private slots:
    void folds_as_qt_does();
    void values_past_the_code_points_stand_for_themselves();
};

void CaseFoldingTest::folds_as_qt_does() {
    QStringList differences;
    int known = 0;
    int folding = 0;
    for (char32_t code = 0; code <= 0x10FFFF; ++code) {
        const QChar::UnicodeVersion version = QChar::unicodeVersion(code);
        if (version == QChar::Unicode_Unassigned || version > QChar::currentUnicodeVersion())
            continue;
        ++known;
        const char32_t expected = QChar::toCaseFolded(code);
        if (expected != code) ++folding;
        if (vantrel::fold_case(code) != expected) {
            differences << hex(code) + QStringLiteral(" folds to ") +
                               hex(vantrel::fold_case(code)) + QStringLiteral(", Qt's to ") +
                               hex(expected);
        }
    }
    qInfo("%d code points compared, %d of them folding", known, folding);
    QCOMPARE(differences, QStringList());
    // Qt's own data holds the foldings: the comparison is not of two identities.
    QVERIFY(folding > 1000);
}

// Where the search keeps bytes that are no UTF-8.
void CaseFoldingTest::values_past_the_code_points_stand_for_themselves() {
    for (const char32_t value : {char32_t{0x110000}, char32_t{0x110041}, char32_t{0x1100FF}})
        QCOMPARE(vantrel::fold_case(value), value);
}

QTEST_APPLESS_MAIN(CaseFoldingTest)
#include "case_folding_test.moc"
