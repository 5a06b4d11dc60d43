/*
 * Builds the plot window, with its canvas, range bar and scale side panel, and runs its tick and
 * draw cycle on the GUI thread. A single-shot timer starts each tick and took restarts it only
 * when the tick is done, so ticks never pile up. A tick runs whole in plotloop when every record
 * is on; otherwise tick_in_slices parses, go_on_ticking builds histories in time slices queued
 * through the event loop, and take_sample ends it. Draws run in slices too, started by
 * request_draw through draw_when_built, which waits while the canvas builds a frame or a tick is
 * being sliced. The flags ticking_, tick_waiting_, draw_requested_ and draw_waiting_ keep a tick
 * from starting during a sliced draw and a draw from starting during a sliced tick; each waiting
 * side is resumed by the other when it finishes.
 */
#include "widget/plot.h"

#include <QCursor>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <iostream>
#include <sstream>

#include "diagnostics/print_line.h"
#include "widget/canvas_menu.h"
#include "widget/every_record.h"
#include "widget/format_choice.h"
#include "widget/narrow_entry.h"
#include "widget/plot_canvas.h"
#include "widget/range_bar.h"
#include "widget/series_panel_list.h"

namespace vantrel {
namespace {

// The timer is restarted with this delay after each tick ends, so the period is 33 ms plus the
// tick's own time.
constexpr int tick_ms = 33;
// How often the side panel tells a screen reader the newest samples: as often as one is heard.
constexpr qint64 describe_ms = 1000;
// The window's size at first; the plot area takes it until the window is laid out.
constexpr int window_width = 800;
constexpr int window_height = 400;
// The side panel's width does not follow the labels, which are elided: room for this many
// characters of a label beside its entry, but never more than this share of the window.
constexpr int label_chars = 14;
// The side panel takes at most width / 3: 266 pixels of the first 800-pixel window.
constexpr int most_side_share = 3;

// What one model call prints, kept until the call is done and then printed line by line, so that
// no line of the plot meets a line of the reader thread halfway.
class CallDiagnostics {
  public:
    CallDiagnostics() = default;
    CallDiagnostics(const CallDiagnostics&) = delete;
    CallDiagnostics& operator=(const CallDiagnostics&) = delete;
    // The lines come out when the object leaves scope, which is why callers wrap their model calls
    // in braces before later steps.
    ~CallDiagnostics() { print_lines(std::cout, lines_.view()); }

    std::ostream& stream() { return lines_; }

  private:
    std::ostringstream lines_;
};

}  // namespace

Plot::Plot(QWidget* parent_window)
    : QFrame(parent_window),
      model_(window_width, window_height),
      slice_time_(PlotCanvas::default_slice_time) {
    setup_graphics(parent_window);
    tick_timer_.setSingleShot(true);
    connect(&tick_timer_, &QTimer::timeout, this, &Plot::tick_in_slices);
    // Runs the first tick at once; took, at its end, starts the timer and with it the cycle.
    plotloop();
}

void Plot::set(std::string message) {
    inbox_->set(std::move(message));
}

void Plot::pause() {
    inbox_->pause();
}

std::shared_ptr<RecordQueue> Plot::records() const {
    return every_record_->queue();
}

void Plot::set_every_record(bool on) {
    every_record_->set_on(on);
}

// Runs a whole tick at once; while a sliced draw is unfinished, the tick waits and drawn or
// drop_draw brings it back through tick_in_slices.
void Plot::plotloop() {
    // The samples of one frame's curves are those of one tick.
    if (!draw_step_.done) {
        tick_waiting_ = true;
        return;
    }
    // Clears the flag so that a slice of an interrupted sliced tick finds it false and stops.
    ticking_ = false;
    CallDiagnostics out;
    const PlotInbox::Snapshot inbox = inbox_->snapshot();
    hold(inbox.paused);
    // With every record on, the tick plots queued records; otherwise it samples the latest message
    // held in the inbox.
    took(every_record_->is_on() ? every_record_->take(model_, out.stream())
                                : model_.tick(*inbox.message, out.stream()));
}

void Plot::tick_in_slices() {
    if (!draw_step_.done) {
        tick_waiting_ = true;
        return;
    }
    // The every-record path is not sliced; it runs as a whole tick.
    if (every_record_->is_on()) {
        plotloop();
        return;
    }
    {
        CallDiagnostics out;
        const PlotInbox::Snapshot inbox = inbox_->snapshot();
        hold(inbox.paused);
        model_.parse(*inbox.message, out.stream());
    }
    // While this is set, draw_when_built puts off any draw, so no draw sees half-built histories.
    ticking_ = true;
    go_on_ticking();
}

void Plot::go_on_ticking() {
    const auto end = std::chrono::steady_clock::now() + slice_time_;
    // On false the rest goes to a queued call, so input and painting get their turn between
    // slices.
    if (!model_.make_histories([end] { return std::chrono::steady_clock::now() >= end; })) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Checked when the call runs: plotloop may have cleared the flag in between,
                // ending this tick.
                if (ticking_) go_on_ticking();
            },
            Qt::QueuedConnection);
        return;
    }
    ticking_ = false;
    CallDiagnostics out;
    took(model_.take_sample(out.stream()));
}

void Plot::took(const TickResult& result) {
    // Series came or went: the side panel follows the table, and a frame being built is refreshed.
    if (!result.removed.empty() || result.added > 0) {
        scale_frames_->follow(model_.table().series());
        scale_frames_->update_rows();
        if (canvas_->building()) canvas_->refresh();
    }
    if (result.sampled) {
        request_draw();
    }
    // A draw put off only by a frame being built is tried again from the event loop;
    // draw_when_built checks both conditions once more.
    if (draw_waiting_ && !canvas_->building()) {
        QMetaObject::invokeMethod(this, &Plot::draw_when_built, Qt::QueuedConnection);
    }
    // At most one description a second; a timer never started means nothing has been described
    // yet, so the first sample is.
    if (result.sampled &&
        (!since_described_.isValid() || since_described_.hasExpired(describe_ms))) {
        scale_frames_->describe_latest(model_.table().series());
        since_described_.start();
    }
    // Started last, so the next tick comes 33 ms after this one's work.
    tick_timer_.start(tick_ms);
}

void Plot::draw_when_built() {
    // Either condition leaves draw_waiting_ set; frame_built or the next took tries again.
    if (canvas_->building() || ticking_) {
        draw_waiting_ = true;
        return;
    }
    draw_requested_ = false;
    draw_waiting_ = false;
    // A fresh step makes the model start the draw from its beginning.
    draw_step_ = {};
    go_on_drawing();
    // Tells the canvas that its items are changing while the draw is only partly done.
    if (!draw_step_.done) canvas_->items_changing();
}

void Plot::go_on_drawing() {
    const auto end = std::chrono::steady_clock::now() + slice_time_;
    bool changed = false;
    {
        CallDiagnostics out;
        changed = model_.draw(held_, out.stream(), draw_step_,
                              [end] { return std::chrono::steady_clock::now() >= end; });
    }
    if (!draw_step_.done) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Checked again when the call runs, since draw or drop_draw may have reset the
                // step in between.
                if (!draw_step_.done) go_on_drawing();
            },
            Qt::QueuedConnection);
        return;
    }
    drawn(changed);
}

void Plot::draw() {
    draw_requested_ = false;
    draw_waiting_ = false;
    // A draw in slices dropped halfway has changed items the canvas waits for.
    const bool dropped = !draw_step_.done;
    draw_step_ = {};
    bool changed = false;
    {
        CallDiagnostics out;
        changed = model_.draw(held_, out.stream());
    }
    drawn(changed || dropped);
}

// Called before a resize or view change alters what the draw would show; a tick that waited on it
// is queued rather than run inside the caller.
void Plot::drop_draw() {
    if (draw_step_.done) {
        return;
    }
    draw_step_ = {};
    if (tick_waiting_) {
        tick_waiting_ = false;
        QMetaObject::invokeMethod(this, &Plot::tick_in_slices, Qt::QueuedConnection);
    }
}

void Plot::drawn(bool changed) {
    if (changed) {
        canvas_->refresh();
    }
    // The tick that waited behind the draw runs at once, after the refresh.
    if (tick_waiting_) {
        tick_waiting_ = false;
        tick_in_slices();
    }
}

void Plot::setup_graphics(QWidget* parent_window) {
    parent_window->setWindowTitle("Vantrel Plotter");
    parent_window->resize(window_width, window_height);
    // A QMainWindow takes the plot as central widget; any other parent gets it added to its
    // layout, created with zero margins when it has none.
    if (auto* main_window = qobject_cast<QMainWindow*>(parent_window)) {
        main_window->setCentralWidget(this);
    } else {
        QLayout* layout = parent_window->layout();
        if (layout == nullptr) {
            layout = new QVBoxLayout(parent_window);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        layout->addWidget(this);
    }

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    canvas_ = new PlotCanvas(model_.items(), this);
    // Object names find the widgets in tests and UI automation; accessible names serve screen
    // readers.
    canvas_->setObjectName("canvas");
    canvas_->setAccessibleName("Plot canvas");
    // The range bar goes under the canvas; hidden, it takes no room.
    auto* canvas_column = new QVBoxLayout;
    canvas_column->setContentsMargins(0, 0, 0, 0);
    canvas_column->setSpacing(0);
    canvas_column->addWidget(canvas_, 1);
    range_bar_ = new RangeBar(this);
    range_bar_->setObjectName("range_bar");
    canvas_column->addWidget(range_bar_);
    layout->addLayout(canvas_column, 1);
    connect(canvas_, &PlotCanvas::resized, this, &Plot::on_resize);
    // Queued, so a draw waiting for the frame starts after the signal's emitter has returned.
    connect(
        canvas_, &PlotCanvas::frame_built, this,
        [this] {
            if (draw_waiting_) draw_when_built();
        },
        Qt::QueuedConnection);
    connect(canvas_, &PlotCanvas::pointer_moved, this, &Plot::follow_pointer);
    connect(canvas_, &PlotCanvas::pointer_left, canvas_, &PlotCanvas::hide_read_out);
    connect(canvas_, &PlotCanvas::zoom_requested, this, &Plot::zoom);
    connect(canvas_, &PlotCanvas::pan_requested, this, &Plot::pan);
    connect(canvas_, &PlotCanvas::auto_range_requested, this, &Plot::auto_range);
    connect(range_bar_, &RangeBar::fix_requested, this, &Plot::fix_range);
    connect(range_bar_, &RangeBar::auto_requested, this, &Plot::auto_range);
    auto* open_range = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_R), this);
    open_range->setContext(Qt::WindowShortcut);
    connect(open_range, &QShortcut::activated, this,
            [this] { range_bar_->open(model_.range_mode(), model_.range()); });
    // The menu has the canvas as Qt parent, so no pointer is kept here.
    new CanvasMenu(canvas_, [this] { return shown_history(); });

    side_frame_ = new QGroupBox("Scale", this);
    side_frame_->setObjectName("scale_panel");
    auto* side_layout = new QVBoxLayout(side_frame_);
    side_layout->setContentsMargins(5, 5, 5, 5);
    scale_frames_ = new SeriesPanelList(side_frame_);
    scale_frames_->setObjectName("series_panels");
    connect(scale_frames_, &SeriesPanelList::return_pressed, this, &Plot::rescale);
    connect(scale_frames_, &SeriesPanelList::label_clicked, this, &Plot::toggle_hidden);
    side_layout->addWidget(scale_frames_, 1);
    side_layout->addWidget(new QLabel("# pts:", side_frame_));
    QLineEdit* history_entry =
        make_narrow_entry(QString::number(SeriesTable::initial_historylen), side_frame_);
    history_entry->setObjectName("history");
    history_entry->setAccessibleName("Number of points");
    side_layout->addWidget(history_entry);
    connect(history_entry, &QLineEdit::returnPressed, this,
            [this, history_entry] { set_history(history_entry); });
    every_record_ = new EveryRecord(side_frame_);
    side_layout->addWidget(every_record_);
    format_choice_ = new FormatChoice(side_frame_);
    side_layout->addWidget(format_choice_);
    connect(format_choice_, &FormatChoice::chosen, this,
            [this](PlotFormat format) { model_.set_format(format); });
    layout->addWidget(side_frame_);
    // Frame margins, 14 average characters, the entry, a scroll bar and spacing; capped at a third
    // of the window here and again on each resize.
    const int margins = side_layout->contentsMargins().left() +
                        side_layout->contentsMargins().right() +
                        2 * side_frame_->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    side_frame_width_ = margins + label_chars * fontMetrics().averageCharWidth() +
                        history_entry->width() + style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                        side_layout->spacing();
    side_frame_->setFixedWidth(std::min(side_frame_width_, window_width / most_side_share));
}

void Plot::set_slice_time(std::chrono::nanoseconds time) {
    slice_time_ = time;
    canvas_->set_slice_time(time);
}

void Plot::set_format(PlotFormat format) {
    format_choice_->set_format(format);
}

void Plot::request_draw() {
    if (draw_requested_) {
        return;
    }
    draw_requested_ = true;
    QMetaObject::invokeMethod(this, &Plot::draw_when_built, Qt::QueuedConnection);
}

void Plot::on_resize(int width, int height) {
    drop_draw();
    CallDiagnostics out;
    model_.on_resize(width, height, held_, out.stream());
    // A view change made while paused is applied again to the held copy, laid out for the new
    // size.
    if (held_ && relaid_while_held_) {
        model_.show_view_change(true, shown_.get(), out.stream());
    }
    canvas_->refresh();
}

void Plot::resizeEvent(QResizeEvent* event) {
    // Set before the base handler, so the layout that follows uses the new cap.
    side_frame_->setFixedWidth(std::min(side_frame_width_, width() / most_side_share));
    QFrame::resizeEvent(event);
}

void Plot::set_history(const QLineEdit* entry) {
    CallDiagnostics out;
    model_.set_history(entry->text().toStdString(), out.stream());
}

// The history goes on taking samples while paused, so the curves on screen are read from a copy
// made at the first paused tick, before its sample.
void Plot::hold(bool paused) {
    // Acts only when the paused state changes, not on every tick.
    if (paused == held_) {
        return;
    }
    held_ = paused;
    if (held_) {
        try {
            shown_ = std::make_unique<ShownHistory>(shown_history_of(model_));
        } catch (const std::bad_alloc& failure) {
            print_line(std::cout, std::string("no read-out while paused: ") + failure.what());
        }
    } else {
        shown_.reset();
        relaid_while_held_ = false;
        canvas_->hide_read_out();
    }
    // Only while there is something to read: the running plot follows no mouse.
    const bool readable = shown_ != nullptr && !shown_->labels.empty();
    canvas_->setMouseTracking(readable);
    // A pointer already over the canvas gets its read-out without having to move first.
    if (readable && canvas_->underMouse()) {
        follow_pointer(canvas_->mapFromGlobal(QCursor::pos()));
    }
}

ShownHistory Plot::shown_history() const {
    // Paused, the export gets the held copy; running, a fresh copy from the model.
    return shown_ != nullptr ? *shown_ : shown_history_of(model_);
}

void Plot::follow_pointer(QPointF at) {
    // Also called on drags while running, when mouse tracking is off.
    if (shown_ == nullptr || shown_->labels.empty()) {
        return;
    }
    // Kept so that show_view_change can place the read-out again at the same spot.
    pointer_ = at;
    canvas_->show_read_out(read_out_view(*shown_, at, canvas_->size(), canvas_->font()));
}

void Plot::zoom(double row, double factor) {
    if (model_.zoom(row, factor)) {
        show_view_change();
    }
}

void Plot::pan(double rows) {
    if (model_.pan(rows)) {
        show_view_change();
    }
}

void Plot::fix_range() {
    bool fixed = false;
    {
        CallDiagnostics out;
        fixed = model_.fix_range(range_bar_->min_text().toStdString(),
                                 range_bar_->max_text().toStdString(), out.stream());
    }
    if (fixed) {
        show_view_change();
    }
}

void Plot::auto_range() {
    model_.auto_range();
    range_bar_->dismiss();
    show_view_change();
}

void Plot::toggle_hidden(SeriesId id) {
    bool hidden = false;
    // The new state is the opposite of the series's current one; an id not in the table leaves
    // false and set_hidden decides.
    for (const Series& series : model_.table().series()) {
        if (series.id == id) hidden = !series.hidden;
    }
    if (!model_.set_hidden(id, hidden)) {
        return;
    }
    scale_frames_->set_hidden(id, hidden);
    if (shown_ != nullptr) {
        for (std::size_t i = 0; i < shown_->ids.size(); ++i) {
            // The held copy is kept in step, so the paused read-out matches the curves.
            if (shown_->ids[i] == id) shown_->hidden[i] = hidden ? 1 : 0;
        }
    }
    show_view_change();
}

void Plot::show_view_change() {
    drop_draw();
    {
        CallDiagnostics out;
        model_.show_view_change(held_, shown_.get(), out.stream());
    }
    // Remembered so that on_resize applies the held view again after a relayout.
    relaid_while_held_ = held_;
    range_bar_->show_state(model_.range_mode(), model_.range());
    canvas_->refresh();
    // A shown read-out is recomputed at the last pointer position against the new view.
    if (canvas_->read_out()) {
        follow_pointer(pointer_);
    }
}

void Plot::rescale() {
    CallDiagnostics out;
    model_.rescale(scale_frames_->entry_texts(), out.stream());
}

}  // namespace vantrel
