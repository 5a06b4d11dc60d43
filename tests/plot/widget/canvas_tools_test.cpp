#include <unistd.h>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtTest>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/number_format.h"
#include "model/read_out.h"
#include "support/built_frame.h"
#include "support/capture_stdout.h"
#include "support/csv_reader.h"
#include "support/file_size_limit.h"
#include "widget/canvas_menu.h"
#include "widget/plot.h"
#include "widget/plot_canvas.h"

using vantrel::CanvasMenu;
using vantrel::Plot;
using vantrel::PlotCanvas;
using vantrel::testing::CaptureStdout;

namespace {

// Two virtual screens side by side, the second at twice the pixel density.
constexpr const char* screens_config = R"({"screens": [
    {"name": "single", "x": 0, "y": 0, "width": 1600, "height": 1000, "logicalDpi": 96, "dpr": 1},
    {"name": "double", "x": 1600, "y": 0, "width": 1600, "height": 1000, "logicalDpi": 96, "dpr": 2}
]})";

QScreen* screen_of(const char* name) {
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->name() == QLatin1String(name)) return screen;
    }
    qFatal("no screen named %s", name);
}

// The desktop's own scaling, which multiplies each screen's density.
qreal scale_factor() {
    bool ok = false;
    const double factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    return ok ? factor : 1;
}

// A plot in a window shown on the screen of the given density (1 or 2), what it prints captured.
struct ShownPlot {
    explicit ShownPlot(int density = 1) {
        window.setScreen(screen_of(density == 1 ? "single" : "double"));
        window.move(window.screen()->geometry().topLeft() + QPoint(10, 10));
        window.show();
    }
    PlotCanvas* canvas() const { return plot.findChild<PlotCanvas*>(); }
    CanvasMenu* menu() const { return canvas()->findChild<CanvasMenu*>(); }

    QWidget window;
    Plot plot{&window};
    CaptureStdout out;
};

void tick(Plot& plot, const std::string& message) {
    plot.set(message);
    plot.plotloop();
    plot.draw();
}

// Label "a,"b"" climbs by one a tick, "c" by a third, so that each column holds its own values.
std::string message_at(int k) {
    char third[32];
    *std::to_chars(third, third + sizeof third, k / 3.0).ptr = '\0';
    return "a,\"b\": " + std::to_string(k) + "\nc: " + third;
}

std::vector<std::vector<double>> history_of(const Plot& plot) {
    std::vector<std::vector<double>> rows;
    const vantrel::SeriesTable& table = plot.model().table();
    for (std::size_t i = 0; i < table.size(); ++i) {
        std::vector<double>& row = rows.emplace_back();
        for (std::size_t k = 0; k < table.row(i).size(); ++k)
            row.push_back(table.row(i).at(k));
    }
    return rows;
}

// Closes the next message box that opens, keeping its title and text.
class MessageBoxCatcher : public QObject {
  public:
    MessageBoxCatcher() {
        connect(&timer_, &QTimer::timeout, this, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                title = box->windowTitle();
                text = box->text();
                timer_.stop();
                box->accept();
            }
        });
        timer_.start(10);
    }
    QString title;
    QString text;

  private:
    QTimer timer_;
};

// The device pixels of `image` under a logical area, at the image's pixel ratio.
QRect device_area(const QImage& image, const QRectF& area) {
    const qreal ratio = image.devicePixelRatio();
    return QRectF(area.topLeft() * ratio, area.size() * ratio).toAlignedRect() & image.rect();
}

// Device pixels of `image` under the logical `area` that are near `colour`.
int pixels_near(const QImage& image, const QRect& area, QRgb colour) {
    const QRect device = device_area(image, area);
    int count = 0;
    for (int y = device.top(); y <= device.bottom(); ++y) {
        for (int x = device.left(); x <= device.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            count += std::abs(qRed(p) - qRed(colour)) + std::abs(qGreen(p) - qGreen(colour)) +
                         std::abs(qBlue(p) - qBlue(colour)) <
                     30;
        }
    }
    return count;
}

// The cursor's rows in logical canvas column x, away from the read-out's box, in logical pixels.
double cursor_pixels(const QImage& image, int x, const QRectF& box = QRectF()) {
    const qreal ratio = image.devicePixelRatio();
    const QRect column =
        device_area(image, QRectF(x, 0, 1, image.deviceIndependentSize().height()));
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const double logical_y = (y + 0.5) / ratio;
        if (!box.isNull() && logical_y >= box.top() - 1 && logical_y <= box.bottom() + 1) continue;
        bool grey = false;
        for (int dx = column.left(); dx <= column.right(); ++dx)
            grey = grey || (image.pixel(dx, y) & 0xffffff) == 0xaaaaaau;
        count += grey;
    }
    return count / ratio;
}

// Whether any column of the canvas is mostly the cursor's grey: grid lines run across, and
// grid labels are short.
bool cursor_shown(PlotCanvas* canvas) {
    const QImage image = vantrel::testing::built_frame(*canvas);
    for (int x = 0; x < canvas->width(); ++x) {
        if (cursor_pixels(image, x) > canvas->height() / 2) return true;
    }
    return false;
}

// Ticks that bring series in, as the running plot has them: the side panel and the canvas take
// their new sizes between ticks.
void tick_laid_out(Plot& plot, int from, int to) {
    for (int k = from; k <= to; ++k)
        tick(plot, message_at(k));
    QCoreApplication::processEvents();
    tick(plot, message_at(to + 1));
}

}  // namespace

class CanvasMenuTest : public QObject {
    Q_OBJECT
  private slots:
    void offersItsThreeActions();
    void pictureIsTheCanvasAtItsPixelRatio_data();
    void pictureIsTheCanvasAtItsPixelRatio();
    void exportedDataReadsBackAsTheShownHistory_data();
    void exportedDataReadsBackAsTheShownHistory();
    void failedWriteShowsItsReason_data();
    void failedWriteShowsItsReason();
    void fullDiskShowsTheSystemsReason_data();
    void fullDiskShowsTheSystemsReason();
    void dialogsJudgeFilesByName_data();
    void dialogsJudgeFilesByName();
};

void CanvasMenuTest::offersItsThreeActions() {
    ShownPlot fixture;
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.window));
    QCOMPARE(fixture.canvas()->contextMenuPolicy(), Qt::CustomContextMenu);
    QStringList actions;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu != nullptr);
        for (const QAction* action : menu->actions())
            actions << action->text();
        menu->close();
    });
    emit fixture.canvas()->customContextMenuRequested(QPoint(20, 20));
    QCOMPARE(actions, QStringList({"Save Image…", "Copy Image", "Export Data…"}));
}

void CanvasMenuTest::pictureIsTheCanvasAtItsPixelRatio_data() {
    QTest::addColumn<int>("density");
    QTest::newRow("density 1") << 1;
    QTest::newRow("density 2") << 2;
}

void CanvasMenuTest::pictureIsTheCanvasAtItsPixelRatio() {
    QFETCH(int, density);
    ShownPlot fixture(density);
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.window));
    const qreal ratio = density * scale_factor();
    QCOMPARE(fixture.canvas()->devicePixelRatioF(), ratio);
    for (int k = 0; k < 150; ++k)
        tick(fixture.plot, "a: " + vantrel::format_shortest(std::sin(k * 0.1)));
    vantrel::testing::built_frame(*fixture.canvas());
    const QImage picture = fixture.menu()->picture();
    QCOMPARE(picture.size(), fixture.canvas()->size() * ratio);
    QCOMPARE(picture.devicePixelRatio(), ratio);
    QVERIFY(pixels_near(picture, picture.rect(), 0xcc6666) > 100 * ratio);

    const QTemporaryDir dir;
    const QString path = dir.filePath("plot.png");
    QVERIFY(fixture.menu()->save_image(picture, path));
    QImage saved(path);
    QCOMPARE(saved.size(), picture.size());
    saved.setDevicePixelRatio(ratio);
    QCOMPARE(saved.convertToFormat(QImage::Format_RGB32),
             picture.convertToFormat(QImage::Format_RGB32));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"plot.png"}));

    fixture.menu()->copy_image(picture);
    QImage copied = QGuiApplication::clipboard()->image();
    QCOMPARE(copied.size(), picture.size());
    copied.setDevicePixelRatio(ratio);
    QCOMPARE(copied.convertToFormat(QImage::Format_RGB32),
             picture.convertToFormat(QImage::Format_RGB32));
}

void CanvasMenuTest::exportedDataReadsBackAsTheShownHistory_data() {
    QTest::addColumn<bool>("paused");
    QTest::newRow("running") << false;
    QTest::newRow("paused, samples taken since") << true;
}

// Paused, the history goes on taking samples: what is exported is what the curves show.
void CanvasMenuTest::exportedDataReadsBackAsTheShownHistory() {
    QFETCH(bool, paused);
    ShownPlot fixture;
    Plot& plot = fixture.plot;
    for (int k = 1; k <= 130; ++k)
        tick(plot, message_at(k));
    const std::vector<std::vector<double>> shown = history_of(plot);
    if (paused) {
        plot.pause();
        for (int k = 0; k < 150; ++k) {
            plot.plotloop();
            plot.draw();
        }
        QVERIFY(history_of(plot) != shown);
    }
    const QTemporaryDir dir;
    const QString path = dir.filePath("plot.csv");
    QVERIFY(fixture.menu()->export_data(plot.shown_history(), path));
    std::ifstream file(path.toStdString(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    const auto records = vantrel::testing::read_csv(text);
    QCOMPARE(records.size(), std::size_t{101});
    QCOMPARE(records[0], (std::vector<std::string>{"sample", "a,\"b\"", "c"}));
    for (std::size_t k = 0; k < 100; ++k) {
        const std::vector<std::string>& record = records[k + 1];
        QCOMPARE(record.size(), std::size_t{3});
        QCOMPARE(record[0], std::to_string(k));
        for (std::size_t i = 0; i < 2; ++i) {
            double value = 0;
            const auto result = std::from_chars(record[i + 1].data(),
                                                record[i + 1].data() + record[i + 1].size(), value);
            QVERIFY(result.ec == std::errc() &&
                    result.ptr == record[i + 1].data() + record[i + 1].size());
            QCOMPARE(value, shown[i][k]);
        }
    }
}

void CanvasMenuTest::failedWriteShowsItsReason_data() {
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("reason");
    const QString missing = QDir::temp().filePath("vantrel-no-such-folder-%1/plot.").arg(getpid());
    // In the desktop's language where Qt or the system has one.
    const QString no_such_file = qt_error_string(ENOENT);
    const QString not_a_directory = qt_error_string(ENOTDIR);
    QTest::newRow("image, folder missing") << "image" << missing + "png" << no_such_file;
    QTest::newRow("data, folder missing") << "data" << missing + "csv" << no_such_file;
    QTest::newRow("image, folder is a file") << "image"
                                             << "/etc/hostname/plot.png" << not_a_directory;
    QTest::newRow("data, folder is a file") << "data"
                                            << "/etc/hostname/plot.csv" << not_a_directory;
}

void CanvasMenuTest::failedWriteShowsItsReason() {
    QFETCH(QString, what);
    QFETCH(QString, path);
    QFETCH(QString, reason);
    ShownPlot fixture;
    tick(fixture.plot, "a: 1");
    MessageBoxCatcher box;
    const bool written = what == "image"
                             ? fixture.menu()->save_image(fixture.menu()->picture(), path)
                             : fixture.menu()->export_data(fixture.plot.shown_history(), path);
    QVERIFY(!written);
    QCOMPARE(box.title, QString("Error"));
    QVERIFY2(box.text.contains(path) && box.text.contains(reason), qPrintable(box.text));
    QVERIFY(!QFile::exists(path));
}

void CanvasMenuTest::fullDiskShowsTheSystemsReason_data() {
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("replacing");
    QTest::newRow("image, new file") << "image" << false;
    QTest::newRow("image, replacing a file") << "image" << true;
    QTest::newRow("data, new file") << "data" << false;
    QTest::newRow("data, replacing a file") << "data" << true;
}

// A disk with room for a few bytes, less than the picture or the data takes.
void CanvasMenuTest::fullDiskShowsTheSystemsReason() {
    QFETCH(QString, what);
    QFETCH(bool, replacing);
    ShownPlot fixture;
    tick(fixture.plot, "a: 1");
    const QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(what == "image" ? "plot.png" : "plot.csv");
    if (replacing) {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        QCOMPARE(old.write("old"), qint64(3));
    }
    MessageBoxCatcher box;
    bool written = true;
    {
        const vantrel::testing::FileSizeLimit limit(8);
        QVERIFY(limit.is_set());
        written = what == "image" ? fixture.menu()->save_image(fixture.menu()->picture(), path)
                                  : fixture.menu()->export_data(fixture.plot.shown_history(), path);
    }
    QVERIFY(!written);
    QCOMPARE(box.text, QString("Could not write %1: %2").arg(path, std::strerror(EFBIG)));
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    if (replacing) {
        QFile old(path);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old"));
        QCOMPARE(left, QStringList{QFileInfo(path).fileName()});
    } else {
        QCOMPARE(left, QStringList());
    }
}

void CanvasMenuTest::dialogsJudgeFilesByName_data() {
    QTest::addColumn<QString>("action");
    QTest::newRow("save image") << "Save Image…";
    QTest::newRow("export data") << "Export Data…";
}

// A file whose name tells no type but whose content does: the dialog lists it without reading
// it (in /proc such a read can wait for ever), so the type shown is not the one its content gives.
void CanvasMenuTest::dialogsJudgeFilesByName() {
    QFETCH(QString, action);
    const QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    const QString read_type = QMimeDatabase().mimeTypeForData(png).comment();
    const QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("picture");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(png), qint64(png.size()));
    }
    ShownPlot fixture;
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.window));
    // The menu's action is chosen, then the dialog is sent to the folder and read.
    QString shown_type;
    int ticks = 0;
    QFileSystemModel* model = nullptr;
    QTimer step;
    connect(&step, &QTimer::timeout, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* entry : menu->actions()) {
                if (entry->text() == action) menu->setActiveAction(entry);
            }
            QTest::keyClick(menu, Qt::Key_Return);
            return;
        }
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        if (!model) {
            // Every file listed, not only those its filter names.
            dialog->setNameFilter("All files (*)");
            dialog->setDirectory(dir.path());
            model = dialog->findChild<QFileSystemModel*>();
            if (!model) dialog->reject();
            return;
        }
        shown_type = model->type(model->index(path));
        if (!shown_type.isEmpty() || ++ticks > 500) {
            step.stop();
            dialog->reject();
        }
    });
    step.start(10);
    emit fixture.canvas()->customContextMenuRequested(QPoint(20, 20));
    QVERIFY(model);
    QVERIFY(!shown_type.isEmpty());
    QVERIFY2(shown_type != read_type, qPrintable(shown_type));
}

class ReadOutTest : public QObject {
    Q_OBJECT
  private slots:
    void showsEachSeriesValueAtTheColumn_data();
    void showsEachSeriesValueAtTheColumn();
    void nothingIsDrawnWhileRunning();
};

void ReadOutTest::showsEachSeriesValueAtTheColumn_data() {
    QTest::addColumn<double>("x");  // share of the canvas's width
    QTest::addColumn<int>("column");
    QTest::newRow("left edge") << 0.0 << 0;
    // Where the fiftieth of the hundred samples is drawn, 99 steps spanning the width: half the
    // width falls between two of them when the width is odd, as the side panel leaves it in some
    // fonts.
    QTest::newRow("middle") << 50.0 / 99 << 50;
    // In the last column, three pixels inside the canvas: at 1.25 the offscreen platform drops
    // moves to the last two.
    QTest::newRow("right edge") << 0.9965 << 99;
}

// 130 samples, then a pause and 150 more: column k still shows sample 31 + k.
void ReadOutTest::showsEachSeriesValueAtTheColumn() {
    QFETCH(double, x);
    QFETCH(int, column);
    ShownPlot fixture;
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.window));
    Plot& plot = fixture.plot;
    PlotCanvas* canvas = fixture.canvas();
    tick_laid_out(plot, 1, 129);
    plot.pause();
    for (int k = 0; k < 150; ++k) {
        plot.plotloop();
        plot.draw();
    }
    QVERIFY(canvas->hasMouseTracking());
    const QPoint at(static_cast<int>(x * canvas->width()), canvas->height() / 2);
    // Sent to the canvas itself: moved through the platform, the pointer lands on a whole pixel
    // of the screen, which at a fractional scale is not where it was asked to go.
    QMouseEvent move(QEvent::MouseMove, QPointF(at), canvas->mapToGlobal(QPointF(at)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
    QTRY_VERIFY(canvas->read_out().has_value() &&
                canvas->read_out()->column == std::size_t(column));
    const vantrel::ReadOutView& view = *canvas->read_out();
    const int sample = 31 + column;
    const std::vector<QString> texts = {
        QString("a,\"b\": %1").arg(sample),
        QString::fromStdString("c: " + vantrel::format_general(sample / 3.0, 4))};
    QCOMPARE(view.texts.size(), texts.size());
    QCOMPARE(view.texts[0].text, texts[0]);
    QCOMPARE(view.texts[1].text, texts[1]);
    QCOMPARE(view.texts[0].colour, QColor("#cc6666"));
    QCOMPARE(view.texts[1].colour, QColor("#66cccc"));
    QVERIFY(QRectF(canvas->rect()).contains(view.box));

    // Drawn: the cursor through the column's points, the texts in their series' colours.
    const QImage image = vantrel::testing::built_frame(*canvas);
    const int cursor = static_cast<int>(std::floor(view.cursor_x));
    QCOMPARE(cursor, std::min(canvas->width() - 1, static_cast<int>(vantrel::read_out_x(
                                                       column, plot.model().w(), 100))));
    QVERIFY(cursor_pixels(image, cursor, view.box) > canvas->height() - view.box.height() - 4);
    const QFontMetricsF metrics(canvas->font());
    for (std::size_t i = 0; i < 2; ++i) {
        const QRect text_area =
            QRectF(view.texts[i].top_left,
                   QSizeF(metrics.horizontalAdvance(view.texts[i].text), metrics.height()))
                .toAlignedRect();
        QVERIFY(pixels_near(image, text_area, view.texts[i].colour.rgb()) > 10);
        QCOMPARE(pixels_near(image, text_area, view.texts[1 - i].colour.rgb()), 0);
    }
}

void ReadOutTest::nothingIsDrawnWhileRunning() {
    ShownPlot fixture;
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.window));
    Plot& plot = fixture.plot;
    PlotCanvas* canvas = fixture.canvas();
    auto* side = plot.findChild<QGroupBox*>();
    tick_laid_out(plot, 1, 129);
    const QPoint middle(canvas->width() / 2, canvas->height() / 2);

    // Running: the mouse is not even followed. (Each tick of the running plot takes the latest
    // record again and moves the curves on, so its picture is no fixed one to compare with.)
    QTest::mouseMove(canvas, middle);
    QTest::mouseMove(canvas, middle + QPoint(3, 1));
    QVERIFY(!canvas->hasMouseTracking());
    QVERIFY(!canvas->read_out().has_value());
    QVERIFY(!cursor_shown(canvas));

    plot.pause();
    plot.plotloop();
    QTest::mouseMove(canvas, middle);
    QTRY_VERIFY(canvas->read_out().has_value());
    QVERIFY(cursor_shown(canvas));

    // Leaving the canvas hides it; coming back shows it again.
    QTest::mouseMove(side, QPoint(5, 5));
    QTRY_VERIFY(!canvas->read_out().has_value());
    QVERIFY(!cursor_shown(canvas));
    QTest::mouseMove(canvas, middle);
    QTRY_VERIFY(canvas->read_out().has_value());

    // Running again hides it and stops following the mouse.
    tick(plot, message_at(131));
    QVERIFY(!canvas->read_out().has_value());
    QVERIFY(!canvas->hasMouseTracking());
    QTest::mouseMove(canvas, middle + QPoint(8, 0));
    QVERIFY(!canvas->read_out().has_value());
    QVERIFY(!cursor_shown(canvas));
}

int main(int argc, char** argv) {
    const std::filesystem::path config = std::filesystem::temp_directory_path() /
                                         ("vantrel-screens-" + std::to_string(getpid()) + ".json");
    std::ofstream(config) << screens_config;
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + config.c_str());
    QApplication app(argc, argv);
    std::filesystem::remove(config);
    CanvasMenuTest menu;
    ReadOutTest read_out;
    return QTest::qExec(&menu, argc, argv) | QTest::qExec(&read_out, argc, argv);
}

#include "canvas_tools_test.moc"
