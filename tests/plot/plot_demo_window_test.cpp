// The demo in a real X window: run it, capture its window, read the picture, close the window
// the way a user does and check that the demo ends cleanly.
#include <xcb/xcb.h>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QtTest>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace {

struct XcbConnection {
    XcbConnection() : connection(xcb_connect(nullptr, nullptr)) {}
    ~XcbConnection() { xcb_disconnect(connection); }
    XcbConnection(const XcbConnection&) = delete;
    XcbConnection& operator=(const XcbConnection&) = delete;
    xcb_connection_t* connection;
};

// A picture to look at when a check fails; a passing run leaves nothing behind.
class KeptOnFailure {
  public:
    explicit KeptOnFailure(QString path) : path_(std::move(path)) {}
    ~KeptOnFailure() {
        if (QTest::currentTestFailed()) {
            qInfo("window captured to %s", qPrintable(path_));
        } else {
            QFile::remove(path_);
        }
    }
    KeptOnFailure(const KeptOnFailure&) = delete;
    KeptOnFailure& operator=(const KeptOnFailure&) = delete;

  private:
    QString path_;
};

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    const auto cookie = xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

std::string window_title(xcb_connection_t* c, xcb_window_t window) {
    const auto cookie =
        xcb_get_property(c, 0, window, atom(c, "_NET_WM_NAME"), XCB_GET_PROPERTY_TYPE_ANY, 0, 256);
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(c, cookie, nullptr), &std::free);
    if (!reply) {
        return {};
    }
    return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                       static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
}

std::optional<xcb_window_t> find_window(xcb_connection_t* c, const std::string& title) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
        xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr), &std::free);
    if (!tree) {
        return std::nullopt;
    }
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        if (window_title(c, children[i]) == title) {
            return children[i];
        }
    }
    return std::nullopt;
}

// What a window manager sends when the user clicks a window's close button.
void request_close(xcb_connection_t* c, xcb_window_t window) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom(c, "WM_PROTOCOLS");
    event.data.data32[0] = atom(c, "WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    xcb_flush(c);
}

// A colour as a screen of `format` shows it: 16-bit screens keep fewer bits of each channel.
QRgb as_shown(QRgb colour, QImage::Format format) {
    QImage pixel(1, 1, QImage::Format_RGB32);
    pixel.setPixel(0, 0, colour);
    return pixel.convertToFormat(format).convertToFormat(QImage::Format_RGB32).pixel(0, 0) &
           0xffffff;
}

int count_colour(const QImage& image, QRgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            n += (image.pixel(x, y) & 0xffffff) == colour;
        }
    }
    return n;
}

// Light grey, as the grid labels are drawn, give or take what a 16-bit screen drops.
bool is_light_grey(QRgb pixel) {
    const QColor c(pixel);
    return std::abs(c.red() - c.green()) <= 8 && std::abs(c.green() - c.blue()) <= 8 &&
           c.green() > 100;
}

constexpr std::array<const char*, 5> series_colours{"#cc6666", "#b7cc66", "#66cc8e", "#668ecc",
                                                    "#b766cc"};

// What a capture of the demo's window shows: pixels of the canvas and of each series' colour,
// grid lines at the left edge and how many of them have a label.
struct Reading {
    int canvas = 0;
    std::array<int, series_colours.size()> series{};
    int grid_lines = 0;
    int labelled = 0;

    bool shows_five_series_on_a_grid() const {
        return std::all_of(series.begin(), series.end(), [](int n) { return n > 100; }) &&
               grid_lines >= 9 && grid_lines <= 13 && labelled >= grid_lines - 1;
    }
};

// `picture` in RGB32, as captured from a screen of `shown_format` at `ratio` device pixels to a
// logical one.
Reading read_picture(const QImage& picture, QImage::Format shown_format, qreal ratio) {
    Reading seen;
    const auto device = [ratio](qreal logical) {
        return static_cast<int>(std::lround(logical * ratio));
    };
    seen.canvas = count_colour(picture, as_shown(qRgb(31, 31, 31), shown_format));
    for (std::size_t k = 0; k < series_colours.size(); ++k) {
        seen.series[k] = count_colour(
            picture, as_shown(QColor::fromString(series_colours[k]).rgb(), shown_format));
    }
    const QRgb grid_line = as_shown(0x454545, shown_format);
    const QRgb zero_line = as_shown(0xaaaaaa, shown_format);
    const auto is_grid_line = [&](QRgb pixel) {
        return (pixel & 0xffffff) == grid_line || (pixel & 0xffffff) == zero_line;
    };

    // Grid lines start at the left edge, a pixel or more thick on a scaled screen; their labels
    // sit at x = 10 in light grey.
    for (int y = device(6); y < picture.height() - device(6); ++y) {
        if (!is_grid_line(picture.pixel(device(2), y))) {
            continue;
        }
        const int first = y;
        while (y + 1 < picture.height() && is_grid_line(picture.pixel(device(2), y + 1)))
            ++y;
        const int middle = (first + y) / 2;
        ++seen.grid_lines;
        int label_pixels = 0;
        for (int dy : {-4, -3, -2, 2, 3, 4}) {
            for (int px = device(10); px < device(50); ++px) {
                label_pixels += is_light_grey(picture.pixel(px, middle + device(dy)));
            }
        }
        seen.labelled += label_pixels >= 4;
    }
    return seen;
}

}  // namespace

class PlotDemoWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void showsFiveSeriesOnAGridAndClosesCleanly();
};

void PlotDemoWindowTest::showsFiveSeriesOnAGridAndClosesCleanly() {
    XcbConnection x;
    QVERIFY(!xcb_connection_has_error(x.connection));

    QProcess demo;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    demo.setProcessEnvironment(env);
    demo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    demo.start(VANTREL_PLOT_DEMO, {});
    QVERIFY(demo.waitForStarted());

    std::optional<xcb_window_t> window;
    QTRY_VERIFY_WITH_TIMEOUT((window = find_window(x.connection, "Vantrel Plotter")).has_value(),
                             10000);
    // One more series appears every second or so, up to five: the window is captured again until
    // it shows all five on the grid, or the time is up, and the last capture is judged.
    QImage grabbed;
    Reading seen;
    const auto capture_and_read = [&] {
        grabbed = QGuiApplication::primaryScreen()->grabWindow(*window).toImage();
        seen = read_picture(grabbed.convertToFormat(QImage::Format_RGB32), grabbed.format(),
                            grabbed.devicePixelRatio());
        return seen.shows_five_series_on_a_grid();
    };
    if (!QTest::qWaitFor(capture_and_read, 30000))
        qInfo("no capture within 30 s showed five series on a grid");
    // The screen's own depth (16, 24 or 30 bits) names the capture.
    const QString capture = QStringLiteral(VANTREL_PLOT_CAPTURE_PREFIX "%1.png")
                                .arg(QGuiApplication::primaryScreen()->depth());
    QVERIFY(grabbed.convertToFormat(QImage::Format_RGB32).save(capture));
    const KeptOnFailure kept(capture);
    QCOMPARE(grabbed.deviceIndependentSize(), QSizeF(800, 400));

    QVERIFY2(seen.canvas > grabbed.width() * grabbed.height() / 4, "the canvas is not gray12");
    for (std::size_t k = 0; k < series_colours.size(); ++k)
        QVERIFY2(seen.series[k] > 100, series_colours[k]);
    QVERIFY2(seen.grid_lines >= 9 && seen.grid_lines <= 13,
             qPrintable(QString::number(seen.grid_lines)));
    QVERIFY2(seen.labelled >= seen.grid_lines - 1,
             qPrintable(QString("%1 of %2").arg(seen.labelled).arg(seen.grid_lines)));

    request_close(x.connection, *window);
    QVERIFY(demo.waitForFinished(10000));
    QCOMPARE(demo.exitStatus(), QProcess::NormalExit);
    QCOMPARE(demo.exitCode(), 0);
}

QTEST_MAIN(PlotDemoWindowTest)
#include "plot_demo_window_test.moc"
