/*
 * Checks the serial tool's command line at three levels: parse_command_line on argument lists;
 * apply_command_line on a fixture window whose port, baud, line-ending and run fields, hex-send
 * action and plot window are read back; and the built programs run as child processes. Device
 * paths come from pseudo-terminals, so a port can really be opened, and path_text with path_bytes
 * must carry any path bytes through a QString unchanged. RawProcess serves the one test whose
 * arguments are not text: it spawns the tool with exact bytes and reads its first line from a
 * pipe. Each test is paired with a data function of the same name plus _data.
 */
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <chrono>
#include <csignal>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "console/command_line.h"
#include "console/main_window.h"
#include "console/path_text.h"
#include "console/plot_bridge.h"
#include "main_window_fixture.h"
#include "pseudo_terminal/pseudo_terminal.h"
#include "support/capture_stdout.h"
#include "support/device_speeds.h"

using vantrel::CommandLine;
using vantrel::PseudoTerminal;
using vantrel::testing::CaptureStdout;

// Lets these enum values travel in QTest data columns and come back out through QFETCH.
Q_DECLARE_METATYPE(CommandLine::Action)
Q_DECLARE_METATYPE(vantrel::PlotFormat)

namespace {

// Stands for an option that was not given, so that an absent value and a given one compare in the
// same string column.
const QString none = QStringLiteral("(none)");

QString or_none(const std::optional<QString>& value) {
    return value.value_or(none);
}

// The tool started with these very bytes as its arguments (QProcess would take them as text),
// with the extra environment `settings`; its standard output is read from out().
class RawProcess {
  public:
    // Runs the program whose path is arguments[0] as given, with no PATH search, and pipes its
    // standard output to out_. If the pipe or the spawn fails, pid_ stays -1 and started() reports
    // false.
    RawProcess(const std::vector<std::string>& arguments,
               const std::vector<std::string>& settings) {
        int pipe_ends[2];
        // Both ends are close-on-exec. The dup2 below gives the child a descriptor 1 without that
        // flag, so the child holds no other copy of the pipe.
        if (::pipe2(pipe_ends, O_CLOEXEC) != 0) return;
        out_ = pipe_ends[0];
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
        // These pointers point into the strings of `arguments`, which live through the spawn call.
        // The const_cast only matches posix_spawn's signature.
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        // Copies the parent's environment but leaves out every variable that `settings` sets
        // again, so each name appears once. For example, an inherited QT_QPA_PLATFORM=xcb is
        // dropped when QT_QPA_PLATFORM=offscreen is given.
        for (char** setting = environ; *setting; ++setting) {
            // The name runs up to the first '='. A setting without any '=' counts as a name in
            // full.
            const std::string_view name(*setting, std::strcspn(*setting, "="));
            bool replaced = false;
            for (const std::string& own : settings)
                replaced = replaced || own.starts_with(std::string(name) + "=");
            if (!replaced) envp.push_back(*setting);
        }
        for (const std::string& setting : settings)
            envp.push_back(const_cast<char*>(setting.c_str()));
        envp.push_back(nullptr);
        // On failure pid_ is reset to -1, because posix_spawn does not promise to leave it
        // untouched.
        if (::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipe_ends[1]);
    }
    // With --run the tool keeps going, so it is killed rather than waited for. waitpid then reaps
    // it, so no zombie outlives the test.
    ~RawProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) ::close(out_);
    }
    // Copies are deleted: two copies would kill the same process and close the same descriptor
    // twice.
    RawProcess(const RawProcess&) = delete;
    RawProcess& operator=(const RawProcess&) = delete;

    bool started() const { return pid_ > 0; }
    // What it wrote to standard output until a newline, or ten seconds passed.
    std::string first_line() {
        std::string line;
        // One deadline covers the whole line, so several partial reads share the ten seconds
        // instead of each waiting that long.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (line.find('\n') == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd ready{out_, POLLIN, 0};
            // Stops when the time is up, when poll fails, or when nothing arrives in the time that
            // is left.
            if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) break;
            char buffer[256];
            const ssize_t n = ::read(out_, buffer, sizeof buffer);
            // End of file (the tool has exited) or a read error ends the line early.
            if (n <= 0) break;
            line.append(buffer, static_cast<std::size_t>(n));
        }
        // Keeps the text up to and including the first newline and drops anything after it. When
        // no newline came, npos + 1 wraps to 0 and the result is empty.
        return line.substr(0, line.find('\n') + 1);
    }

  private:
    pid_t pid_ = -1;
    int out_ = -1;
};

}  // namespace

class CommandLineTest : public vantrel::testing::MainWindowFixture {
    Q_OBJECT

  private slots:
    // Arguments are given without a program name, which parse() puts in front. In usage-error rows
    // the port, baud, run and plot columns are never checked.
    void parse_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<CommandLine::Action>("action");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("baud");
        QTest::addColumn<bool>("run");
        QTest::addColumn<bool>("plot");
        using A = CommandLine::Action;
        QTest::newRow("no options") << QStringList{} << A::start << none << none << false << false;
        QTest::newRow("port") << QStringList{"--port", "/dev/ttyUSB0"} << A::start << "/dev/ttyUSB0"
                              << none << false << false;
        QTest::newRow("port with equals")
            << QStringList{"--port=/dev/serial/by-id/usb-a b"} << A::start
            << "/dev/serial/by-id/usb-a b" << none << false << false;
        QTest::newRow("baud") << QStringList{"--baud", "115200"} << A::start << none << "115200"
                              << false << false;
        QTest::newRow("baud is judged by Run, not here")
            << QStringList{"--baud", "fast"} << A::start << none << "fast" << false << false;
        QTest::newRow("run") << QStringList{"--run"} << A::start << none << none << true << false;
        QTest::newRow("plot") << QStringList{"--plot"} << A::start << none << none << false << true;
        QTest::newRow("all, any order")
            << QStringList{"--plot", "--run", "--baud", "9600", "--port", "/dev/ttyACM0"}
            << A::start << "/dev/ttyACM0"
            << "9600" << true << true;
        QTest::newRow("the last port counts") << QStringList{"--port", "a", "--port", "b"}
                                              << A::start << "b" << none << false << false;
        QTest::newRow("help") << QStringList{"--help"} << A::help << none << none << false << false;
        QTest::newRow("short help")
            << QStringList{"-h"} << A::help << none << none << false << false;
        // run is true here and is still checked, so a help request keeps the switches given with
        // it.
        QTest::newRow("help wins over the rest")
            << QStringList{"--run", "--help"} << A::help << none << none << true << false;
        QTest::newRow("version") << QStringList{"--version"} << A::version << none << none << false
                                 << false;
        QTest::newRow("unknown option")
            << QStringList{"--speed", "9600"} << A::usage_error << none << none << false << false;
        QTest::newRow("port without its value")
            << QStringList{"--port"} << A::usage_error << none << none << false << false;
        QTest::newRow("baud without its value")
            << QStringList{"--run", "--baud"} << A::usage_error << none << none << false << false;
        QTest::newRow("a value for a switch")
            << QStringList{"--run=yes"} << A::usage_error << none << none << false << false;
        QTest::newRow("an argument that is no option")
            << QStringList{"/dev/ttyUSB0"} << A::usage_error << none << none << false << false;
    }
    // Every action but usage_error has its fields compared, help and version included.
    void parse() {
        QFETCH(QStringList, arguments);
        QFETCH(CommandLine::Action, action);
        // The parser is given a full argument list with the program's name first.
        arguments.prepend(QStringLiteral("vantrel-serial-tool"));
        const CommandLine line = vantrel::parse_command_line(arguments);
        QCOMPARE(line.action, action);
        // error is filled for usage errors and left empty for every other action, help and version
        // included.
        QCOMPARE(line.error.isEmpty(), action != CommandLine::Action::usage_error);
        if (action == CommandLine::Action::usage_error) return;
        QTEST(or_none(line.port), "port");
        QTEST(or_none(line.baud), "baud");
        QTEST(line.run, "run");
        QTEST(line.plot, "plot");
    }

    // "@device" stands for a pseudo-terminal's path.
    void apply_data() {
        // port and baud are what the window's combo boxes show afterwards, and button is the run
        // button's text. Pause means the tool is running.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("baud");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("plot_open");
        // Without options the fields keep what the window made by make_window shows: /dev/ttyS1 at
        // 9600.
        QTest::newRow("no options: as at every start") << QStringList{} << "/dev/ttyS1"
                                                       << "9600"
                                                       << "Run" << false;
        QTest::newRow("fields only")
            << QStringList{"--port", "@device", "--baud", "115200"} << "@device"
            << "115200"
            << "Run" << false;
        QTest::newRow("run on the listed port") << QStringList{"--run"} << "/dev/ttyS1"
                                                << "9600"
                                                << "Pause" << false;
        QTest::newRow("a rate that is not listed")
            << QStringList{"--port", "@device", "--baud", "57600", "--run"} << "@device"
            << "57600"
            << "Pause" << false;
        // The text stays in the baud field as given. The button still reads Run because --run is
        // not given.
        QTest::newRow("a text that is no rate waits for Run to judge it")
            << QStringList{"--baud", "fast"} << "/dev/ttyS1"
            << "fast"
            << "Run" << false;
        QTest::newRow("plot only") << QStringList{"--plot"} << "/dev/ttyS1"
                                   << "9600"
                                   << "Run" << true;
        QTest::newRow("everything")
            << QStringList{"--port", "@device", "--baud", "115200", "--run", "--plot"} << "@device"
            << "115200"
            << "Pause" << true;
    }
    void apply() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, port);
        QFETCH(QString, baud);
        QFETCH(QString, button);
        QFETCH(bool, plot_open);
        // A fresh pseudo-terminal for each row gives a device path that can really be opened. It
        // lives until the row ends.
        const PseudoTerminal device;
        const QString path = QString::fromStdString(device.device_path());
        // "@device" is replaced in the arguments and in the expected port alike, so both name the
        // same path.
        arguments.replaceInStrings(QStringLiteral("@device"), path);
        port.replace(QStringLiteral("@device"), path);
        arguments.prepend(QStringLiteral("vantrel-serial-tool"));

        make_window({"/dev/ttyS0", "/dev/ttyS1"});
        // Collects what the tool prints while the line is applied, which includes the connect
        // message checked below.
        CaptureStdout out;
        vantrel::apply_command_line(*window_, vantrel::parse_command_line(arguments));
        QCOMPARE(widget<QComboBox>("port")->currentText(), port);
        QCOMPARE(widget<QComboBox>("baudrate")->currentText(), baud);
        QCOMPARE(widget<QPushButton>("run")->text(), button);
        QCOMPARE(window_->plot_bridge().plotwindow() != nullptr, plot_open);
        // For a row that started running, waits for the connect message, then clicks the button,
        // which now reads Pause.
        if (button == QLatin1String("Pause")) {
            const std::string connecting =
                "Connecting to " + port.toStdString() + " at " + baud.toStdString() + " baud\n";
            // Retried because the message can come only after events have run. Only the start of
            // the output is compared.
            QTRY_COMPARE(out.text().substr(0, connecting.size()), connecting);
            click("run");
        }
    }

    void path_text_gives_the_bytes_back_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ASCII") << QByteArray("/dev/ttyUSB0");
        QTest::newRow("UTF-8") << QByteArray("/dev/\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80");
        QTest::newRow("lone byte") << QByteArray("dev-\xff");
        QTest::newRow("cut sequence at the end") << QByteArray("dev-\xe2\x82");
        QTest::newRow("overlong") << QByteArray("\xc0\xaf");
        QTest::newRow("surrogate in UTF-8") << QByteArray("\xed\xb2\x80");
        QTest::newRow("escape beside a pair") << QByteArray("\xf0\x9f\x98\x80\x80");
        QTest::newRow("control bytes") << QByteArray("a\nb\x01\x7f");
        // every[k - 1] = k, so the 255 bytes run from 1 to 255 in order and leave NUL out.
        QByteArray every(255, '\0');
        for (int k = 1; k < 256; ++k)
            every[k - 1] = static_cast<char>(k);
        QTest::newRow("every byte but NUL") << every;
    }
    // Whatever the bytes, the text gives them back; valid UTF-8 is the text Qt reads from it.
    void path_text_gives_the_bytes_back() {
        QFETCH(QByteArray, bytes);
        // The round trip through the QString must give the exact bytes back, even where they are
        // not valid UTF-8.
        const QString text = vantrel::path_text(bytes.toStdString());
        QCOMPARE(QByteArray::fromStdString(vantrel::path_bytes(text)), bytes);
        // The text must match Qt's own reading only for bytes that survive Qt's UTF-8 decode and
        // re-encode unchanged. For the rest, only the round trip is checked.
        if (QString::fromUtf8(bytes).toUtf8() == bytes) QCOMPARE(text, QString::fromUtf8(bytes));
    }

    void a_port_path_goes_as_its_bytes_data() {
        QTest::addColumn<QByteArray>("name");
        // printed is how the connect line shows the name. Bytes that are not UTF-8 and control
        // bytes become \x or \n escapes, a backslash is doubled, and valid UTF-8 stays as it is.
        QTest::addColumn<QByteArray>("printed");
        QTest::newRow("not UTF-8") << QByteArray("dev-\xff") << QByteArray("dev-\\xff");
        QTest::newRow("cut sequence") << QByteArray("dev-\xc3") << QByteArray("dev-\\xc3");
        QTest::newRow("newline") << QByteArray("dev\nline") << QByteArray("dev\\nline");
        QTest::newRow("control byte") << QByteArray("dev-\x01") << QByteArray("dev-\\x01");
        QTest::newRow("backslash") << QByteArray("dev\\x") << QByteArray("dev\\\\x");
        QTest::newRow("UTF-8") << QByteArray("dev-\xc3\xa9") << QByteArray("dev-\xc3\xa9");
    }
    // A link of that name to a device, given by --port: the tool opens the device, and says
    // which on one line.
    void a_port_path_goes_as_its_bytes() {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, printed);
        // The temporary folder holds the link and is also given as XDG_STATE_HOME, so whatever the
        // tool keeps there stays inside the folder.
        const QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const std::string at = folder.path().toStdString() + "/";
        PseudoTerminal device;
        // A link with the raw name leads to the pseudo-terminal's device, so the name's bytes are
        // all the tool has to go on.
        device.link(at + name.toStdString());
        // The offscreen platform lets the tool run without a display.
        RawProcess tool({TOOL, "--port", at + name.toStdString(), "--baud", "9600", "--run"},
                        {"XDG_STATE_HOME=" + at, "QT_QPA_PLATFORM=offscreen"});
        QVERIFY(tool.started());
        // The first line must be exactly the connect message, with the folder's path followed by
        // the escaped name.
        QCOMPARE(QByteArray::fromStdString(tool.first_line()),
                 QByteArray::fromStdString("Connecting to " + at + printed.toStdString() +
                                           " at 9600 baud\n"));
        // Retried until both of the device's speeds, seen from the master side, read 9600. That
        // shows the tool opened the device behind the link.
        QTRY_COMPARE(vantrel::testing::device_speeds(device.master()),
                     (vantrel::testing::DeviceSpeeds{9600, 9600}));
    }

    // The programs themselves, with no display to be had: --help and the errors must not need
    // one.
    void line_ending_and_hex_send_data() {
        QTest::addColumn<QStringList>("arguments");
        // An empty ending marks a row whose arguments must be refused.
        QTest::addColumn<QString>("ending");  // as the window shows it; "" for a usage error
        QTest::addColumn<bool>("hex");
        QTest::newRow("neither: as at every start") << QStringList{} << "None" << false;
        QTest::newRow("none") << QStringList{"--line-ending", "none"} << "None" << false;
        QTest::newRow("lf") << QStringList{"--line-ending", "lf"} << "LF" << false;
        QTest::newRow("cr") << QStringList{"--line-ending=cr"} << "CR" << false;
        QTest::newRow("crlf and hex")
            << QStringList{"--hex-send", "--line-ending", "crlf"} << "CR+LF" << true;
        QTest::newRow("hex alone") << QStringList{"--hex-send"} << "None" << true;
        QTest::newRow("the last counts")
            << QStringList{"--line-ending", "cr", "--line-ending", "lf"} << "LF" << false;
        // Names are taken in lower case only, and "\\n" is a backslash and an n, not a newline.
        QTest::newRow("a name in capitals") << QStringList{"--line-ending", "CRLF"} << "" << false;
        QTest::newRow("a byte, not a name") << QStringList{"--line-ending", "\\n"} << "" << false;
        QTest::newRow("no value") << QStringList{"--line-ending"} << "" << false;
        QTest::newRow("a value for the switch") << QStringList{"--hex-send=1"} << "" << false;
    }
    void line_ending_and_hex_send() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, ending);
        QFETCH(bool, hex);
        arguments.prepend(QStringLiteral("vantrel-serial-tool"));
        const CommandLine line = vantrel::parse_command_line(arguments);
        // For a refused line, only the action and a non-empty error are checked.
        if (ending.isEmpty()) {
            QCOMPARE(line.action, CommandLine::Action::usage_error);
            QVERIFY(!line.error.isEmpty());
            return;
        }
        QCOMPARE(line.action, CommandLine::Action::start);
        // A window made with no port list is enough here, since only the ending field and the hex
        // action are read.
        make_window();
        vantrel::apply_command_line(*window_, line);
        QCOMPARE(widget<QComboBox>("line_ending")->currentText(), ending);
        // Finds the action by its text in the options button's menu. If several match, the last
        // one wins.
        QAction* send_as_hex = nullptr;
        for (QAction* action : widget<QToolButton>("options")->menu()->actions())
            if (action->text() == QLatin1String("Send as Hex")) send_as_hex = action;
        QVERIFY(send_as_hex);
        QCOMPARE(send_as_hex->isChecked(), hex);
    }

    void programs_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out_start");
        QTest::addColumn<QString>("err_start");
        // TOOL and PLOT_DEMO name the programs to run, and VANTREL_VERSION is the version they
        // print. The literals are joined into the expected line.
        const QString tool = QStringLiteral(TOOL);
        const QString demo = QStringLiteral(PLOT_DEMO);
        const QString usage = QStringLiteral(
            "Usage: vantrel-serial-tool [--port PATH] [--baud RATE] [--run] [--plot]\n");
        QTest::newRow("tool help") << tool << QStringList{"--help"} << 0 << usage << "";
        QTest::newRow("tool version")
            << tool << QStringList{"--version"} << 0 << "vantrel-serial-tool " VANTREL_VERSION "\n"
            << "";
        // A usage error exits with 2 and writes the message followed by the usage to standard
        // error, and nothing to standard output.
        QTest::newRow("tool unknown option")
            << tool << QStringList{"--bogus"} << 2 << ""
            << "vantrel-serial-tool: Unknown option 'bogus'.\n" + usage;
        QTest::newRow("tool missing value")
            << tool << QStringList{"--run", "--port"} << 2 << ""
            << "vantrel-serial-tool: Missing value after '--port'.\n" + usage;
        QTest::newRow("tool line ending that is none")
            << tool << QStringList{"--line-ending", "nl"} << 2 << ""
            << "vantrel-serial-tool: 'nl' is no line ending: give none, lf, cr or crlf.\n" + usage;
        QTest::newRow("demo help") << demo << QStringList{"--help"} << 0
                                   << "Usage: vantrel-plot-demo [--help] [--version]\n"
                                   << "";
        QTest::newRow("demo version")
            << demo << QStringList{"--version"} << 0 << "vantrel-plot-demo " VANTREL_VERSION "\n"
            << "";
        // Only the start of the demo's usage line is compared here.
        QTest::newRow("demo unknown option")
            << demo << QStringList{"--port", "x"} << 2 << ""
            << "vantrel-plot-demo: Unknown option 'port'.\nUsage: vantrel-plot-demo";
    }
    void programs() {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, out_start);
        QFETCH(QString, err_start);
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // A window would fail to open on this, so only a program that opens none can pass.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        // Ten seconds for the program to end. One that tries to open a window on the missing
        // platform fails on the exit checks below.
        QVERIFY(process.waitForFinished(10000));
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        const QString err = QString::fromUtf8(process.readAllStandardError());
        // NormalExit rules out a crash, and the exit code must then match exactly.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), status);
        // Nothing at all where nothing is expected.
        QVERIFY2(out_start.isEmpty() ? out.isEmpty() : out.startsWith(out_start), qPrintable(out));
        QVERIFY2(err_start.isEmpty() ? err.isEmpty() : err.startsWith(err_start), qPrintable(err));
    }

    void plot_format_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("understood");
        QTest::addColumn<vantrel::PlotFormat>("format");
        using F = vantrel::PlotFormat;
        // With no --plot-format given, the format is lines.
        QTest::newRow("none given") << QStringList{} << true << F::lines;
        QTest::newRow("lines") << QStringList{"--plot-format", "lines"} << true << F::lines;
        QTest::newRow("pairs") << QStringList{"--plot-format", "pairs"} << true << F::pairs;
        QTest::newRow("columns with equals")
            << QStringList{"--plot-format=columns"} << true << F::columns;
        QTest::newRow("the last counts")
            << QStringList{"--plot-format", "pairs", "--plot-format", "columns"} << true
            << F::columns;
        // A name that is not known makes the whole line a usage error. The format column is then
        // left unchecked.
        QTest::newRow("a name it does not know")
            << QStringList{"--plot-format", "json"} << false << F::lines;
        QTest::newRow("names are lower case")
            << QStringList{"--plot-format", "Pairs"} << false << F::lines;
        QTest::newRow("without its name") << QStringList{"--plot-format"} << false << F::lines;
    }
    void plot_format() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, understood);
        arguments.prepend(QStringLiteral("vantrel-serial-tool"));
        const CommandLine line = vantrel::parse_command_line(arguments);
        QCOMPARE(line.action == CommandLine::Action::usage_error, !understood);
        if (understood) QTEST(line.plot_format, "format");
        // Checked in every row: the help text must document the option and its argument.
        QVERIFY(vantrel::command_line_help().contains(QStringLiteral("--plot-format <NAME>")));
    }
};

QTEST_MAIN(CommandLineTest)
#include "command_line_test.moc"
