// Cost of one plot tick plus its redraw, 8 noisy series on an 800 x 400 canvas (offscreen), at
// history lengths from 100 to 1,000,000 samples, and the memory each sample takes.
#include <unistd.h>
#include <QApplication>
#include <QLineEdit>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "model/number_format.h"
#include "widget/plot.h"
#include "widget/plot_canvas.h"

namespace {

constexpr int series = 8;
constexpr int canvas_width = 800;
constexpr int canvas_height = 400;
constexpr double tick_ms = 33;

// Sensor-like signals: a sine per series, each with its own period, plus Gaussian noise of a
// tenth of its amplitude. `noise_only` gives pure noise over the whole range, the worst case
// for drawing.
std::vector<std::string> noisy_messages(int count, bool noise_only) {
    std::mt19937 random(42);
    std::normal_distribution<double> noise(0, 1);
    std::uniform_real_distribution<double> uniform(-1, 1);
    std::vector<std::string> messages;
    for (int k = 0; k < count; ++k) {
        std::string message;
        for (int s = 0; s < series; ++s) {
            const double value =
                noise_only ? uniform(random)
                           : std::sin(k * 6.283 / (300.0 + 37 * s) + s) + 0.1 * noise(random);
            message += "s" + std::to_string(s) + ": " + vantrel::format_shortest(value) + "\n";
        }
        messages.push_back(std::move(message));
    }
    return messages;
}

double resident_bytes() {
    std::ifstream statm("/proc/self/statm");
    double pages_total = 0, pages_resident = 0;
    statm >> pages_total >> pages_resident;
    return pages_resident * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// One plot window with its history filled, ready to be ticked.
class Bench {
  public:
    Bench(std::size_t history, const std::vector<std::string>& messages)
        : history_(history), messages_(messages) {
        const double resident_before = resident_bytes();
        plot_ = new vantrel::Plot(&window_);
        canvas_ = plot_->findChild<vantrel::PlotCanvas*>();
        window_.show();
        QApplication::processEvents();
        auto* history_entry = window_.findChild<QLineEdit*>("history");
        history_entry->setText(QString::number(history));
        emit history_entry->returnPressed();
        // Fill the whole history first: the redraw's cost depends on what it holds.
        for (; next_ < history; ++next_) {
            plot_->set(messages_[next_ % messages_.size()]);
            plot_->plotloop();
        }
        resident_growth_ = resident_bytes() - resident_before;
        // Size the window so that the canvas itself is 800 x 400, now that the series' panels
        // have widened the side panel; the layout may take a few rounds to settle.
        for (int round = 0; round < 5 && canvas_->size() != QSize(canvas_width, canvas_height);
             ++round) {
            window_.resize(window_.width() + canvas_width - canvas_->width(),
                           window_.height() + canvas_height - canvas_->height());
            QApplication::processEvents();
        }
    }

    // One plot tick and the redraw it asks for, painted at once; milliseconds.
    double tick() {
        const auto start = std::chrono::steady_clock::now();
        plot_->set(messages_[next_++ % messages_.size()]);
        plot_->plotloop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);  // the idle redraw
        canvas_->repaint();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count();
    }

    std::size_t history() const { return history_; }
    QSize canvas_size() const { return canvas_->size(); }
    double bytes_per_sample() const {
        return static_cast<double>(plot_->model().table().bytes_held()) / samples();
    }
    double resident_bytes_per_sample() const { return resident_growth_ / samples(); }

  private:
    double samples() const { return static_cast<double>(series) * static_cast<double>(history_); }

    std::size_t history_;
    const std::vector<std::string>& messages_;
    QWidget window_;
    vantrel::Plot* plot_;
    vantrel::PlotCanvas* canvas_;
    std::size_t next_ = 0;
    double resident_growth_ = 0;
};

double median(std::vector<double> values) {
    std::nth_element(values.begin(),
                     values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    const std::vector<std::string> noisy = noisy_messages(4096, false);
    const std::vector<std::string> noise_only = noisy_messages(4096, true);
    std::vector<std::unique_ptr<Bench>> benches;
    for (const std::size_t history : {100, 1000, 100000, 1000000}) {
        benches.push_back(std::make_unique<Bench>(history, noisy));
    }
    benches.push_back(std::make_unique<Bench>(1000, noise_only));
    const QSize canvas = benches.front()->canvas_size();
    std::printf(
        "%d series, canvas %dx%d, offscreen; median (mean) of the cost of one tick + redraw\n",
        series, canvas.width(), canvas.height());

    // Round robin, so that every history meets the same load from the rest of the machine.
    std::vector<std::vector<double>> times(benches.size());
    for (int round = 0; round < 20; ++round) {
        for (auto& bench : benches) {
            bench->tick();
        }
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (times[0].size() < 50 ||
           (std::chrono::steady_clock::now() < until && times[0].size() < 2000)) {
        for (std::size_t i = 0; i < benches.size(); ++i) {
            times[i].push_back(benches[i]->tick());
        }
    }

    const double at_1000 = median(times[1]);
    double worst_bytes = 0;
    for (std::size_t i = 0; i + 1 < benches.size(); ++i) {
        double mean = 0;
        for (const double t : times[i]) {
            mean += t / static_cast<double>(times[i].size());
        }
        const double m = median(times[i]);
        std::printf(
            "history %8zu: %7.3f ms (%7.3f) per tick, %5.2fx history 1000, %5.1f%% of the 33-ms "
            "tick, %5.2f bytes per sample held",
            benches[i]->history(), m, mean, m / at_1000, 100 * m / tick_ms,
            benches[i]->bytes_per_sample());
        // Below this the window's own memory hides the history's in the process's growth.
        if (benches[i]->history() >= 100000) {
            std::printf(" (process grew by %.2f per sample)",
                        benches[i]->resident_bytes_per_sample());
        }
        std::printf("\n");
        worst_bytes = std::max(worst_bytes, benches[i]->bytes_per_sample());
    }
    std::printf("pure noise over the whole range, history 1000: %.3f ms per tick\n",
                median(times.back()));
    std::printf("%zu ticks measured per history\n", times[0].size());

    std::printf("target plot_history_1000000_vs_1000_ratio: %.2f (goal <= 3)\n",
                median(times[3]) / at_1000);
    std::printf("target plot_tick_share_at_history_1000_percent: %.1f (goal <= 10)\n",
                100 * at_1000 / tick_ms);
    std::printf("target plot_bytes_per_sample: %.2f (goal <= 24)\n", worst_bytes);
    return 0;
}
