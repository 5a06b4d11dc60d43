// The whole tool at work: the console and an open plot, fed by the simulated device through a
// pseudo-terminal. Prints the tool's CPU use as a share of one core and its resident memory, on
// plain records and on records as boards send them; case e also has the plot take every record.
// The device runs in a process of its own, so its CPU is not counted.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "console/main_window.h"
#include "console/plot_bridge.h"
#include "process_usage.h"
#include "view/console_view.h"
#include "widget/plot.h"

using vantrel::bench::cpu_seconds;
using vantrel::bench::rss_kib;

namespace {

constexpr double warm_up_s = 5;
constexpr double measured_s = 20;
// A window that did not carry its load gives a share of something else: one whose timer came
// more than `late_s` late (the process, or the machine under it, did not run: a share of a
// stall), or whose console showed fewer than `carried_share` of the records the rate sends in
// it (a device starved of CPU, or a tool that fell behind: a share of an idle tool, down to the
// timers' 0.5 %). Such a window is measured again, at most `attempts` times in all.
constexpr double late_s = 1;
constexpr double carried_share = 0.9;
constexpr int attempts = 3;

void wait_ms(double ms) {
    QEventLoop loop;
    // Precise: a coarse timer may come a twentieth of the time late, which the check of a late
    // window would take for a stall.
    QTimer::singleShot(static_cast<int>(ms), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// The simulated device, started on a pseudo-terminal of its own; its first line is the path.
struct Device {
    pid_t pid = -1;
    std::string path;

    Device(const std::string& simulator, int rate, bool sending, bool numbered, bool board) {
        int out[2];
        if (pipe(out) != 0) std::perror("pipe");
        pid = fork();
        if (pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            const std::string rate_text = std::to_string(rate);
            if (sending) {
                std::vector<const char*> args{
                    simulator.c_str(), "--series",        "3",        "--tab",
                    "--rate",          rate_text.c_str(), "--values", numbered ? "count" : "sine"};
                // As a board's println sends them: lines end in "\r\n", values carry a unit.
                if (board) args.insert(args.end(), {"--crlf", "--unit", "\u00b0C"});
                args.push_back(nullptr);
                execv(simulator.c_str(), const_cast<char* const*>(args.data()));
            } else {
                // Connected but silent: no record, and it stays until it is ended.
                execl(simulator.c_str(), simulator.c_str(), "--count", "0", "--duration", "3600",
                      static_cast<char*>(nullptr));
            }
            _exit(127);
        }
        close(out[1]);
        char c;
        while (read(out[0], &c, 1) == 1 && c != '\n')
            path += c;
        close(out[0]);
        if (path.empty()) {
            // Measuring a tool with no device would print figures of nothing.
            std::fprintf(stderr, "the simulated device did not start: %s\n", simulator.c_str());
            std::exit(1);
        }
    }
    ~Device() {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
};

struct Scenario {
    const char* name;
    int rate;  // records per second, 0 for a device that sends nothing
    int history;
    bool plot;
    // Records carry their number, so that the console can be checked for every one.
    bool numbered;
    // The plot window's "Every record" ticked; its history is checked for every record.
    bool every_record;
    // Runs of 20 s each: a share of a few per cent of a core varies from run to run on a shared
    // virtual machine by a tenth of itself or more, so a goal is judged on the median of three.
    int runs;
};

struct Outcome {
    double core_share = 0;
    double cpu_s = 0;      // used by the tool in the window
    double wall_s = 0;     // the window's length
    bool carried = false;  // the window carried its load: see `late_s`
    long rss = 0;
    long records_sent = 0;
    long records_shown = 0;
    // Numbered records: each shown once, in order, and (nearly) all that the rate sends.
    bool every_record_shown = false;
    // Every record: each one the console showed is a sample in the history, in order.
    bool every_record_plotted = false;
};

// Whether the records from console line `first` on are numbered one after the other.
bool consecutive(const vantrel::ConsoleText& text, std::size_t first) {
    long expected = -1;
    // Each record is three lines and the empty line the tab leaves; the last line is open.
    for (std::size_t line = first; line + 4 < text.line_count(); line += 4) {
        const std::string_view head = text.line(line);
        if (head.rfind("y0: ", 0) != 0 || !text.line(line + 3).empty()) return false;
        const long number = std::strtol(std::string(head.substr(4)).c_str(), nullptr, 10);
        if (expected >= 0 && number != expected) return false;
        expected = number + 1;
    }
    return expected >= 0;
}

// Whether the history's samples are the records' numbers one after the other.
bool consecutive(const vantrel::HistoryRing& row) {
    for (std::size_t k = 1; k < row.size(); ++k) {
        if (row.at(k) != row.at(k - 1) + 1) return false;
    }
    return true;
}

Outcome measure(const std::string& simulator, const Scenario& scenario, bool board) {
    vantrel::MainWindow window([] { return std::vector<std::string>{}; });
    window.show();
    Device device(simulator, scenario.rate, scenario.rate > 0, scenario.numbered, board);
    window.findChild<QComboBox*>(QStringLiteral("port"))
        ->setEditText(QString::fromStdString(device.path));
    if (scenario.plot) {
        window.plot_bridge().open_plot_w_root();
        auto* history =
            window.plot_bridge().plotwindow()->findChild<QLineEdit*>(QStringLiteral("history"));
        history->setText(QString::number(scenario.history));
        QTest::keyClick(history, Qt::Key_Return);
        window.plot_bridge().plotwindow()->set_every_record(scenario.every_record);
    }
    auto* console = window.findChild<vantrel::ConsoleView*>(QStringLiteral("console"));
    window.findChild<QPushButton*>(QStringLiteral("run"))->click();
    wait_ms(warm_up_s * 1000);

    const auto lines_before = static_cast<long>(console->content().line_count());
    const auto samples = [&]() -> long {
        const vantrel::Plot* plot = window.plot_bridge().plotwindow();
        if (plot == nullptr || plot->model().table().size() == 0) return 0;
        return static_cast<long>(plot->model().table().row(0).pushes());
    };
    const long samples_before = samples();
    const double cpu_before = cpu_seconds();
    QElapsedTimer wall;
    wall.start();
    wait_ms(measured_s * 1000);
    Outcome outcome;
    outcome.cpu_s = cpu_seconds() - cpu_before;
    outcome.wall_s = static_cast<double>(wall.nsecsElapsed()) / 1e9;
    outcome.core_share = outcome.cpu_s / outcome.wall_s;
    outcome.rss = rss_kib();
    const long samples_taken = samples() - samples_before;
    // Each record is three lines and the empty line the tab leaves.
    outcome.records_shown = (static_cast<long>(console->content().line_count()) - lines_before) / 4;
    outcome.records_sent = static_cast<long>(scenario.rate * measured_s);
    outcome.carried =
        outcome.wall_s <= measured_s + late_s && static_cast<double>(outcome.records_shown) >=
                                                     carried_share * scenario.rate * outcome.wall_s;
    if (scenario.numbered) {
        // The window's edges may fall a pass apart: a record in a hundred.
        outcome.every_record_shown =
            consecutive(console->content(), static_cast<std::size_t>(lines_before - 1)) &&
            outcome.records_shown * 100 >= outcome.records_sent * 99;
    }
    if (scenario.every_record) {
        // The plot and the console may be a tick apart at either edge: a few hundred records.
        const vantrel::Plot& plot = *window.plot_bridge().plotwindow();
        outcome.every_record_plotted = plot.records()->dropped() == 0 &&
                                       plot.model().table().size() == 3 &&
                                       consecutive(plot.model().table().row(0)) &&
                                       std::labs(samples_taken - outcome.records_shown) <= 1000;
    }
    window.findChild<QPushButton*>(QStringLiteral("run"))->click();
    return outcome;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PATH-TO-vantrel-device-sim [SCENARIO]\n", argv[0]);
        return 2;
    }
    const std::string simulator = argv[1];
    // One scenario alone, by name, for profiling.
    const std::string only = argc > 2 ? argv[2] : "";
    qputenv("QT_QPA_PLATFORM", "offscreen");
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    int qt_argc = 1;
    QApplication app(qt_argc, argv);

    const Scenario scenarios[] = {
        {"a_50_per_s_history_1000", 50, 1000, true, false, false, 3},
        {"b_1000_per_s_history_1000", 1000, 1000, true, false, false, 3},
        {"c_1000_per_s_history_100000", 1000, 100000, true, false, false, 3},
        {"d_10000_per_s_history_1000", 10000, 1000, true, true, false, 1},
        {"e_10000_per_s_history_1000_every_record", 10000, 1000, true, true, true, 1},
        {"a_without_plot_window", 50, 1000, false, false, false, 1},
        {"a_without_data", 0, 1000, true, false, false, 1},
    };
    // Each scenario on plain records ("\n", no unit) and on a board's ("\r\n", a unit such
    // as °C); the goals are for the board's.
    double share[std::size(scenarios)] = {};
    bool every_record_shown = true;
    bool every_record_plotted = true;
    for (std::size_t i = 0; i < std::size(scenarios); ++i) {
        if (!only.empty() && only != scenarios[i].name) continue;
        for (const bool board : {false, true}) {
            if (board && scenarios[i].rate == 0) continue;  // nothing sent, in either form
            const char* form = board ? "board records" : "plain records";
            std::vector<double> shares;
            for (int run = 0; run < scenarios[i].runs; ++run) {
                Outcome o;
                for (int attempt = 1;; ++attempt) {
                    o = measure(simulator, scenarios[i], board);
                    // A record missed counts, whether or not the window gives a figure.
                    if (scenarios[i].numbered && board)
                        every_record_shown = every_record_shown && o.every_record_shown;
                    if (scenarios[i].every_record && board)
                        every_record_plotted = every_record_plotted && o.every_record_plotted;
                    if (o.carried) break;
                    std::printf(
                        "%s, %s: window not carried (%.1f s long, %ld records shown of about "
                        "%.0f sent, CPU %.2f s)%s\n",
                        scenarios[i].name, form, o.wall_s, o.records_shown,
                        scenarios[i].rate * o.wall_s, o.cpu_s,
                        attempt < attempts ? ", measured again" : ", no figure");
                    if (attempt == attempts) break;
                }
                // No figure rather than one of a stall or an idle tool; a goal is then missed.
                shares.push_back(o.carried ? o.core_share : std::nan(""));
                std::printf(
                    "%s, %s: CPU %.1f %% of one core (%.2f s in %.1f s), resident memory %.1f MB, "
                    "records shown %ld of about %ld sent%s%s\n",
                    scenarios[i].name, form, 100 * o.core_share, o.cpu_s, o.wall_s,
                    static_cast<double>(o.rss) / 1024, o.records_shown, o.records_sent,
                    !scenarios[i].numbered ? ""
                    : o.every_record_shown ? ", each once and in order"
                                           : ", NOT each once and in order",
                    !scenarios[i].every_record ? ""
                    : o.every_record_plotted   ? ", every record plotted"
                                               : ", NOT every record plotted");
            }
            // A run without a figure leaves the scenario without one.
            double median = std::nan("");
            if (std::none_of(shares.begin(), shares.end(),
                             [](double x) { return std::isnan(x); })) {
                std::sort(shares.begin(), shares.end());
                median = shares[shares.size() / 2];
            }
            if (shares.size() > 1) {
                std::printf("%s, %s: median CPU %.1f %% of one core\n", scenarios[i].name, form,
                            100 * median);
            }
            if (board) share[i] = median;
        }
    }
    if (!only.empty()) return 0;
    // The fixed timers' wake-ups alone, some 192 a second, cost 2-3.5 % on these machines.
    std::printf("target cpu_a_50_per_s_history_1000_percent: %.1f (goal <= 4)\n", 100 * share[0]);
    std::printf("target cpu_b_1000_per_s_history_1000_percent: %.1f (goal <= 10)\n",
                100 * share[1]);
    std::printf("target cpu_c_1000_per_s_history_100000_percent: %.1f (goal <= 12)\n",
                100 * share[2]);
    std::printf("target d_10000_per_s_every_record_shown: %d (goal >= 1)\n",
                every_record_shown ? 1 : 0);
    // Taking every record against sampling the latest, on the same load.
    // Without a figure of d (or of e) the ratio is none either, never a 0 that meets the goal.
    std::printf("target cpu_e_every_record_vs_d_ratio: %.2f (goal <= 2.5)\n", share[4] / share[3]);
    std::printf("target e_10000_per_s_every_record_plotted: %d (goal >= 1)\n",
                every_record_plotted ? 1 : 0);
    return 0;
}
