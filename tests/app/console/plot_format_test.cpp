/*
 * Tests how the plot reads records in the format chosen, with a pseudo-terminal device feeding a
 * running window. init() gives each test a fresh window and cleanup() drops it. Most tests open
 * the plot, choose a format by index in the plot's "format" combo box, and call plotloop() by
 * hand, so each tick happens at a known point. send() writes a line and waits until it is the
 * inbox's pending message, so the next plotloop() reads exactly that record.
 */
#include <QComboBox>
#include <QTest>
#include <string>
#include <vector>

#include "console/command_line.h"
#include "console/main_window.h"
#include "console/plot_bridge.h"
#include "main_window_fixture.h"
#include "pseudo_terminal/pseudo_terminal.h"
#include "support/capture_stdout.h"
#include "widget/plot.h"

using vantrel::Plot;
using vantrel::PseudoTerminal;
using vantrel::testing::CaptureStdout;

// The plot's Format with a device on a pseudo-terminal: records read as the format chosen, and
// a record that does not fit reported once.
class PlotFormatTest : public vantrel::testing::MainWindowFixture {
    Q_OBJECT

  private:
    // Null while no plot window is open.
    Plot* plot() { return window_->plot_bridge().plotwindow(); }
    QComboBox* format_box() { return vantrel::testing::find_widget<QComboBox>(*plot(), "format"); }
    std::vector<std::string> labels() { return plot()->model().table().labels(); }
    double newest(std::size_t i) { return plot()->model().table().row(i).newest(); }
    // Sends one newline-ended record and waits until it is the plot's pending message.
    void send(PseudoTerminal& device, const std::string& record) {
        device.write(record + "\n");
        QTRY_COMPARE(plot()->inbox()->message(), record);
    }
    // Counts matches that may overlap, moving one character past the start of each match; for
    // example, "aa" is found twice in "aaa".
    static int count(const std::string& text, const std::string& part) {
        int found = 0;
        for (std::size_t at = text.find(part); at != std::string::npos;
             at = text.find(part, at + 1)) {
            ++found;
        }
        return found;
    }

  private slots:
    void init() { make_window(); }
    void cleanup() { window_.reset(); }

    // "--plot" opens the plot with the format given by "--plot-format" already chosen.
    void the_command_line_chooses_the_format_of_the_plot() {
        const vantrel::CommandLine line = vantrel::parse_command_line(
            {"vantrel-serial-tool", "--plot-format", "pairs", "--plot"});
        QCOMPARE(line.action, vantrel::CommandLine::Action::start);
        vantrel::apply_command_line(*window_, line);
        QVERIFY(plot());
        QCOMPARE(format_box()->currentText(), QStringLiteral("label:value pairs"));
        PseudoTerminal device;
        run_on(device);
        // A "\r\n" ending still makes a complete record, and the two pairs become two series in
        // the order written.
        device.write("temp: 21.5, hum: 40\r\n");
        QTRY_COMPARE(labels(), (std::vector<std::string>{"temp", "hum"}));
        QTRY_COMPARE(newest(0), 21.5);
        QCOMPARE(newest(1), 40.0);
    }

    void a_plot_opened_without_the_option_reads_label_value_lines() {
        click("open_plot");
        // Without the option the plot starts on the first entry, label: value lines.
        QCOMPARE(format_box()->currentIndex(), 0);
        QCOMPARE(format_box()->currentText(), QStringLiteral("label: value lines"));
        QCOMPARE(plot()->model().format(), vantrel::PlotFormat::lines);
    }

    void columns_take_their_names_from_a_line_of_names() {
        click("open_plot");
        format_box()->setCurrentIndex(2);
        QCOMPARE(plot()->model().format(), vantrel::PlotFormat::columns);
        PseudoTerminal device;
        run_on(device);
        send(device, "10,20,30");
        plot()->plotloop();
        // Columns with no names yet are numbered from 1.
        QCOMPARE(labels(), (std::vector<std::string>{"1", "2", "3"}));
        // A line of names gives its labels to the columns of the records after it.
        send(device, "x y z");
        plot()->plotloop();  // a tick over the line of names
        send(device, "1 2 3");
        plot()->plotloop();
        QCOMPARE(labels(), (std::vector<std::string>{"x", "y", "z"}));
        QCOMPARE(newest(2), 3.0);
    }

    void a_record_that_does_not_fit_is_reported_once() {
        click("open_plot");
        CaptureStdout out;
        PseudoTerminal device;
        run_on(device);
        // As always with label: value lines: at every tick.
        send(device, "t: oops");
        plot()->plotloop();
        plot()->plotloop();
        // At least two reports, one for each of the two ticks.
        QVERIFY(count(out.text(), "could not read a number from 'oops'") >= 2);

        // A record that fits both formats, read before and after the change.
        send(device, "x: 1");
        QTRY_COMPARE(labels(), std::vector<std::string>{"x"});
        format_box()->setCurrentIndex(1);
        plot()->plotloop();
        // Only output after this point counts, so the reports for "oops" above are left out.
        const std::size_t before = out.text().size();
        send(device, "{\"t\": 1.5}");
        for (int tick = 0; tick < 3; ++tick)
            plot()->plotloop();
        send(device, "{\"t\": 1.6}");
        for (int tick = 0; tick < 3; ++tick)
            plot()->plotloop();
        // Six ticks over two records that do not fit the new format give one report in all.
        QCOMPARE(count(out.text().substr(before), "could not read a number"), 1);

        // A record that fits in between lets the next one that does not fit be reported once more,
        // so the count rises to two.
        send(device, "a:1");
        QTRY_COMPARE(labels(), std::vector<std::string>{"a"});
        send(device, "{\"t\": 1.7}");
        plot()->plotloop();
        plot()->plotloop();
        QCOMPARE(count(out.text().substr(before), "could not read a number"), 2);
    }
};

QTEST_MAIN(PlotFormatTest)
#include "plot_format_test.moc"
