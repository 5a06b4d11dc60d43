#include <QApplication>
#include <QBackingStore>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QtTest>
#include <atomic>
#include <cmath>
#include <cstring>
#include <deque>
#include <latch>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "model/hue_to_hex.h"
#include "model/number_format.h"
#include "render/curve_layer.h"
#include "support/built_frame.h"
#include "support/capture_stdout.h"
#include "support/on_screen.h"
#include "widget/elided_label.h"
#include "widget/plot.h"
#include "widget/plot_canvas.h"
#include "widget/series_panel_list.h"
#include "widget/text_pictures.h"

using vantrel::CanvasItem;
using vantrel::Plot;
using vantrel::testing::CaptureStdout;

namespace {

QGroupBox* side_frame(const Plot& plot) {
    return plot.findChild<QGroupBox*>();
}

vantrel::SeriesPanelList* panel_list(const Plot& plot) {
    return plot.findChild<vantrel::SeriesPanelList*>();
}

vantrel::ElidedLabel* label_beside(const QLineEdit* entry) {
    return entry->parentWidget()->findChild<vantrel::ElidedLabel*>();
}

// The series panels' labels, top to bottom, each scrolled into view in turn.
QStringList panel_labels(const Plot& plot) {
    QStringList labels;
    vantrel::SeriesPanelList* list = panel_list(plot);
    for (std::size_t i = 0; i < list->size(); ++i) {
        labels << label_beside(list->scroll_to(i))->full_text();
    }
    return labels;
}

QLineEdit* history_entry(const Plot& plot) {
    return side_frame(plot)->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
}

// The scale entry in the panel of the series labelled `label`, scrolled into view.
QLineEdit* scale_entry(const Plot& plot, const QString& label) {
    vantrel::SeriesPanelList* list = panel_list(plot);
    for (std::size_t i = 0; i < list->size(); ++i) {
        QLineEdit* entry = list->scroll_to(i);
        if (label_beside(entry)->full_text() == label) {
            return entry;
        }
    }
    return nullptr;
}

void press_return(QLineEdit* entry, const QString& text) {
    entry->selectAll();
    QTest::keyClicks(entry, text);
    QTest::keyClick(entry, Qt::Key_Return);
}

void tick(Plot& plot, const std::string& message, int times = 1) {
    for (int i = 0; i < times; ++i) {
        plot.set(message);
        plot.plotloop();
    }
    plot.draw();
}

// A plot in a window on screen, what it prints captured.
struct ShownPlot {
    ShownPlot() { window.show(); }

    QWidget window;
    Plot plot{&window};
    CaptureStdout out;
};

// The picture behind `window`'s backing store, asked for afresh: a paint or a resize may put
// another one there.
QImage* store_of(QWidget& window) {
    QPaintDevice* device = window.backingStore()->paintDevice();
    return device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
}

// The colour of `picture` at a point in the widget's own pixels, on a screen of any scale.
QRgb colour_at(const QImage& picture, double x, double y) {
    const qreal ratio = picture.devicePixelRatio();
    return picture.pixel(static_cast<int>(x * ratio), static_cast<int>(y * ratio)) & 0xffffff;
}

// The device pixels of `picture` that lie wholly within [from, to) of the widget's own pixels.
std::pair<int, int> device_span(const QImage& picture, double from, double to) {
    const qreal ratio = picture.devicePixelRatio();
    return {static_cast<int>(std::ceil(from * ratio)), static_cast<int>(std::floor(to * ratio))};
}

// What the canvas shows, drawn the slow way: every item of the plot, bottom first, each put
// down before the next (a curve by a layer of its own), whether or not anything hides it.
QImage every_item_drawn(const Plot& plot, const QWidget& canvas, qreal ratio) {
    QImage image((QSizeF(canvas.size()) * ratio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(QColor(31, 31, 31));
    const vantrel::PixelRaster raster{reinterpret_cast<std::uint32_t*>(image.bits()),
                                      static_cast<int>(image.bytesPerLine() / 4), image.width(),
                                      image.height()};
    const QFontMetricsF metrics(canvas.font());
    vantrel::TextPictures texts(canvas.font());
    for (const auto& [id, item] : plot.model().items().stacked()) {
        if (item.points.empty()) continue;
        const QColor colour = QColor::fromString(item.colour);
        const QPointF first(item.points.front().x, item.points.front().y);
        const QPointF last(item.points.back().x, item.points.back().y);
        if (item.kind == CanvasItem::Kind::curve) {
            std::vector<vantrel::Point> points;
            for (const vantrel::Point& p : item.points)
                points.push_back({p.x * ratio, p.y * ratio});
            vantrel::CurveLayer layer;
            layer.reset(raster.width, raster.height);
            layer.add(points, colour.rgb(), static_cast<int>(std::lround(2 * ratio)));
            layer.composite_into(raster);
        } else if (item.kind == CanvasItem::Kind::line && first.y() == last.y() && ratio == 1) {
            const int row = static_cast<int>(std::floor(first.y()));
            for (int x = std::max(0, static_cast<int>(std::floor(std::min(first.x(), last.x()))));
                 x <= std::min<double>(raster.width - 1, std::floor(std::max(first.x(), last.x())));
                 ++x) {
                if (row >= 0 && row < raster.height) image.setPixel(x, row, colour.rgb());
            }
        } else if (item.kind == CanvasItem::Kind::line) {
            QPainter painter(&image);
            painter.setPen(QPen(colour, 1));
            painter.drawLine(first, last);
        } else {
            const bool tag = item.anchor == CanvasItem::Anchor::east;
            const vantrel::TextPictures::Picture& text =
                texts.picture(item.text, item.colour, tag ? canvas.width() / 4 : 0, ratio);
            const qreal left = tag ? first.x() - text.advance : first.x();
            QPainter painter(&image);
            painter.drawImage(QPointF(left, first.y() + (metrics.ascent() - metrics.descent()) / 2 -
                                                metrics.ascent()),
                              text.image);
        }
    }
    return image;
}

// A register dump: `series` lines such as "reg_12: 2059.3", record k of slow sines.
std::string register_dump(int series, int k) {
    std::string message;
    for (int s = 0; s < series; ++s) {
        const double value = 2048 + 1000 * std::sin(k * 0.05 + s * 0.7) + s;
        message += "reg_" + std::to_string(s) + ": " +
                   vantrel::format_shortest(std::round(value * 10) / 10) + "\n";
    }
    return message;
}

void verify_same_pixels(const QImage& shown, const QImage& expected) {
    QCOMPARE(shown.size(), expected.size());
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (shown.pixel(x, y) != expected.pixel(x, y)) {
                QFAIL(qPrintable(QStringLiteral("pixel %1, %2 is %3, not %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(shown.pixel(x, y), 8, 16)
                                     .arg(expected.pixel(x, y), 8, 16)));
            }
        }
    }
}

// The next frame the canvas builds is what drawing every item gives at that moment.
void verify_next_frame_shows_every_item(const Plot& plot, vantrel::PlotCanvas& canvas) {
    const auto [shown, expected] = vantrel::testing::next_frame(
        canvas, [&] { return every_item_drawn(plot, canvas, canvas.devicePixelRatioF()); });
    verify_same_pixels(shown, expected);
}

QStringList lines_of(const std::string& text) {
    return QString::fromStdString(text).split('\n', Qt::SkipEmptyParts);
}

}  // namespace

class PlotWidgetTest : public QObject {
    Q_OBJECT
  private slots:
    void titlesSizesAndFillsItsWindow();
    void takesTheCentralPlaceOfAMainWindow();
    void tabReachesTheFormatAfterEveryRecord();
    void panelsComeAndGoWithTheirSeries();
    void panelsFollowTheirSeriesWhenOthersGo_data();
    void panelsFollowTheirSeriesWhenOthersGo();
    void labelsAreShownAsTheyCame();
    void scaleReturnAppliesEveryPanel();
    void historyEntryAppliesAndReportsButIsNeverRewritten();
    void returningSeriesShowsItsSavedScale();
    void panelOutOfViewHoldsItsSavedScaleAsShown();
    void resizeRebuildsExactlyOneGrid();
    void canvasShowsCurvesTagsAndReadableGrid();
    void nameTagsShowMarkupAsText();
    void canvasOnScreenIsItsPicture_data();
    void canvasOnScreenIsItsPicture();
    void pausedPlotSamplesButDoesNotDraw();
    void feedThreadOutlivesThePlot();
    void curvesLookLikeQtsWidePen();
    void everyCurveShowsUnderThoseAbove_data();
    void everyCurveShowsUnderThoseAbove();
    void manySeriesShowAsEveryItemDrawn_data();
    void manySeriesShowAsEveryItemDrawn();
    void frameInProgressStartsAgainWhenSeriesChange();
    void timersTickBringsManySeriesInSlices();
    void staysUsableWhateverTheLabelsAndSeries_data();
    void staysUsableWhateverTheLabelsAndSeries();
    void sidePanelKeepsItsWidthFromRecordToRecord();
    void longNameTagTakesAQuarterOfTheCanvas();
};

void PlotWidgetTest::titlesSizesAndFillsItsWindow() {
    QWidget window;
    auto* plot = new Plot(&window);
    QCOMPARE(window.windowTitle(), QString("Vantrel Plotter"));
    QCOMPARE(window.size(), QSize(800, 400));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(plot->size(), window.size());
    QCOMPARE(side_frame(*plot)->title(), QString("Scale"));
    QCOMPARE(history_entry(*plot)->text(), QString("100"));
    QCOMPARE(history_entry(*plot)->maxLength(), 32767);
    const auto* canvas = plot->findChild<vantrel::PlotCanvas*>();
    QCOMPARE(canvas->height(), window.height());
    QVERIFY(canvas->geometry().right() < side_frame(*plot)->geometry().left());
    QCOMPARE(plot->model().w(), canvas->width());
    QCOMPARE(plot->model().h(), canvas->height());
}

void PlotWidgetTest::takesTheCentralPlaceOfAMainWindow() {
    QMainWindow window;
    auto* plot = new Plot(&window);
    QCOMPARE(window.centralWidget(), plot);
    QCOMPARE(window.windowTitle(), QString("Vantrel Plotter"));
}

void PlotWidgetTest::tabReachesTheFormatAfterEveryRecord() {
    QWidget window;
    Plot plot(&window);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto* every_record = plot.findChild<QCheckBox*>("every_record");
    auto* format = plot.findChild<QComboBox*>("format");
    QVERIFY(every_record != nullptr);
    QVERIFY(format != nullptr);
    // The window opens with the focus where it had it before the box came: on the panels.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(panel_list(plot)));
    // Tab goes down the side panel as it is shown, and Shift+Tab back up.
    every_record->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(every_record, Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), format);
    QTest::keyClick(format, Qt::Key_Backtab);
    QTRY_COMPARE(QApplication::focusWidget(), every_record);
    // Typed into, the focused box changes the format, as a keyboard user means it to.
    QTest::keyClick(every_record, Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), format);
    const int before = format->currentIndex();
    QTest::keyClick(format, Qt::Key_Down);
    QCOMPARE(format->currentIndex(), before + 1);
}

void PlotWidgetTest::panelsComeAndGoWithTheirSeries() {
    // Shown, so that the side panel has room for the rows of every series in any font.
    ShownPlot fixture;
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.window));
    Plot& plot = fixture.plot;
    CaptureStdout& out = fixture.out;
    tick(plot, "a: 1\nb: 2\nc: 3");
    QCOMPARE(panel_labels(plot), QStringList({"a", "b", "c"}));
    QCOMPARE(scale_entry(plot, "b")->text(), QString("1"));
    tick(plot, "c: 3\na: 1");
    QCOMPARE(panel_labels(plot), QStringList({"a", "c"}));
    QCOMPARE(side_frame(plot)->findChildren<QLineEdit*>().size(), 3);
    tick(plot, "c: 3\nb: 2");
    QCOMPARE(panel_labels(plot), QStringList({"c", "b"}));
    QCOMPARE(lines_of(out.text()),
             QStringList({"added new series: a", "added new series: b", "added new series: c",
                          "removed series: b", "removed series: a", "added new series: b"}));
}

void PlotWidgetTest::panelsFollowTheirSeriesWhenOthersGo_data() {
    QTest::addColumn<int>("series");
    QTest::addRow("a few") << 7;
    QTest::addRow("thousands") << 5000;
}

// Texts typed into some entries stay with their series while every third series goes and new
// ones come; scrolled to, each panel shows its own series' label and text.
void PlotWidgetTest::panelsFollowTheirSeriesWhenOthersGo() {
    QFETCH(int, series);
    QWidget window;
    window.show();
    Plot plot(&window);
    CaptureStdout out;
    std::string message;
    for (int i = 0; i < series; ++i)
        message += "s" + std::to_string(i) + ": 1\n";
    tick(plot, message);
    vantrel::SeriesPanelList* list = panel_list(plot);
    for (int i = 1; i < series; i += 2) {
        QLineEdit* entry = list->scroll_to(static_cast<std::size_t>(i));
        entry->selectAll();
        QTest::keyClicks(entry, QString::number(i + 2));
    }
    QStringList labels;
    QStringList texts;
    message.clear();
    for (int i = 0; i < series; ++i) {
        if (i % 3 == 0) continue;
        message += "s" + std::to_string(i) + ": 1\n";
        labels << QStringLiteral("s%1").arg(i);
        texts << (i % 2 == 1 ? QString::number(i + 2) : QStringLiteral("1"));
    }
    message += "new: 1\n";
    labels << "new";
    texts << "1";
    tick(plot, message);
    QCOMPARE(list->size(), static_cast<std::size_t>(labels.size()));
    for (int k = 0; k < labels.size(); ++k) {
        QLineEdit* entry = list->scroll_to(static_cast<std::size_t>(k));
        QCOMPARE(label_beside(entry)->full_text(), labels[k]);
        QCOMPARE(entry->text(), texts[k]);
    }
    QTest::keyClick(list->scroll_to(0), Qt::Key_Return);
    for (int k = 0; k < labels.size(); ++k) {
        QCOMPARE(plot.model().table().scale(static_cast<std::size_t>(k)), texts[k].toDouble());
    }
}

void PlotWidgetTest::labelsAreShownAsTheyCame() {
    QWidget window;
    Plot plot(&window);
    CaptureStdout out;
    tick(plot, "<b>x</b>: 1\ntemp sensor: 2\n{'a'}: 3\n\"q\": 4");
    QCOMPARE(panel_labels(plot), QStringList({"<b>x</b>", "temp sensor", "{'a'}", "\"q\""}));
    for (const QLabel* label : side_frame(plot)->findChildren<QLabel*>()) {
        if (label->text() != "# pts:") {
            QCOMPARE(label->textFormat(), Qt::PlainText);
        }
    }
    // Each label's entry applies to its own series only.
    press_return(scale_entry(plot, "{'a'}"), "3");
    QCOMPARE(plot.model().table().scale(2), 3.0);
    QCOMPARE(plot.model().table().scale(1), 1.0);
    QCOMPARE(plot.model().table().scale(3), 1.0);
}

void PlotWidgetTest::scaleReturnAppliesEveryPanel() {
    QWidget window;
    Plot plot(&window);
    CaptureStdout out;
    tick(plot, "a: 1\nb: 2");
    const std::size_t added = out.text().size();
    scale_entry(plot, "a")->setText("2");
    press_return(scale_entry(plot, "b"), "x");
    QCOMPARE(plot.model().table().scale(0), 2.0);
    QCOMPARE(plot.model().table().scale(1), 1.0);
    const QStringList lines = lines_of(out.text().substr(added));
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], QString("saved scales: {'a': 2.0}"));
    QVERIFY(lines[1].contains("'x'"));
    QCOMPARE(scale_entry(plot, "b")->text(), QString("x"));
}

void PlotWidgetTest::historyEntryAppliesAndReportsButIsNeverRewritten() {
    QWidget window;
    Plot plot(&window);
    CaptureStdout out;
    tick(plot, "a: 1", 3);
    const std::size_t added = out.text().size();
    press_return(history_entry(plot), "50");
    QCOMPARE(plot.model().table().historylen(), std::size_t{50});
    QCOMPARE(plot.model().table().row(0).size(), std::size_t{50});
    press_return(history_entry(plot), "abc");
    QCOMPARE(plot.model().table().historylen(), std::size_t{50});
    QCOMPARE(lines_of(out.text().substr(added)).size(), 1);
    QCOMPARE(history_entry(plot)->text(), QString("abc"));
}

void PlotWidgetTest::returningSeriesShowsItsSavedScale() {
    QWidget window;
    Plot plot(&window);
    CaptureStdout out;
    tick(plot, "a: 1");
    press_return(scale_entry(plot, "a"), "1.23456789");
    tick(plot, "b: 1");
    QVERIFY(scale_entry(plot, "a") == nullptr);
    tick(plot, "b: 1\na: 1");
    QCOMPARE(scale_entry(plot, "a")->text(), QString("1.23457"));
    QCOMPARE(plot.model().table().scale(1), 1.23456789);
}

// A series that comes back far down the list, its panel never scrolled to: Return in another
// panel applies what its entry would show, the saved scale in six digits, as for any panel.
void PlotWidgetTest::panelOutOfViewHoldsItsSavedScaleAsShown() {
    ShownPlot fixture;
    Plot& plot = fixture.plot;
    tick(plot, "a: 1");
    press_return(scale_entry(plot, "a"), "1.23456789");
    std::string message;
    for (int i = 0; i < 300; ++i) {
        message += "s" + std::to_string(i) + ": 1\n";
    }
    tick(plot, message);
    tick(plot, message + "a: 1");
    const std::size_t before = fixture.out.text().size();
    QTest::keyClick(panel_list(plot)->scroll_to(0), Qt::Key_Return);
    QCOMPARE(plot.model().table().scale(300), QString::number(1.23456789, 'g', 6).toDouble());
    QCOMPARE(lines_of(fixture.out.text().substr(before)).size(), 301);
    QCOMPARE(scale_entry(plot, "a")->text(), QString::number(1.23456789, 'g', 6));
}

void PlotWidgetTest::resizeRebuildsExactlyOneGrid() {
    ShownPlot fixture;
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.window));
    Plot& plot = fixture.plot;
    tick(plot, "a: 5\nb: -3");
    const auto* canvas = plot.findChild<vantrel::PlotCanvas*>();
    const std::size_t grid = plot.model().temp_tags().size();
    QVERIFY(grid > 0);
    for (const QSize size : {QSize(600, 300), QSize(900, 500), QSize(640, 480)}) {
        fixture.window.resize(size);
        QTRY_COMPARE(plot.model().w(), canvas->width());
        QCOMPARE(plot.model().h(), canvas->height());
        QCOMPARE(plot.model().temp_tags().size(), grid);
        QCOMPARE(plot.model().items().stacked().size(), grid + 4);
        const CanvasItem& line = plot.model().items()[plot.model().temp_tags().front()];
        QCOMPARE(line.points.back().x, double(canvas->width()));
    }
}

void PlotWidgetTest::canvasShowsCurvesTagsAndReadableGrid() {
    ShownPlot fixture;
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.window));
    Plot& plot = fixture.plot;
    // Extremes off the grid's values, so that no grid line lies over a's curve.
    tick(plot, "a: 1.7\nb: -2.3", 150);
    auto* canvas = plot.findChild<vantrel::PlotCanvas*>();
    const QImage image = vantrel::testing::built_frame(*canvas);
    const int w = canvas->width();
    const double a_row = vantrel::disp(1.7, plot.model().range(), canvas->height());
    const int top = static_cast<int>(a_row);
    QCOMPARE(colour_at(image, w - 3, a_row), 0xcc6666u);
    QCOMPARE(colour_at(image, w / 2, a_row), 0xcc6666u);
    QCOMPARE(colour_at(image, w / 2, 5), 0x1f1f1fu);

    // a's name tag ends 10 pixels left of the newest point: text pixels left of that, none right.
    int tag_pixels = 0;
    const auto [tag_top, tag_bottom] = device_span(image, top - 7, top - 1);
    const auto [tag_left, tag_right] = device_span(image, w - 60, w - 10);
    const auto [clear_left, clear_right] = device_span(image, w - 8, w);
    for (int y = tag_top; y < tag_bottom; ++y) {
        for (int x = tag_left; x < tag_right; ++x) {
            tag_pixels += (image.pixel(x, y) & 0xffffff) != 0x1f1f1fu;
        }
        for (int x = clear_left; x < clear_right; ++x) {
            QCOMPARE(image.pixel(x, y) & 0xffffff, 0x1f1f1fu);
        }
    }
    QVERIFY(tag_pixels > 0);

    // Grid labels: light grey text near x = 10 at each grid line.
    int light = 0;
    const auto [label_left, label_right] = device_span(image, 10, 40);
    const int edge = device_span(image, 3, 3).first;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = label_left; x < label_right; ++x) {
            const QColor c(image.pixel(x, y));
            light += c.red() == c.green() && c.green() == c.blue() && c.red() > 120 &&
                     (image.pixel(edge, y) & 0xffffff) == 0x1f1f1fu;
        }
    }
    QVERIFY(light > 20);
}

// A label is the device's text: drawn as markup, "<i>x</i>" would show as a short "x".
void PlotWidgetTest::nameTagsShowMarkupAsText() {
    ShownPlot fixture;
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.window));
    Plot& plot = fixture.plot;
    tick(plot, "<i>x</i>: 1.7\nb: -2.3", 150);
    auto* canvas = plot.findChild<vantrel::PlotCanvas*>();
    const QImage image = vantrel::testing::built_frame(*canvas);
    const int w = canvas->width();
    const int top = static_cast<int>(vantrel::disp(1.7, plot.model().range(), canvas->height()));
    const auto [tag_top, tag_bottom] = device_span(image, top - 7, top - 1);
    const int tag_end = device_span(image, w - 10, w - 10).first;
    int device_leftmost = image.width();
    for (int y = tag_top; y < tag_bottom; ++y) {
        for (int x = 0; x < tag_end; ++x) {
            if ((image.pixel(x, y) & 0xffffff) != 0x1f1f1fu)
                device_leftmost = std::min(device_leftmost, x);
        }
    }
    const double leftmost = device_leftmost / image.devicePixelRatio();
    const qreal advance = QFontMetricsF(canvas->font()).horizontalAdvance("<i>x</i>");
    QVERIFY2(leftmost < w - 10 - 0.8 * advance && leftmost > w - 10 - 1.2 * advance,
             qPrintable(QStringLiteral("%1 in %2").arg(leftmost).arg(w)));
}

// What a window's backing store holds when a paint begins, as platforms leave it.
enum class StoreBefore { last_frame, transparent, black, older_frame };

void PlotWidgetTest::canvasOnScreenIsItsPicture_data() {
    QTest::addColumn<StoreBefore>("before");
    QTest::addRow("the last frame") << StoreBefore::last_frame;
    // Wayland's shared-memory store fills what is repainted with transparent pixels.
    QTest::addRow("transparent pixels") << StoreBefore::transparent;
    QTest::addRow("black") << StoreBefore::black;
    // Compositors hand buffers back in any order: the store may hold a frame of a while ago.
    QTest::addRow("an older frame") << StoreBefore::older_frame;
}

// On screen a frame is drawn into the window's pixels, a grab draws it into a picture of its
// own: both must show the same, whatever the store held before the paint.
void PlotWidgetTest::canvasOnScreenIsItsPicture() {
    QFETCH(StoreBefore, before);
    ShownPlot fixture;
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.window));
    Plot& plot = fixture.plot;
    auto* canvas = plot.findChild<vantrel::PlotCanvas*>();
    std::deque<QImage> frames;  // the store after each of the last paints, oldest first
    // Frame after frame: what an earlier one drew must not linger, also after the window
    // changed size.
    for (int i = 0; i < 120; ++i) {
        if (i == 60) {
            fixture.window.resize(fixture.window.size() - QSize(60, 40));
            QCoreApplication::processEvents();
        }
        tick(plot,
             "a: " + vantrel::format_shortest(std::sin(i * 0.1)) + "\nb: " + std::to_string(i % 7));
        vantrel::testing::wait_for_frame(*canvas);
        QImage* store = store_of(fixture.window);
        QVERIFY(store);
        switch (before) {
            case StoreBefore::last_frame:
                break;
            case StoreBefore::transparent:
                store->fill(0u);
                break;
            case StoreBefore::black:
                store->fill(0xff000000u);
                break;
            case StoreBefore::older_frame:
                if (frames.size() == 3 && frames.front().size() == store->size() &&
                    frames.front().bytesPerLine() == store->bytesPerLine()) {
                    std::memcpy(store->bits(), frames.front().constBits(),
                                static_cast<std::size_t>(store->sizeInBytes()));
                }
                break;
        }
        canvas->repaint();
        frames.push_back(store_of(fixture.window)->copy());
        if (frames.size() > 3) frames.pop_front();
    }
    const QImage shown = vantrel::testing::on_screen(*canvas);
    const QImage picture = vantrel::testing::built_frame(*canvas);
    QCOMPARE(shown.size(), picture.size());
    QCOMPARE(shown, picture);
}

void PlotWidgetTest::pausedPlotSamplesButDoesNotDraw() {
    QWidget window;
    Plot plot(&window);
    CaptureStdout out;
    tick(plot, "a: 1", 2);
    const std::vector<vantrel::Point> before = plot.model().items()[plot.model().curve(0)].points;
    plot.pause();
    plot.plotloop();
    plot.plotloop();
    plot.draw();
    QCOMPARE(plot.model().items()[plot.model().curve(0)].points, before);
    QCOMPARE(plot.model().table().row(0).at(96), 1.0);
    tick(plot, "a: 1");
    QVERIFY(plot.model().items()[plot.model().curve(0)].points != before);
}

void PlotWidgetTest::feedThreadOutlivesThePlot() {
    auto window = std::make_unique<QWidget>();
    auto* plot = new Plot(window.get());
    const std::shared_ptr<vantrel::PlotInbox> inbox = plot->inbox();
    std::atomic<bool> stop{false};
    std::atomic<int> sets{0};
    std::latch fed(1);
    std::thread feed([&] {
        while (!stop) {
            inbox->set("a: " + std::to_string(sets.load()));
            if (++sets == 100) {
                fed.count_down();
            }
        }
    });
    fed.wait();
    CaptureStdout out;
    for (int i = 0; i < 20; ++i) {
        plot->plotloop();
        plot->draw();
    }
    QCOMPARE(plot->model().table().labels().front(), std::string("a"));
    window.reset();
    const int after = sets.load();
    QTRY_VERIFY(sets.load() > after + 100);
    stop = true;
    feed.join();
}

// The curves are drawn by a CurveLayer, not by Qt's (slow) wide pen: both must paint nearly
// the same pixels, on smooth and on noisy data.
void PlotWidgetTest::curvesLookLikeQtsWidePen() {
    std::mt19937 random(3);
    std::normal_distribution<double> noise(0, 1);
    for (const double noisiness : {0.0, 0.1, 1.0}) {
        std::vector<vantrel::Point> points;
        QPolygonF polygon;
        for (int k = 0; k < 1000; ++k) {
            const double v = std::sin(k * 0.01) * (1 - noisiness) + noisiness * noise(random) * 0.3;
            points.push_back({k * 0.8, 200 - 160 * v});
            polygon << QPointF(points.back().x, points.back().y);
        }
        QImage qt(800, 400, QImage::Format_RGB32);
        QImage own(800, 400, QImage::Format_RGB32);
        qt.fill(Qt::black);
        own.fill(Qt::black);
        {
            QPainter painter(&qt);
            painter.setPen(QPen(Qt::white, 2));
            painter.drawPolyline(polygon);
        }
        vantrel::CurveLayer layer;
        layer.reset(own.width(), own.height());
        layer.add(points, 0xffffffff, 2);
        layer.composite_into({reinterpret_cast<std::uint32_t*>(own.bits()),
                              static_cast<int>(own.bytesPerLine() / 4), own.width(), own.height()});
        int qt_pixels = 0, differing = 0;
        for (int y = 0; y < 400; ++y) {
            for (int x = 0; x < 800; ++x) {
                const bool a = (qt.pixel(x, y) & 0xffffff) != 0;
                const bool b = (own.pixel(x, y) & 0xffffff) != 0;
                qt_pixels += a;
                differing += a != b;
            }
        }
        const double share = double(differing) / qt_pixels;
        QVERIFY2(share < (noisiness == 0 ? 0.02 : 0.15),
                 qPrintable(QString("noise %1: %2 of %3 pixels differ")
                                .arg(noisiness)
                                .arg(differing)
                                .arg(qt_pixels)));
    }
}

void PlotWidgetTest::everyCurveShowsUnderThoseAbove_data() {
    QTest::addColumn<int>("series");
    for (const int series : {2, 64, 65, 130, 300}) {
        QTest::addRow("%d series", series) << series;
    }
}

// The first series lies alone, all others on one row, the last of them on top: however many
// curves there are, each shows where none above it lies, on screen and in a picture.
void PlotWidgetTest::everyCurveShowsUnderThoseAbove() {
    QFETCH(int, series);
    ShownPlot fixture;
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.window));
    Plot& plot = fixture.plot;
    std::string message = "low: -2.3";
    for (int i = 1; i < series; ++i) {
        message += "\ns" + std::to_string(i) + ": 1.7";
    }
    tick(plot, message, 150);
    auto* canvas = plot.findChild<vantrel::PlotCanvas*>();
    vantrel::testing::wait_for_frame(*canvas);
    canvas->repaint();
    const QRgb last =
        QColor::fromString(vantrel::hue_to_hex((series - 1) * (1.0 / series))).rgb() & 0xffffff;
    const double low_row = vantrel::disp(-2.3, plot.model().range(), canvas->height());
    const double row = vantrel::disp(1.7, plot.model().range(), canvas->height());
    for (const QImage& image :
         {vantrel::testing::on_screen(*canvas), vantrel::testing::built_frame(*canvas)}) {
        for (const int x : {canvas->width() / 4, canvas->width() / 2}) {
            QCOMPARE(colour_at(image, x, low_row), 0xcc6666u);
            QCOMPARE(colour_at(image, x, row), last);
        }
    }
}

void PlotWidgetTest::manySeriesShowAsEveryItemDrawn_data() {
    QTest::addColumn<int>("series");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<bool>("sliced");
    QTest::addRow("3 series, history full") << 3 << 120 << false;
    QTest::addRow("300 series, just come") << 300 << 1 << false;
    QTest::addRow("300 series, history full") << 300 << 120 << false;
    QTest::addRow("3000 series, just come") << 3000 << 1 << false;
    QTest::addRow("3000 series, history a fifth full") << 3000 << 20 << false;
    QTest::addRow("3000 series, history full") << 3000 << 120 << false;
    // More name tags than the pictures kept have room for: the rest are shown as they are made.
    QTest::addRow("20000 series, just come") << 20000 << 1 << false;
    // The frame built a few items at a time, an event loop's turn between slices.
    QTest::addRow("300 series, history full, in slices") << 300 << 120 << true;
    QTest::addRow("3000 series, just come, in slices") << 3000 << 1 << true;
}

// Thousands of curves and name tags lie over one another, as a register dump's do; the canvas
// leaves out those hidden under the ones above, and shows what drawing every one would.
void PlotWidgetTest::manySeriesShowAsEveryItemDrawn() {
    QFETCH(int, series);
    QFETCH(int, ticks);
    QFETCH(bool, sliced);
    ShownPlot fixture;
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.window));
    Plot& plot = fixture.plot;
    auto* canvas = plot.findChild<vantrel::PlotCanvas*>();
    if (sliced) canvas->set_slice_time(std::chrono::nanoseconds(0));
    for (int k = 0; k < ticks; ++k) {
        plot.set(register_dump(series, k));
        plot.plotloop();
    }
    plot.draw();
    verify_next_frame_shows_every_item(plot, *canvas);
}

// A frame in progress is dropped when series come and go, and the frame built then shows them
// as they are; meanwhile the window answers, and the redraw asked for waits for the frame.
void PlotWidgetTest::frameInProgressStartsAgainWhenSeriesChange() {
    ShownPlot fixture;
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.window));
    Plot& plot = fixture.plot;
    auto* canvas = plot.findChild<vantrel::PlotCanvas*>();
    canvas->set_slice_time(std::chrono::nanoseconds(0));
    for (int k = 0; k < 30; ++k) {
        plot.set(register_dump(300, k));
        plot.plotloop();
    }
    plot.draw();
    QCoreApplication::processEvents();
    QVERIFY(canvas->building());

    // A sample taken: its redraw waits while the frame is built, the window goes on answering.
    const vantrel::ItemId curve = plot.model().curve(0);
    const std::vector<vantrel::Point> placed = plot.model().items()[curve].points;
    plot.set(register_dump(300, 30));
    plot.plotloop();
    bool answered_while_building = false;
    QMetaObject::invokeMethod(
        canvas, [&] { answered_while_building = canvas->building(); }, Qt::QueuedConnection);
    QCoreApplication::processEvents();
    QVERIFY(answered_while_building);
    QCOMPARE(plot.model().items()[curve].points, placed);
    QTRY_VERIFY(plot.model().items()[curve].points != placed);

    // Half the series replaced by others while the frame they are in is built, paused so that
    // no redraw follows: the frame shows those left and none of the new ones, still unplaced.
    QTRY_VERIFY(canvas->building());
    std::string message;
    for (int s = 0; s < 300; ++s)
        message +=
            (s % 2 == 0 ? "reg_" : "other_") + std::to_string(s) + ": " + std::to_string(s) + "\n";
    plot.set(message);
    plot.pause();
    plot.plotloop();
    QCOMPARE(plot.model().table().labels().back(), "other_299");
    verify_next_frame_shows_every_item(plot, *canvas);
}

// Series that come with a record, from a feeding thread's inbox, are made, placed and drawn by
// the timer's tick and the redraw it asks for, a few at a time: the window answers while the
// curves are half placed and while a frame of them is half built. The frame that shows them
// all is every item drawn.
void PlotWidgetTest::timersTickBringsManySeriesInSlices() {
    ShownPlot fixture;
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.window));
    Plot& plot = fixture.plot;
    auto* canvas = plot.findChild<vantrel::PlotCanvas*>();
    plot.set_slice_time(std::chrono::nanoseconds(0));
    const auto placed = [&](std::size_t series) {
        const vantrel::PlotModel& model = plot.model();
        return model.table().size() == 300 && !model.items()[model.curve(series)].points.empty();
    };
    bool answered_half_placed = false;
    bool answered_half_built = false;
    QTimer answering;
    answering.setInterval(0);
    connect(&answering, &QTimer::timeout, [&] {
        answered_half_placed = answered_half_placed || (placed(0) && !placed(299));
        answered_half_built = answered_half_built || (placed(299) && canvas->building());
    });
    answering.start();
    plot.inbox()->set(register_dump(300, 0));
    for (int frames = 0;; ++frames) {
        QVERIFY(frames < 100);
        bool shown = false;
        const auto [frame, expected] = vantrel::testing::next_frame(*canvas, [&] {
            shown = placed(299);
            return every_item_drawn(plot, *canvas, canvas->devicePixelRatioF());
        });
        if (!shown) continue;
        verify_same_pixels(frame, expected);
        break;
    }
    QVERIFY(answered_half_placed);
    QVERIFY(answered_half_built);
}

void PlotWidgetTest::staysUsableWhateverTheLabelsAndSeries_data() {
    QTest::addColumn<int>("label_length");
    QTest::addColumn<int>("series");
    QTest::addColumn<bool>("overflows");
    for (const int length : {1, 40, 120, 100000}) {
        for (const int series : {1, 40, 2000}) {
            QTest::addRow("label of %d, %d series", length, series)
                << length << series << (series > 1);
        }
    }
}

// The last series' label is `label_length` long, the others short. The window, 800 x 400,
// keeps its size; the canvas keeps two thirds of the width; the panels scroll when they do not
// fit; and each series' entry can be scrolled to and applies to its own series.
void PlotWidgetTest::staysUsableWhateverTheLabelsAndSeries() {
    QFETCH(int, label_length);
    QFETCH(int, series);
    QFETCH(bool, overflows);
    ShownPlot fixture;
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.window));
    Plot& plot = fixture.plot;
    const QSize window_size = fixture.window.size();
    QCOMPARE(window_size, QSize(800, 400));

    QStringList labels;
    for (int i = 0; i + 1 < series; ++i) {
        labels << QStringLiteral("s%1").arg(i);
    }
    QString long_label = "z";
    while (long_label.size() < label_length) {
        long_label += QStringLiteral("-label-%1").arg(long_label.size());
    }
    labels << long_label.left(label_length);
    std::string message;
    for (int i = 0; i < series; ++i) {
        message += labels[i].toStdString() + ": " + std::to_string(i % 17) + "\n";
    }
    tick(plot, message, 3);
    QCoreApplication::processEvents();

    QCOMPARE(fixture.window.size(), window_size);
    QCOMPARE(plot.size(), window_size);
    const auto* canvas = plot.findChild<vantrel::PlotCanvas*>();
    QVERIFY2(3 * canvas->width() >= 2 * plot.width(), qPrintable(QString::number(canvas->width())));
    QCOMPARE(plot.model().w(), canvas->width());
    QCOMPARE(history_entry(plot)->isVisible(), true);
    QVERIFY(
        history_entry(plot)->mapTo(&fixture.window, QPoint(0, history_entry(plot)->height())).y() <=
        window_size.height());
    vantrel::SeriesPanelList* list = panel_list(plot);
    QCOMPARE(list->verticalScrollBar()->isVisible(), overflows);

    // Every entry, scrolled to, is wholly in view beside its own label, takes what is typed.
    const QRect view = list->viewport()->rect();
    for (int i = 0; i < series; ++i) {
        QLineEdit* entry = list->scroll_to(static_cast<std::size_t>(i));
        QVERIFY(entry != nullptr);
        QVERIFY(entry->isVisible());
        const QRect at(entry->mapTo(list->viewport(), QPoint(0, 0)), entry->size());
        QVERIFY2(view.contains(at), qPrintable(QStringLiteral("series %1").arg(i)));
        vantrel::ElidedLabel* label = label_beside(entry);
        QCOMPARE(label->full_text(), labels[i]);
        entry->selectAll();
        QTest::keyClicks(entry, QString::number(i + 2));
    }
    vantrel::ElidedLabel* last = label_beside(list->scroll_to(series - 1));
    QCOMPARE(last->toolTip(), labels.back());
    QCOMPARE(last->accessibleName(), labels.back());
    QVERIFY(last->width() < plot.width() / 3);
    if (label_length >= 40) {
        QVERIFY(last->text().size() < label_length);
        QVERIFY(last->text().endsWith(QChar(0x2026)));
    } else {
        QCOMPARE(last->text(), labels.back());
    }

    const std::size_t before = fixture.out.text().size();
    QTest::keyClick(list->scroll_to(series - 1), Qt::Key_Return);
    for (int i = 0; i < series; ++i) {
        QCOMPARE(plot.model().table().scale(static_cast<std::size_t>(i)), double(i + 2));
    }
    const std::string printed = fixture.out.text().substr(before);
    QCOMPARE(std::count(printed.begin(), printed.end(), '\n'), std::ptrdiff_t(series));
    QVERIFY(printed.starts_with("saved scales: {'"));
    QVERIFY(printed.ends_with("': " + std::to_string(series + 1) + ".0}\n"));
    QCOMPARE(fixture.window.size(), window_size);
}

// Labels that change from record to record do not move the canvas's edge.
void PlotWidgetTest::sidePanelKeepsItsWidthFromRecordToRecord() {
    ShownPlot fixture;
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.window));
    Plot& plot = fixture.plot;
    const auto* canvas = plot.findChild<vantrel::PlotCanvas*>();
    std::set<int> widths;
    for (const char* message : {"\u20ac: 1", "temp\u00b0C: 2", "x: 3", "a much longer label: 4",
                                "\u20ac: 1\ntemp\u00b0C: 2"}) {
        tick(plot, message);
        QCoreApplication::processEvents();
        widths.insert(canvas->width());
    }
    QCOMPARE(widths.size(), std::size_t{1});
}

// A name tag ends 10 pixels left of its newest point and reaches at most a quarter of the
// canvas further left, however long its label.
void PlotWidgetTest::longNameTagTakesAQuarterOfTheCanvas() {
    ShownPlot fixture;
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.window));
    Plot& plot = fixture.plot;
    tick(plot, std::string(300, 'W') + ": 1.7\nb: -2.3", 150);
    auto* canvas = plot.findChild<vantrel::PlotCanvas*>();
    const QImage image = vantrel::testing::built_frame(*canvas);
    const int w = canvas->width();
    const int top = static_cast<int>(vantrel::disp(1.7, plot.model().range(), canvas->height()));
    const auto [tag_top, tag_bottom] = device_span(image, top - 7, top - 1);
    const int tag_end = device_span(image, w - 10, w - 10).first;
    int device_leftmost = image.width();
    for (int y = tag_top; y < tag_bottom; ++y) {
        for (int x = 0; x < tag_end; ++x) {
            if ((image.pixel(x, y) & 0xffffff) != 0x1f1f1fu)
                device_leftmost = std::min(device_leftmost, x);
        }
    }
    const double leftmost = device_leftmost / image.devicePixelRatio();
    QVERIFY2(leftmost >= w - 10 - w / 4 - 1 && leftmost < w - 10 - w / 5,
             qPrintable(QStringLiteral("%1 in %2").arg(leftmost).arg(w)));
}

QTEST_MAIN(PlotWidgetTest)
#include "plot_widget_test.moc"
