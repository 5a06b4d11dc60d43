#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "console/command_line.h"
#include "console/main_window.h"
#include "main_window_fixture.h"
#include "pseudo_terminal/pseudo_terminal.h"
#include "support/eventually.h"
#include "view/console_view.h"

using vantrel::ConsoleView;
using vantrel::PseudoTerminal;

namespace {

// Space between the frame and the text, as the view leaves it.
constexpr int margin = 4;
// How long a device's bytes may take through a loaded machine's reader and window.
constexpr int device_wait_ms = 30'000;
// 2025-12-17 19:33:20.456 UTC.
constexpr std::int64_t arrival = 1'766'000'000'456;

// The time as Qt reads it, the gutter's text.
QString qt_time(std::int64_t ms) {
    return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("HH:mm:ss.zzz"));
}

std::int64_t now_ms() {
    return QDateTime::currentMSecsSinceEpoch();
}

// Where the text begins past the gutter: the widest time the font draws, then a space.
int gutter(const ConsoleView& view) {
    const QFontMetricsF metrics(view.font(), view.viewport());
    return static_cast<int>(std::ceil(metrics.horizontalAdvance(QStringLiteral("00:00:00.000 "))));
}

QImage picture_of(QWidget& viewport) {
    return viewport.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The console as Qt draws it: on its base, each line's time at the left margin and its text past
// the gutter, one row each.
struct Drawn {
    QString time;
    QString text;
    QColor colour;
};
QImage drawn_by_qt(const ConsoleView& view, const QImage& like, const std::vector<Drawn>& lines) {
    QImage expected(like.size(), QImage::Format_RGB32);
    expected.setDevicePixelRatio(like.devicePixelRatio());
    expected.fill(view.palette().base().color());
    QPainter painter(&expected);
    painter.setFont(view.font());
    const QWidget* viewport = view.viewport();
    painter.setClipRect(0, margin, viewport->width(), viewport->height() - margin);
    const QFontMetrics metrics(view.font());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const double baseline =
            margin + metrics.ascent() + static_cast<double>(i) * metrics.lineSpacing();
        painter.setPen(view.palette().placeholderText().color());
        painter.drawText(QPointF(margin, baseline), lines[i].time);
        painter.setPen(lines[i].colour);
        painter.drawText(QPointF(margin + gutter(view), baseline), lines[i].text);
    }
    return expected;
}

bool is_base(const QImage& picture, const QColor& base, QRect area) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (picture.pixelColor(x, y) != base) return false;
        }
    }
    return true;
}

QAction* option(vantrel::MainWindow& window, const QString& text) {
    for (QAction* action :
         window.findChild<QToolButton*>(QStringLiteral("options"))->menu()->actions()) {
        if (action->text() == text) return action;
    }
    return nullptr;
}

QByteArray file_bytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

}  // namespace

class TimestampsTest : public vantrel::testing::MainWindowFixture {
    Q_OBJECT

  private:
    std::unique_ptr<ConsoleView> view_;

    [[nodiscard]] bool show_view() {
        view_ = std::make_unique<ConsoleView>();
        view_->resize(700, 300);  // room for a time and a record on one row
        view_->move(300, 300);
        view_->show();
        return QTest::qWaitForWindowExposed(view_.get());
    }

  private slots:
    void init() { QVERIFY(show_view()); }
    void cleanup() {
        view_.reset();
        window_.reset();
    }

    // The time at the left margin, the text past the gutter, both on the baselines of text drawn
    // by Qt, at the screen's scale and in the font of the run; through glyphs and a text layout.
    void times_stand_in_a_gutter_left_of_the_text_data() {
        QTest::addColumn<QString>("line");
        QTest::newRow("record") << QStringLiteral("y0: -0.587785");
        QTest::newRow("board record") << QString::fromUtf8(
            "temp: 23.5 \xc2\xb0"
            "C\r");
        QTest::newRow("laid out") << QString::fromUtf8(
            "\u0434\u0430\u0442\u0447\u0438\u043a: 21.5 \u20ac");
    }
    void times_stand_in_a_gutter_left_of_the_text() {
        QFETCH(QString, line);
        view_->set_timestamps(true);
        view_->append_records({line.toStdString(), "next"}, {arrival, arrival + 1001});
        if (line.endsWith('\r')) line.chop(1);
        const QImage shown = picture_of(*view_->viewport());
        const QColor text = view_->palette().text().color();
        QCOMPARE(shown, drawn_by_qt(*view_, shown,
                                    {{qt_time(arrival), line, text},
                                     {qt_time(arrival + 1001), "next", text}}));
        // Off again, the text is where it always was.
        view_->set_timestamps(false);
        const QImage plain = picture_of(*view_->viewport());
        QImage expected(plain.size(), QImage::Format_RGB32);
        expected.setDevicePixelRatio(plain.devicePixelRatio());
        expected.fill(view_->palette().base().color());
        {
            QPainter painter(&expected);
            painter.setFont(view_->font());
            painter.setPen(text);
            painter.setClipRect(0, margin, view_->viewport()->width(),
                                view_->viewport()->height() - margin);
            const QFontMetrics metrics(view_->font());
            painter.drawText(QPointF(margin, margin + metrics.ascent()), line);
            painter.drawText(QPointF(margin, margin + metrics.ascent() + metrics.lineSpacing()),
                             QStringLiteral("next"));
        }
        QCOMPARE(plain, expected);
    }

    // A line wrapped over three rows shows its time once, at its first row.
    void a_wrapped_line_shows_its_time_once() {
        view_->set_timestamps(true);
        const qreal advance = QFontMetricsF(view_->font()).horizontalAdvance(QLatin1Char('x'));
        const int columns =
            static_cast<int>((view_->viewport()->width() - 2 * margin - gutter(*view_)) / advance);
        view_->append_records({std::string(static_cast<std::size_t>(columns * 5 / 2), 'x')},
                              {arrival});
        QCOMPARE(view_->content().rows(0), std::uint64_t{3});
        const QImage shown = picture_of(*view_->viewport());
        const qreal ratio = shown.devicePixelRatio();
        const int row = QFontMetrics(view_->font()).lineSpacing();
        const QColor base = view_->palette().base().color();
        const auto band = [&](int first_row, int rows) {
            // Whole device pixels inside the rows' band, short of the text.
            return QRect(0, static_cast<int>(std::ceil((margin + first_row * row) * ratio)) + 1,
                         static_cast<int>(std::floor((margin + gutter(*view_)) * ratio)) - 1,
                         static_cast<int>(std::floor(rows * row * ratio)) - 2);
        };
        QVERIFY(!is_base(shown, base, band(0, 1)));
        QVERIFY(is_base(shown, base, band(1, 2)));
    }

    // The times are no part of the text: a click, a drag and a double click find the characters
    // where they are drawn, the selection covers the text and not the gutter, and what is copied,
    // searched and saved as text holds the device's bytes alone.
    void the_text_alone_is_selected_and_copied() {
        view_->set_timestamps(true);
        view_->append_records({"alpha beta"}, {arrival});
        QCOMPARE(view_->text(), QStringLiteral("alpha beta\n"));
        const qreal advance = QFontMetricsF(view_->font()).horizontalAdvance(QLatin1Char('a'));
        const int row_middle = margin + QFontMetrics(view_->font()).lineSpacing() / 2;
        const auto at_column = [&](double column) {
            return QPoint(static_cast<int>(margin + gutter(*view_) + column * advance), row_middle);
        };
        QWidget* viewport = view_->viewport();
        const QImage before = picture_of(*viewport);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, at_column(7.5));
        QCOMPARE(view_->selected_text(), QStringLiteral("beta"));
        QTest::mousePress(viewport, Qt::LeftButton, {}, at_column(0.2));
        QTest::mouseMove(viewport, at_column(4.8));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at_column(4.8));
        QCOMPARE(view_->selected_text(), QStringLiteral("alpha"));
        view_->copy();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("alpha"));
        // The gutter looks as before the selection; the highlight begins where the text does.
        const QImage selected = picture_of(*viewport);
        const qreal ratio = selected.devicePixelRatio();
        const int text_left = static_cast<int>(std::floor((margin + gutter(*view_)) * ratio));
        const int top = static_cast<int>(std::ceil(margin * ratio));
        const int bottom = static_cast<int>(std::floor(
                               (margin + QFontMetrics(view_->font()).lineSpacing()) * ratio)) -
                           1;
        const QColor highlight = view_->palette().highlight().color();
        for (int y = top; y <= bottom; ++y) {
            for (int x = 0; x < text_left; ++x)
                QCOMPARE(selected.pixelColor(x, y), before.pixelColor(x, y));
        }
        QCOMPARE(selected.pixelColor(text_left + 1, (top + bottom) / 2), highlight);
    }

    // Save writes each line's time in front of it while the times are shown, and the text as
    // before once they are not.
    void save_writes_the_times_in_front_of_each_line() {
        const QTemporaryDir folder;
        QVERIFY(folder.isValid());
        view_->append_records({"a: 1", "x: 1\ny: 2\n"}, {arrival, arrival + 62'001});
        const QString with_times = folder.filePath(QStringLiteral("with.txt"));
        view_->set_timestamps(true);
        save_to(with_times);
        const QByteArray first = qt_time(arrival).toUtf8() + ' ';
        const QByteArray second = qt_time(arrival + 62'001).toUtf8() + ' ';
        QCOMPARE(file_bytes(with_times),
                 first + "a: 1\n" + second + "x: 1\n" + second + "y: 2\n" + second + "\n");
        // The log takes whole lines as Save writes them.
        QCOMPARE(QByteArray::fromStdString(view_->saved_text(1, 3)),
                 second + "x: 1\n" + second + "y: 2\n");
        const QString without = folder.filePath(QStringLiteral("without.txt"));
        view_->set_timestamps(false);
        save_to(without);
        QCOMPARE(file_bytes(without), QByteArray("a: 1\nx: 1\ny: 2\n\n"));
    }

    // Through a real device and the window: the option is off until ticked; a record's time is
    // that of its arrival, however late the window gets to show it; the plot gets the record as
    // it came.
    void a_record_shows_the_time_it_arrived() {
        make_window();
        QAction* timestamps = option(*window_, QStringLiteral("Timestamps"));
        QVERIFY(timestamps && timestamps->isCheckable() && !timestamps->isChecked());
        auto* console = widget<ConsoleView>("console");
        QVERIFY(!console->timestamps());
        timestamps->trigger();
        QVERIFY(console->timestamps());
        PseudoTerminal device;
        run_on(device);
        const std::int64_t written = now_ms();
        device.write("t: 1\n");
        // The GUI is kept busy until the reader has taken the record and for a while after:
        // only then can the window show it.
        // The reader has taken the record once it has come onto the line and gone from it (or,
        // taken before the line was first looked at, within two seconds).
        bool came = false;
        vantrel::testing::eventually(
            [&] {
                const std::size_t waiting = device.unread();
                came = came || waiting > 0;
                return came && waiting == 0;
            },
            std::chrono::seconds(2));
        const std::int64_t read_by = now_ms();
        QVERIFY(vantrel::testing::eventually([&] { return now_ms() > read_by + 300; }));
        QTRY_COMPARE_WITH_TIMEOUT(console->text(), QStringLiteral("t: 1\n"), device_wait_ms);
        const std::int64_t arrived = console->content().origin(0).arrived_ms;
        QVERIFY2(arrived >= written && arrived <= read_by,
                 qPrintable(
                     QStringLiteral("%1 not in [%2, %3]").arg(arrived).arg(written).arg(read_by)));
        QTRY_COMPARE_WITH_TIMEOUT(window_->messagebuffer(), std::string("t: 1"), device_wait_ms);
        // The gutter shows it, beside the record.
        QWidget* viewport = console->viewport();
        const QImage shown = picture_of(*viewport);
        const QImage expected = drawn_by_qt(
            *console, shown, {{qt_time(arrived), "t: 1", console->palette().text().color()}});
        const qreal ratio = shown.devicePixelRatio();
        const QRect first_row(
            0, 0, shown.width(),
            static_cast<int>((margin + QFontMetrics(console->font()).lineSpacing()) * ratio));
        QCOMPARE(shown.copy(first_row), expected.copy(first_row));
    }

    void the_command_line_ticks_the_options_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("timestamps");
        QTest::addColumn<bool>("show_sent");
        QTest::newRow("none") << QStringList{} << false << false;
        QTest::newRow("timestamps") << QStringList{"--timestamps"} << true << false;
        QTest::newRow("show sent") << QStringList{"--show-sent"} << false << true;
        QTest::newRow("both") << QStringList{"--show-sent", "--timestamps"} << true << true;
    }
    void the_command_line_ticks_the_options() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, timestamps);
        QFETCH(bool, show_sent);
        const vantrel::CommandLine line =
            vantrel::parse_command_line(QStringList{"vantrel-serial-tool"} + arguments);
        QCOMPARE(line.action, vantrel::CommandLine::Action::start);
        make_window();
        vantrel::apply_command_line(*window_, line);
        QCOMPARE(option(*window_, QStringLiteral("Timestamps"))->isChecked(), timestamps);
        QCOMPARE(option(*window_, QStringLiteral("Show Sent"))->isChecked(), show_sent);
        QCOMPARE(widget<ConsoleView>("console")->timestamps(), timestamps);
        QVERIFY(vantrel::command_line_help().contains(QStringLiteral("--timestamps")));
        QVERIFY(vantrel::command_line_help().contains(QStringLiteral("--show-sent")));
    }

  private:
    void save_to(const QString& path) {
        QTest::keyClick(view_.get(), Qt::Key_S, Qt::ControlModifier);
        QFileDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = view_->findChild<QFileDialog*>(QStringLiteral("save_dialog"))) &&
                    dialog->isVisible());
        dialog->selectFile(path);
        static_cast<QDialog*>(dialog)->accept();  // as its Save button does
        QTRY_VERIFY(!view_->findChild<QFileDialog*>(QStringLiteral("save_dialog")));
    }
};

// The file dialog keeps its last folder in the user's settings: the test keeps its own.
int main(int argc, char** argv) {
    const QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toUtf8());
    QApplication app(argc, argv);
    TimestampsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "timestamps_test.moc"
