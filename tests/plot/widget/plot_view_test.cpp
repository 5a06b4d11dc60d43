// The user's view of the plot window, driven by real mouse and key events: the wheel, a drag and
// a double click on the canvas, the range bar, and clicks on and keys for the series' labels.
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <QtTest>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/built_frame.h"
#include "support/capture_stdout.h"
#include "support/csv_reader.h"
#include "widget/canvas_menu.h"
#include "widget/elided_label.h"
#include "widget/plot.h"
#include "widget/plot_canvas.h"
#include "widget/range_bar.h"
#include "widget/series_panel_list.h"

using vantrel::Plot;
using vantrel::PlotCanvas;
using vantrel::RangeChoice;
using vantrel::testing::CaptureStdout;

namespace {

constexpr QRgb grid_line = 0x454545;
constexpr QRgb zero_line = 0xaaaaaa;
constexpr QRgb first_colour = 0xcc6666;   // a, of two series
constexpr QRgb second_colour = 0x66cccc;  // b

// Two flat series at -10 and 10: the range follows to exactly -10..10 and stays there, however
// many ticks the plot's own timer adds.
constexpr const char* message = "a: -10\nb: 10";

struct ShownPlot {
    ShownPlot() {
        window.show();
        for (int k = 0; k < 100; ++k) {
            plot.set(message);
            plot.plotloop();
        }
        plot.draw();
    }
    PlotCanvas* canvas() const { return plot.findChild<PlotCanvas*>(); }
    vantrel::RangeBar* bar() const { return plot.findChild<vantrel::RangeBar*>(); }
    template <typename T>
    T* in_bar(const char* name) const {
        return bar()->findChild<T*>(name);
    }
    double min() const { return plot.model().range().min(); }
    double max() const { return plot.model().range().max(); }

    QWidget window;
    Plot plot{&window};
    CaptureStdout out;
};

void turn_wheel(QWidget* widget, QPoint at, int eighths) {
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, eighths), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

// Whether a pixel near `colour` lies in logical column x within a logical row of `row`.
bool colour_near_row(const QImage& image, double x, double row, QRgb colour) {
    const qreal ratio = image.devicePixelRatio();
    const int column = static_cast<int>(x * ratio);
    for (int y = static_cast<int>(std::floor((row - 1) * ratio));
         y <= static_cast<int>(std::ceil((row + 1) * ratio)); ++y) {
        if (y < 0 || y >= image.height()) continue;
        const QRgb p = image.pixel(column, y);
        if (std::abs(qRed(p) - qRed(colour)) + std::abs(qGreen(p) - qGreen(colour)) +
                std::abs(qBlue(p) - qBlue(colour)) <
            30)
            return true;
    }
    return false;
}

int pixels_near(const QImage& image, QRgb colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            count += std::abs(qRed(p) - qRed(colour)) + std::abs(qGreen(p) - qGreen(colour)) +
                         std::abs(qBlue(p) - qBlue(colour)) <
                     30;
        }
    }
    return count;
}

// Row of `value` on a canvas `h` high over lo..hi: the range fills all but 20 rows at each end.
double row_of(double value, double lo, double hi, double h) {
    return 20 + (h - 40) * (hi - value) / (hi - lo);
}

// The canvas has taken its size under the range bar, and the plot has laid itself out for it.
bool laid_out_under_the_bar(const ShownPlot& fixture) {
    return fixture.bar()->isVisible() &&
           fixture.canvas()->height() + fixture.bar()->height() == fixture.plot.height() &&
           fixture.plot.model().h() == fixture.canvas()->height();
}

vantrel::ElidedLabel* label_of(const Plot& plot, std::size_t series) {
    QLineEdit* entry = plot.findChild<vantrel::SeriesPanelList*>()->scroll_to(series);
    return entry->parentWidget()->findChild<vantrel::ElidedLabel*>();
}

}  // namespace

class PlotViewTest : public QObject {
    Q_OBJECT
  private slots:
    void untouchedPlotShowsNoRangeBar();
    void wheelZoomsAroundThePointer_data();
    void wheelZoomsAroundThePointer();
    void dragPansTheRange();
    void fixedRangeHoldsUntilDoubleClick();
    void badBoundsAreReported();
    void clickOnALabelHidesAndShowsItsSeries();
    void keyboardHidesAndShowsASeries();
    void pausedPlotZoomsAndHidesWhatItShows();
};

void PlotViewTest::untouchedPlotShowsNoRangeBar() {
    ShownPlot fixture;
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.window));
    QVERIFY(!fixture.bar()->isVisible());
    QCOMPARE(fixture.canvas()->height(), fixture.plot.height());
    // A plain click is no drag: the range still follows the data.
    QTest::mouseClick(fixture.canvas(), Qt::LeftButton, {}, QPoint(100, 100));
    QCOMPARE(fixture.plot.model().range_mode(), RangeChoice::Mode::automatic);
    QVERIFY(!fixture.bar()->isVisible());
}

void PlotViewTest::wheelZoomsAroundThePointer_data() {
    QTest::addColumn<int>("eighths");
    QTest::addColumn<double>("share");  // of the canvas's height, where the pointer is
    QTest::addRow("one notch in, middle") << 120 << 0.5;
    QTest::addRow("two notches in, upper part") << 240 << 0.3;
    QTest::addRow("one notch out, lower part") << -120 << 0.8;
}

void PlotViewTest::wheelZoomsAroundThePointer() {
    QFETCH(int, eighths);
    QFETCH(double, share);
    ShownPlot fixture;
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.window));
    PlotCanvas* canvas = fixture.canvas();
    const double h = canvas->height();
    const QPoint at(canvas->width() / 2, static_cast<int>(h * share));
    // The value under the pointer, from the rows the range fills.
    const double value = 10 - 20 * (at.y() - 20) / (h - 40);
    const double factor = std::pow(0.8, eighths / 120.0);
    turn_wheel(canvas, at, eighths);
    QCOMPARE(fixture.plot.model().range_mode(), RangeChoice::Mode::zoomed);
    const double lo = value - (value + 10) * factor;
    const double hi = value + (10 - value) * factor;
    QVERIFY(std::abs(fixture.min() - lo) < 1e-9);
    QVERIFY(std::abs(fixture.max() - hi) < 1e-9);

    // The window says the range is the user's; the canvas makes room for the bar.
    QTRY_VERIFY(laid_out_under_the_bar(fixture));
    QCOMPARE(fixture.in_bar<QLabel>("range_state")->text(), QString("Range: zoomed"));
    // Six significant digits.
    QVERIFY(std::abs(fixture.in_bar<QLineEdit>("range_min")->text().toDouble() - lo) <=
            1e-5 * std::abs(lo));

    // The grid's lines lie where its nice steps fall in the new range: the step is the smallest
    // of 1, 2 or 5 times a power of ten that is at least a tenth of the range.
    double step = 0;
    for (const double candidate : {0.1, 0.2, 0.5, 1.0, 2.0, 5.0, 10.0}) {
        if (step == 0 && candidate >= (hi - lo) / 10) step = candidate;
    }
    QTRY_VERIFY(fixture.plot.model().h() == canvas->height());
    const QImage picture = vantrel::testing::built_frame(*canvas);
    const double shown_h = canvas->height();
    const double x = canvas->width() * 0.6;
    int lines = 0;
    for (double v = std::floor(lo / step) * step; v <= hi + 1e-9; v += step) {
        if (v < lo - 1e-9) continue;
        const double row = row_of(v, lo, hi, shown_h);
        const bool zero = std::abs(v) < 1e-9;
        QVERIFY2(colour_near_row(picture, x, row, zero ? zero_line : grid_line),
                 qPrintable(QStringLiteral("no grid line for %1 at row %2").arg(v).arg(row)));
        // Half way to the next line there is none.
        const double between = row_of(v + step / 2, lo, hi, shown_h);
        if (v + step <= hi) {
            QVERIFY(!colour_near_row(picture, x, between, grid_line));
        }
        ++lines;
    }
    QVERIFY(lines >= 5);
    // The flat curves sit where their values are, when they are in view.
    for (const auto& [v, colour] : {std::pair{-10.0, first_colour}, {10.0, second_colour}}) {
        const double row = row_of(v, lo, hi, shown_h);
        if (row > 2 && row < shown_h - 2) {
            QVERIFY(colour_near_row(picture, x, row, colour));
        } else {
            QCOMPARE(pixels_near(picture, colour), 0);
        }
    }
    // The data do not move the range back.
    fixture.plot.set(message);
    fixture.plot.plotloop();
    fixture.plot.draw();
    QVERIFY(std::abs(fixture.min() - lo) < 1e-9);
}

void PlotViewTest::dragPansTheRange() {
    ShownPlot fixture;
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.window));
    PlotCanvas* canvas = fixture.canvas();
    // Control+R opens the bar, the range still the data's.
    QTest::keyClick(&fixture.window, Qt::Key_R, Qt::ControlModifier);
    QTRY_VERIFY(laid_out_under_the_bar(fixture));
    QCOMPARE(fixture.in_bar<QLabel>("range_state")->text(), QString("Range: automatic"));
    QCOMPARE(fixture.in_bar<QLineEdit>("range_min")->text(), QString("-10"));
    QCOMPARE(fixture.in_bar<QLineEdit>("range_max")->text(), QString("10"));
    QCOMPARE(fixture.plot.model().range_mode(), RangeChoice::Mode::automatic);

    const double h = canvas->height();
    const QPoint from(canvas->width() / 2, canvas->height() / 2);
    QTest::mousePress(canvas, Qt::LeftButton, {}, from);
    QTest::mouseMove(canvas, from + QPoint(0, 30));
    QTest::mouseMove(canvas, from + QPoint(0, 50));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, from + QPoint(0, 50));
    // Dragged down by 50 rows: the values go down with the pointer.
    const double delta = 50 * 20 / (h - 40);
    QVERIFY(std::abs(fixture.min() - (-10 + delta)) < 1e-9);
    QVERIFY(std::abs(fixture.max() - (10 + delta)) < 1e-9);
    QCOMPARE(fixture.in_bar<QLabel>("range_state")->text(), QString("Range: zoomed"));
    // b's flat line at 10 went down by 50 rows.
    const QImage picture = vantrel::testing::built_frame(*canvas);
    QVERIFY(colour_near_row(picture, canvas->width() * 0.6, 20 + 50, second_colour));
    // A move without the button pans nothing.
    QTest::mouseMove(canvas, from);
    QVERIFY(std::abs(fixture.min() - (-10 + delta)) < 1e-9);
}

void PlotViewTest::fixedRangeHoldsUntilDoubleClick() {
    ShownPlot fixture;
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.window));
    QTest::keyClick(&fixture.window, Qt::Key_R, Qt::ControlModifier);
    QTRY_VERIFY(fixture.bar()->isVisible());
    QLineEdit* min = fixture.in_bar<QLineEdit>("range_min");
    QLineEdit* max = fixture.in_bar<QLineEdit>("range_max");
    QVERIFY(min->hasFocus());
    QTest::keyClicks(min, "-20");
    max->selectAll();
    QTest::keyClicks(max, "50");
    QTest::mouseClick(fixture.in_bar<QPushButton>("fixed_range"), Qt::LeftButton);
    QCOMPARE(fixture.plot.model().range_mode(), RangeChoice::Mode::fixed);
    QCOMPARE(fixture.min(), -20.0);
    QCOMPARE(fixture.max(), 50.0);
    QCOMPARE(fixture.in_bar<QLabel>("range_state")->text(), QString("Range: fixed"));

    // New data do not move it.
    for (int k = 0; k < 100; ++k) {
        fixture.plot.set("a: 500\nb: 600");
        fixture.plot.plotloop();
    }
    fixture.plot.draw();
    QCOMPARE(fixture.min(), -20.0);
    QCOMPARE(fixture.max(), 50.0);

    // A double click gives the range back to the data, and the bar goes.
    PlotCanvas* canvas = fixture.canvas();
    QTest::mouseDClick(canvas, Qt::LeftButton, {}, QPoint(100, 100));
    QCOMPARE(fixture.plot.model().range_mode(), RangeChoice::Mode::automatic);
    QCOMPARE(fixture.min(), 500.0);
    QCOMPARE(fixture.max(), 600.0);
    QTRY_VERIFY(!fixture.bar()->isVisible());
    QTRY_COMPARE(canvas->height(), fixture.plot.height());

    // "Auto range" does the same from a zoom.
    turn_wheel(canvas, QPoint(100, 100), 120);
    QTRY_VERIFY(fixture.bar()->isVisible());
    QTest::mouseClick(fixture.in_bar<QPushButton>("auto_range"), Qt::LeftButton);
    QCOMPARE(fixture.plot.model().range_mode(), RangeChoice::Mode::automatic);
    QCOMPARE(fixture.min(), 500.0);
    QTRY_VERIFY(!fixture.bar()->isVisible());
}

void PlotViewTest::badBoundsAreReported() {
    ShownPlot fixture;
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.window));
    QTest::keyClick(&fixture.window, Qt::Key_R, Qt::ControlModifier);
    QTRY_VERIFY(fixture.bar()->isVisible());
    QLineEdit* min = fixture.in_bar<QLineEdit>("range_min");
    min->selectAll();
    QTest::keyClicks(min, "low");
    QTest::keyClick(min, Qt::Key_Return);
    QCOMPARE(fixture.plot.model().range_mode(), RangeChoice::Mode::automatic);
    QVERIFY(fixture.out.text().find("could not read the range's minimum from 'low'\n") !=
            std::string::npos);
}

void PlotViewTest::clickOnALabelHidesAndShowsItsSeries() {
    ShownPlot fixture;
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.window));
    Plot& plot = fixture.plot;
    PlotCanvas* canvas = fixture.canvas();
    QTRY_VERIFY(plot.model().h() == canvas->height());
    plot.draw();
    QTRY_VERIFY(pixels_near(vantrel::testing::built_frame(*canvas), first_colour) > 100);
    vantrel::ElidedLabel* a = label_of(plot, 0);
    QCOMPARE(a->full_text(), QString("a"));
    QVERIFY(!a->font().strikeOut());

    QTest::mouseClick(a, Qt::LeftButton);
    QVERIFY(plot.model().table().series()[0].hidden);
    QVERIFY(label_of(plot, 0)->font().strikeOut());
    // Not drawn; b is, and the range is b's alone (10, widened).
    QTRY_COMPARE(pixels_near(vantrel::testing::built_frame(*canvas), first_colour), 0);
    QVERIFY(pixels_near(vantrel::testing::built_frame(*canvas), second_colour) > 100);
    QVERIFY(std::abs(fixture.min() - 10) < 1e-6);
    // Its history goes on.
    plot.set("a: 3\nb: 10");
    plot.plotloop();
    plot.draw();
    QCOMPARE(plot.model().table().row(0).newest(), 3.0);

    // Exported, it keeps its column, and the last column names it.
    const QTemporaryDir dir;
    const QString path = dir.filePath("plot.csv");
    QVERIFY(canvas->findChild<vantrel::CanvasMenu*>()->export_data(plot.shown_history(), path));
    std::ifstream file(path.toStdString(), std::ios::binary);
    const auto records = vantrel::testing::read_csv(
        std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
    QCOMPARE(records.front(), (std::vector<std::string>{"sample", "a", "b", "hidden"}));
    QCOMPARE(records.back(), (std::vector<std::string>{"99", "3", "10", "a"}));

    // Clicked again, it comes back in its place and colour.
    QTest::mouseClick(label_of(plot, 0), Qt::LeftButton);
    QVERIFY(!plot.model().table().series()[0].hidden);
    QVERIFY(!label_of(plot, 0)->font().strikeOut());
    QTRY_VERIFY(pixels_near(vantrel::testing::built_frame(*canvas), first_colour) > 100);
    QCOMPARE(fixture.min(), -10.0);
}

// Without a mouse: Tab from a's scale entry reaches b's label, Space hides b and Space again
// shows it; a screen reader hears the label say so.
void PlotViewTest::keyboardHidesAndShowsASeries() {
    ShownPlot fixture;
    fixture.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&fixture.window));
    Plot& plot = fixture.plot;
    const auto name_of = [](QWidget* widget) {
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
    };
    auto* list = plot.findChild<vantrel::SeriesPanelList*>();
    QLineEdit* a_entry = list->scroll_to(0);
    a_entry->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), a_entry);
    QTest::keyClick(a_entry, Qt::Key_Tab);
    vantrel::ElidedLabel* b = label_of(plot, 1);
    QTRY_COMPARE(QApplication::focusWidget(), b);
    QCOMPARE(name_of(b), QString("b"));

    QTest::keyClick(b, Qt::Key_Space);
    QVERIFY(plot.model().table().series()[1].hidden);
    QVERIFY(!plot.model().table().series()[0].hidden);
    QVERIFY(label_of(plot, 1)->font().strikeOut());
    QCOMPARE(name_of(label_of(plot, 1)), QString("b (hidden)"));
    QCOMPARE(QApplication::focusWidget(), label_of(plot, 1));

    QTest::keyClick(label_of(plot, 1), Qt::Key_Space);
    QVERIFY(!plot.model().table().series()[1].hidden);
    QVERIFY(!label_of(plot, 1)->font().strikeOut());
    QCOMPARE(name_of(label_of(plot, 1)), QString("b"));
    // Shift+Tab goes back to a's entry, past no other label.
    QTest::keyClick(label_of(plot, 1), Qt::Key_Backtab);
    QTRY_COMPARE(QApplication::focusWidget(), a_entry);
}

void PlotViewTest::pausedPlotZoomsAndHidesWhatItShows() {
    ShownPlot fixture;
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.window));
    Plot& plot = fixture.plot;
    PlotCanvas* canvas = fixture.canvas();
    QTRY_VERIFY(plot.model().h() == canvas->height());
    plot.draw();
    plot.pause();
    plot.plotloop();
    // Samples taken while paused are not what the curves show.
    for (int k = 0; k < 100; ++k) {
        plot.set("a: 0\nb: 0");
        plot.pause();
        plot.plotloop();
    }
    const QPoint middle(canvas->width() / 2, canvas->height() / 2);
    QTest::mouseMove(canvas, middle);
    QTRY_VERIFY(canvas->read_out().has_value());
    QCOMPARE(canvas->read_out()->texts.size(), std::size_t{2});

    // Zoomed out around the middle, the held curves come in from the edges.
    turn_wheel(canvas, middle, -120 * 3);
    QTRY_VERIFY(laid_out_under_the_bar(fixture));
    const double lo = fixture.min();
    const double hi = fixture.max();
    QVERIFY(hi > 10 && lo < -10);
    const QImage picture = vantrel::testing::built_frame(*canvas);
    const double x = canvas->width() * 0.6;
    QVERIFY(colour_near_row(picture, x, row_of(-10, lo, hi, canvas->height()), first_colour));
    QVERIFY(colour_near_row(picture, x, row_of(10, lo, hi, canvas->height()), second_colour));

    // Hidden while paused: gone from the canvas and from the read-out.
    QTest::mouseClick(label_of(plot, 1), Qt::LeftButton);
    QTRY_COMPARE(pixels_near(vantrel::testing::built_frame(*canvas), second_colour), 0);
    QVERIFY(pixels_near(vantrel::testing::built_frame(*canvas), first_colour) > 50);
    QTest::mouseMove(canvas, middle + QPoint(4, 0));
    QTRY_COMPARE(canvas->read_out()->texts.size(), std::size_t{1});
    QVERIFY(canvas->read_out()->texts.front().text.startsWith("a: -10"));
}

QTEST_MAIN(PlotViewTest)
#include "plot_view_test.moc"
