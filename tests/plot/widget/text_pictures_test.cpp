#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QStaticText>
#include <QTest>
#include <QtTest>
#include <cmath>

#include "widget/text_pictures.h"

using vantrel::TextPictures;

namespace {

// A text asked for: its text, colour and most width, at a multiple of the screen's scale.
struct Ask {
    QString text;
    QString colour;
    int most_width = 0;
    qreal scale = 1;
};

const TextPictures::Picture& picture_of(TextPictures& pictures, const Ask& ask, qreal ratio) {
    return pictures.picture(ask.text.toStdString(), ask.colour.toStdString(), ask.most_width,
                            ask.scale * ratio);
}

// How far the text that a name tag shows reaches: the label, or as much of it as fits in
// `most_width` with an ellipsis, laid out whole.
qreal shown_width(const Ask& ask, const QFont& font) {
    QString shown = ask.text;
    if (ask.most_width > 0) {
        shown = QFontMetrics(font).elidedText(shown, Qt::ElideRight, ask.most_width);
    }
    QStaticText text(shown);
    text.setTextFormat(Qt::PlainText);
    text.prepare(QTransform(), font);
    return text.size().width();
}

// The glyph pixels of `image`: each is `colour` at some coverage, and there are some.
void expect_tinted(const QImage& image, const QColor& colour) {
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int covered = 0;
    for (int y = 0; y < pixels.height(); ++y) {
        for (int x = 0; x < pixels.width(); ++x) {
            const QRgb p = pixels.pixel(x, y);
            const int alpha = qAlpha(p);
            if (alpha == 0) continue;
            ++covered;
            for (const auto& [channel, want] :
                 {std::pair{qRed(p), colour.red()}, std::pair{qGreen(p), colour.green()},
                  std::pair{qBlue(p), colour.blue()}}) {
                QVERIFY2(std::abs(channel - want * alpha / 255) <= 2,
                         qPrintable(QStringLiteral("pixel %1 at %2, %3 is no shade of %4")
                                        .arg(p, 8, 16)
                                        .arg(x)
                                        .arg(y)
                                        .arg(colour.name())));
            }
        }
    }
    QVERIFY(covered > 0);
}

}  // namespace

class TextPicturesTest : public QObject {
    Q_OBJECT
  private slots:
    void pictureIsTheTextAloneInItsColour_data();
    void pictureIsTheTextAloneInItsColour();
    void laidOutTextLastsWhileFramesAskForIt();
};

void TextPicturesTest::pictureIsTheTextAloneInItsColour_data() {
    QTest::addColumn<QList<Ask>>("earlier");  // asked for in the frame before
    QTest::addColumn<QList<Ask>>("before");   // asked for earlier in the same frame
    QTest::addColumn<Ask>("ask");

    const QFont font = QApplication::font();
    // Widths just at and just below a text's own, rounded up to whole pixels.
    const auto room_of = [&](const QString& text) {
        return static_cast<int>(std::ceil(shown_width({text, "", 0}, font)));
    };
    const QString tag = "reg_01a3";
    const QString wide(12, 'W');
    const QString ascii = "a b-c_d";
    const QString other = "temp\u00b0C \u20ac";
    QTest::addRow("first of its frame") << QList<Ask>{} << QList<Ask>{} << Ask{tag, "#cc6666", 200};
    QTest::addRow("after a wider text in the frame")
        << QList<Ask>{} << QList<Ask>{{wide, "#66cccc", 200}} << Ask{"i", "#cc6666", 200};
    QTest::addRow("after a taller text in the frame")
        << QList<Ask>{} << QList<Ask>{{"x\u2028y\u2028z", "#66cccc", 200}}
        << Ask{"a", "#cc6666", 200};
    QTest::addRow("after a smaller text in the frame")
        << QList<Ask>{} << QList<Ask>{{"i", "#66cccc", 200}} << Ask{wide, "#cc6666", 200};
    QTest::addRow("recoloured since the frame before")
        << QList<Ask>{{tag, "#66cccc", 200}} << QList<Ask>{} << Ask{tag, "#66cc66", 200};
    QTest::addRow("in a second colour in the frame")
        << QList<Ask>{} << QList<Ask>{{tag, "#66cccc", 200}} << Ask{tag, "#66cc66", 200};
    QTest::addRow("another label where one was")
        << QList<Ask>{{"i", "#cc6666", 200}} << QList<Ask>{} << Ask{wide, "#cc6666", 200};
    QTest::addRow("after a move to a screen of another scale")
        << QList<Ask>{{tag, "#cc6666", 200, 2}} << QList<Ask>{} << Ask{tag, "#cc6666", 200};
    QTest::addRow("printable ASCII just as wide as its room")
        << QList<Ask>{} << QList<Ask>{} << Ask{ascii, "#cc6666", room_of(ascii)};
    QTest::addRow("printable ASCII a pixel wider than its room")
        << QList<Ask>{} << QList<Ask>{} << Ask{ascii, "#cc6666", room_of(ascii) - 1};
    QTest::addRow("printable ASCII far wider than its room")
        << QList<Ask>{} << QList<Ask>{} << Ask{QString(40, 'W'), "#cc6666", 100};
    QTest::addRow("other text just as wide as its room")
        << QList<Ask>{} << QList<Ask>{} << Ask{other, "#cc6666", room_of(other)};
    QTest::addRow("other text a pixel wider than its room")
        << QList<Ask>{} << QList<Ask>{} << Ask{other, "#cc6666", room_of(other) - 1};
    QTest::addRow("markup") << QList<Ask>{} << QList<Ask>{} << Ask{"<i>x</i>", "#cc6666", 200};
    QTest::addRow("a register's name")
        << QList<Ask>{} << QList<Ask>{} << Ask{"reg_c350", "#cc6666", 197};
    QTest::addRow("grid label, never cut")
        << QList<Ask>{} << QList<Ask>{{"-1.5", "#aaaaaa", 0}} << Ask{"1e-09", "#aaaaaa", 0};
}

// Whatever was drawn before it, a text's picture is the one it gets first in a frame of its
// own, and shows the text, cut as QFontMetrics cuts it, in its colour alone.
void TextPicturesTest::pictureIsTheTextAloneInItsColour() {
    QFETCH(QList<Ask>, earlier);
    QFETCH(QList<Ask>, before);
    QFETCH(Ask, ask);
    const QFont font = QApplication::font();
    const qreal ratio = qApp->devicePixelRatio();

    TextPictures alone(font);
    const TextPictures::Picture expected = picture_of(alone, ask, ratio);
    alone.end_frame();

    TextPictures pictures(font);
    for (const Ask& other : earlier) {
        picture_of(pictures, other, ratio);
    }
    pictures.end_frame();
    for (const Ask& other : before) {
        picture_of(pictures, other, ratio);
    }
    const TextPictures::Picture& shown = picture_of(pictures, ask, ratio);

    QCOMPARE(shown.image.devicePixelRatio(), ratio);
    QCOMPARE(shown.image, expected.image);
    QCOMPARE(shown.advance, expected.advance);
    QCOMPARE(shown.advance, shown_width(ask, font));
    if (ask.most_width > 0) {
        QVERIFY(shown.advance <= ask.most_width);
    }
    expect_tinted(shown.image, QColor(ask.colour));
    // Where a size is promised without laying the text out, the picture keeps within it.
    if (const std::optional<QSizeF> most =
            pictures.most_size(ask.text.toStdString(), ask.most_width)) {
        QVERIFY(shown.advance <= most->width());
        QVERIFY(shown.image.width() - 2 <= most->width() * shown.image.devicePixelRatio());
        QVERIFY(shown.image.height() - 2 <= most->height() * shown.image.devicePixelRatio());
    }
}

// A text once laid out is found again, with its picture's size, for as long as each frame asks
// for it, by its picture or by finding it; a frame that does not ask drops it.
void TextPicturesTest::laidOutTextLastsWhileFramesAskForIt() {
    const QFont font = QApplication::font();
    const qreal ratio = qApp->devicePixelRatio();
    const Ask ask{"reg_01a3", "#cc6666", 200};
    const std::string text = ask.text.toStdString();
    TextPictures pictures(font);
    QVERIFY(!pictures.laid_out(text, ask.most_width));

    const QImage first = picture_of(pictures, ask, ratio).image;
    pictures.end_frame();
    TextPictures::Text* found = pictures.laid_out(text, ask.most_width);
    QVERIFY(found);
    QCOMPARE(found->size().width(), shown_width(ask, font));
    QVERIFY(!pictures.laid_out(text, ask.most_width + 1));
    pictures.end_frame();  // asked for by finding it alone

    found = pictures.laid_out(text, ask.most_width);
    QVERIFY(found);
    QCOMPARE(pictures.picture(*found, "#cc6666", ratio).image, first);
    QCOMPARE(pictures.picture(*found, "#66cccc", ratio).image,
             picture_of(pictures, {ask.text, "#66cccc", 200}, ratio).image);
    picture_of(pictures, {"reg_01a4", "#cc6666", 200}, ratio);
    TextPictures::Text* other = pictures.laid_out("reg_01a4", 200);
    QVERIFY(other && other != found);
    QCOMPARE(pictures.laid_out(text, ask.most_width, found), found);
    QCOMPARE(pictures.laid_out(text, ask.most_width, other), found);
    QCOMPARE(pictures.laid_out(text, ask.most_width + 1, found), nullptr);
    const std::uint64_t generation = pictures.generation();
    pictures.end_frame();
    QCOMPARE(pictures.generation(), generation);  // nothing dropped
    pictures.end_frame();                         // asked for nothing
    QVERIFY(pictures.generation() != generation);
    QVERIFY(!pictures.laid_out(text, ask.most_width));
}

QTEST_MAIN(TextPicturesTest)
#include "text_pictures_test.moc"
