#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QtTest>
#include <atomic>
#include <cmath>
#include <latch>
#include <memory>
#include <random>
#include <sstream>
#include <thread>

#include "capture_stdout.h"
#include "curve_layer.h"
#include "plot.h"
#include "plot_canvas.h"

using vantrel::CanvasItem;
using vantrel::Plot;
using vantrel::testing::CaptureStdout;

namespace {

QGroupBox* side_frame(const Plot& plot) {
    return plot.findChild<QGroupBox*>();
}

// The series panels' labels, top to bottom.
QStringList panel_labels(const Plot& plot) {
    QStringList labels;
    for (const QLabel* label : side_frame(plot)->findChildren<QLabel*>()) {
        if (label->text() != "# pts:") {
            labels << label->text();
        }
    }
    return labels;
}

QLineEdit* history_entry(const Plot& plot) {
    return side_frame(plot)->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
}

// Series i's scale entry, next to its label in its panel.
QLineEdit* scale_entry(const Plot& plot, const QString& label) {
    for (const QLabel* l : side_frame(plot)->findChildren<QLabel*>()) {
        if (l->text() == label) {
            return l->parentWidget()->findChild<QLineEdit*>();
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

QImage picture_of(QWidget* canvas) {
    return canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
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
    void panelsComeAndGoWithTheirSeries();
    void labelsAreShownAsTheyCame();
    void scaleReturnAppliesEveryPanel();
    void historyEntryAppliesAndReportsButIsNeverRewritten();
    void returningSeriesShowsItsSavedScale();
    void resizeRebuildsExactlyOneGrid();
    void canvasShowsCurvesTagsAndReadableGrid();
    void nameTagsShowMarkupAsText();
    void canvasOnScreenIsItsPicture();
    void pausedPlotSamplesButDoesNotDraw();
    void feedThreadOutlivesThePlot();
    void curvesLookLikeQtsWidePen();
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

void PlotWidgetTest::panelsComeAndGoWithTheirSeries() {
    QWidget window;
    Plot plot(&window);
    CaptureStdout out;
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
    const QImage image = picture_of(canvas);
    const int w = image.width();
    const double a_row = vantrel::disp(1.7, plot.model().range(), canvas->height());
    const int top = static_cast<int>(a_row);
    QCOMPARE(image.pixel(w - 3, top) & 0xffffff, 0xcc6666u);
    QCOMPARE(image.pixel(w / 2, top) & 0xffffff, 0xcc6666u);
    QCOMPARE(image.pixel(w / 2, 5) & 0xffffff, 0x1f1f1fu);

    // a's name tag ends 10 pixels left of the newest point: text pixels left of that, none right.
    int tag_pixels = 0;
    for (int y = top - 7; y < top - 1; ++y) {
        for (int x = w - 60; x < w - 10; ++x) {
            tag_pixels += (image.pixel(x, y) & 0xffffff) != 0x1f1f1fu;
        }
        for (int x = w - 8; x < w; ++x) {
            QCOMPARE(image.pixel(x, y) & 0xffffff, 0x1f1f1fu);
        }
    }
    QVERIFY(tag_pixels > 0);

    // Grid labels: light grey text near x = 10 at each grid line.
    int light = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 10; x < 40; ++x) {
            const QColor c(image.pixel(x, y));
            light += c.red() == c.green() && c.green() == c.blue() && c.red() > 120 &&
                     (image.pixel(3, y) & 0xffffff) == 0x1f1f1fu;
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
    const QImage image = picture_of(canvas);
    const int w = image.width();
    const int top = static_cast<int>(vantrel::disp(1.7, plot.model().range(), canvas->height()));
    int leftmost = w;
    for (int y = top - 7; y < top - 1; ++y) {
        for (int x = 0; x < w - 10; ++x) {
            if ((image.pixel(x, y) & 0xffffff) != 0x1f1f1fu) leftmost = std::min(leftmost, x);
        }
    }
    const qreal advance = QFontMetricsF(canvas->font()).horizontalAdvance("<i>x</i>");
    QVERIFY2(leftmost < w - 10 - 0.8 * advance && leftmost > w - 10 - 1.2 * advance,
             qPrintable(QStringLiteral("%1 in %2").arg(leftmost).arg(w)));
}

// On screen a frame is drawn straight into the window's pixels over the last one, a grab draws
// it afresh into a picture: both must show the same.
void PlotWidgetTest::canvasOnScreenIsItsPicture() {
    ShownPlot fixture;
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.window));
    Plot& plot = fixture.plot;
    auto* canvas = plot.findChild<vantrel::PlotCanvas*>();
    // Frame after frame, each drawn over the last: what the last drew must not linger, also
    // after the window changed size.
    for (int i = 0; i < 120; ++i) {
        if (i == 60) {
            fixture.window.resize(fixture.window.size() - QSize(60, 40));
            QCoreApplication::processEvents();
        }
        tick(plot, "a: " + std::to_string(std::sin(i * 0.1)) + "\nb: " + std::to_string(i % 7));
        canvas->repaint();
    }
    const QPoint at = canvas->mapTo(&fixture.window, QPoint(0, 0));
    const QImage shown =
        fixture.window.screen()
            ->grabWindow(fixture.window.winId(), at.x(), at.y(), canvas->width(), canvas->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    const QImage picture = picture_of(canvas);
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

QTEST_MAIN(PlotWidgetTest)
#include "plot_widget_test.moc"
