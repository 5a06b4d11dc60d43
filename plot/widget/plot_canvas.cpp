#include "widget/plot_canvas.h"

#include <QColor>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace vantrel {
namespace {

// One notch of the wheel (120 eighths of a degree) zooms in to this share of the range.
constexpr double notch_zoom = 0.8;
constexpr double eighths_per_notch = 120;

// X11's "gray12".
const QColor gray12(31, 31, 31);
constexpr int name_tag_share = 4;
constexpr std::size_t curves_per_composite = 64;
// Traces kept from finding what is seen to drawing it: 16 MB; curves past that are traced again.
constexpr std::size_t most_traced_runs = 2 << 20;
constexpr std::size_t no_trace = static_cast<std::size_t>(-1);

QColor colour_of(const CanvasItem& item) {
    return QColor::fromString(item.colour);
}

// The pixel column (or row) of x, kept within int for any x.
int column_of(double x) {
    return static_cast<int>(std::clamp(std::floor(x), -1e6, 1e6));
}

void fill_row(const PixelRaster& raster, int row, int from, int to, std::uint32_t colour) {
    if (row < 0 || row >= raster.height) return;
    from = std::max(from, 0);
    to = std::min(to, raster.width - 1);
    std::uint32_t* pixels = raster.pixels + static_cast<std::ptrdiff_t>(row) * raster.stride;
    if (from <= to) std::fill(pixels + from, pixels + to + 1, colour);
}

}  // namespace

PlotCanvas::PlotCanvas(const CanvasItems& items, QWidget* parent)
    : QWidget(parent), items_(items), texts_(font()) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The next slice runs once the events that came meanwhile are handled.
    slice_timer_.setSingleShot(true);
    slice_timer_.setInterval(0);
    connect(&slice_timer_, &QTimer::timeout, this, &PlotCanvas::go_on_building);
}

void PlotCanvas::refresh() {
    stale_ = true;
    items_changing_ = false;
    stage_ = Stage::idle;
    slice_timer_.start();
}

void PlotCanvas::items_changing() {
    stale_ = true;
    items_changing_ = true;
    stage_ = Stage::idle;
    slice_timer_.stop();
}

void PlotCanvas::show_read_out(ReadOutView view) {
    read_out_ = std::move(view);
    update();
}

void PlotCanvas::hide_read_out() {
    if (read_out_) {
        read_out_.reset();
        update();
    }
}

void PlotCanvas::paintEvent(QPaintEvent* /*event*/) {
    // A frame that can be built within one slice is shown at once. Every pixel is painted
    // afresh, since what the backing store holds before a paint is not the last frame on every
    // platform (Wayland's fills it with transparent pixels, and compositors hand back buffers in
    // any order).
    if (shown_.size() != device_size() || shown_.devicePixelRatio() != devicePixelRatioF()) {
        stale_ = true;
    }
    if (stale_ && !items_changing_ && build_slice()) {
        slice_timer_.stop();
        emit frame_built();
    } else if (stale_ && !items_changing_) {
        slice_timer_.start();
    }
    QPainter painter(this);
    if (shown_.size() != device_size()) {
        painter.fillRect(rect(), gray12);
    }
    painter.drawImage(QPointF(0, 0), shown_);
    if (read_out_) {
        paint_read_out(painter, *read_out_, font(), height());
    }
}

void PlotCanvas::go_on_building() {
    if (!stale_ || items_changing_) {
        return;
    }
    if (build_slice()) {
        update();
        emit frame_built();
    } else {
        slice_timer_.start();
    }
}

QSize PlotCanvas::device_size() const {
    return (QSizeF(size()) * devicePixelRatioF()).toSize();
}

PixelRaster PlotCanvas::raster() {
    return {reinterpret_cast<std::uint32_t*>(built_.bits()),
            static_cast<int>(built_.bytesPerLine() / 4), built_.width(), built_.height()};
}

void PlotCanvas::mouseMoveEvent(QMouseEvent* event) {
    emit pointer_moved(event->position());
    if (drag_row_ && (event->buttons() & Qt::LeftButton)) {
        const double row = event->position().y();
        if (row != *drag_row_) {
            emit pan_requested(row - *drag_row_);
            drag_row_ = row;
        }
    }
    QWidget::mouseMoveEvent(event);
}

void PlotCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        drag_row_ = event->position().y();
    }
    QWidget::mousePressEvent(event);
}

void PlotCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        drag_row_.reset();
    }
    QWidget::mouseReleaseEvent(event);
}

void PlotCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        emit auto_range_requested();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

void PlotCanvas::wheelEvent(QWheelEvent* event) {
    const int eighths = event->angleDelta().y();
    if (eighths == 0) {
        QWidget::wheelEvent(event);
        return;
    }
    emit zoom_requested(event->position().y(), std::pow(notch_zoom, eighths / eighths_per_notch));
    event->accept();
}

void PlotCanvas::leaveEvent(QEvent* event) {
    emit pointer_left();
    QWidget::leaveEvent(event);
}

void PlotCanvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    emit resized(event->size().width(), event->size().height());
}

void PlotCanvas::begin_frame() {
    ratio_ = devicePixelRatioF();
    const QSize size = device_size();
    if (built_.size() != size || built_.devicePixelRatio() != ratio_) {
        built_ = QImage(size, QImage::Format_RGB32);
        built_.setDevicePixelRatio(ratio_);
    }
    // A frame dropped halfway may leave curves in the layer.
    frame_size_ = size;
    curves_.reset(size.width(), size.height());
    curve_width_ = std::max(1, static_cast<int>(std::lround(2 * ratio_)));
    const QFontMetricsF metrics(font());
    const qreal text_middle = (metrics.ascent() - metrics.descent()) / 2;
    text_top_ = text_middle - metrics.ascent();
    // A series' name tag (the texts anchored east) takes at most a quarter of the width, so that
    // no label can cover the curves.
    most_tag_width_ = width() / name_tag_share;

    const std::size_t count = items_.stacked().size();
    frame_items_ = count;
    seen_.assign(count, 0);
    trace_of_.assign(count, no_trace);
    // Most texts are those found at the same place in the stack in the last frame.
    if (text_generation_ != texts_.generation()) {
        text_of_.clear();
        text_generation_ = texts_.generation();
    }
    text_of_.resize(count, nullptr);
    trace_columns_.resize(count);
    traced_.clear();
    covered_.reset(size.width(), size.height());
    covered_curve_.forget();
    background_laid_ = false;
    stage_ = Stage::seeing;
    next_ = count;
}

bool PlotCanvas::build_slice() {
    using Clock = std::chrono::steady_clock;
    // Items are built between two looks at the clock.
    constexpr std::size_t items_per_look = 16;
    const Clock::time_point end = Clock::now() + slice_time_;
    // Items added or taken away without a refresh: what was found of them is void.
    if (stage_ == Stage::idle || items_.stacked().size() != frame_items_) {
        begin_frame();
    }
    std::size_t built = 0;
    const auto spent = [&] { return ++built % items_per_look == 0 && Clock::now() >= end; };
    if (stage_ == Stage::seeing) {
        while (next_ > 0) {
            see(--next_);
            if (spent()) return false;
        }
        stage_ = Stage::drawing;
    }
    const PixelRaster pixels = raster();
    QPainter painter(&built_);
    while (next_ < frame_items_) {
        draw_item(next_++, painter, pixels);
        if (spent()) return false;
    }
    composite(pixels, 0, pixels.width - 1);
    painter.end();
    texts_.end_frame();
    std::swap(shown_, built_);
    stage_ = Stage::idle;
    stale_ = false;
    return true;
}

void PlotCanvas::composite(const PixelRaster& raster, int first_column, int last_column) {
    // The background goes down with the first composite, in the same pass over the pixels;
    // every other item is drawn after one.
    if (background_laid_) {
        curves_.composite_into(raster, first_column, last_column);
    } else {
        curves_.composite_over(raster, gray12.rgb());
        background_laid_ = true;
    }
}

void PlotCanvas::draw_item(std::size_t i, QPainter& painter, const PixelRaster& raster) {
    const CanvasItem& item = items_.stacked()[i].second;
    if (!seen_[i] || item.points.empty()) {
        return;
    }
    // Curves pile up in the layer. An item of another kind first has them composited in the
    // columns it paints, so that it goes over them and later curves go over it.
    const QPointF first(item.points.front().x, item.points.front().y);
    const QPointF last(item.points.back().x, item.points.back().y);
    switch (item.kind) {
        case CanvasItem::Kind::line: {
            const int from = column_of(std::min(first.x(), last.x()) * ratio_);
            const int to = column_of(std::max(first.x(), last.x()) * ratio_);
            composite(raster, from - 1, to + 1);
            if (first.y() == last.y() && ratio_ == 1) {
                // Grid lines: one pixel row, written where an aliased one-pixel pen puts it.
                fill_row(raster, column_of(first.y()), from, to, colour_of(item).rgb());
            } else {
                painter.setPen(QPen(colour_of(item), 1));
                painter.drawLine(first, last);
            }
            break;
        }
        case CanvasItem::Kind::text: {
            const bool tag = item.anchor == CanvasItem::Anchor::east;
            const TextPictures::Picture& text =
                text_of_[i]
                    ? texts_.picture(*text_of_[i], item.colour, ratio_)
                    : texts_.picture(item.text, item.colour, tag ? most_tag_width_ : 0, ratio_);
            const qreal left = tag ? first.x() - text.advance : first.x();
            composite(raster, column_of(left * ratio_) - 2,
                      column_of((left + text.advance) * ratio_) + 2);
            const QPointF top_left(left, first.y() + text_top_);
            painter.drawImage(top_left, text.image);
            break;
        }
        case CanvasItem::Kind::curve: {
            if (trace_of_[i] != no_trace) {
                curves_.add(std::span<const ColumnRun>(traced_).subspan(
                                trace_of_[i], static_cast<std::size_t>(raster.width)),
                            trace_columns_[i], colour_of(item).rgb());
            } else {
                curves_.add(device_points(item, ratio_), colour_of(item).rgb(), curve_width_);
            }
            // Thousands of curves between two other items would hold their runs, megabytes,
            // until the next of those: every so many go down at once.
            if (curves_.curves() >= curves_per_composite) composite(raster, 0, raster.width - 1);
            break;
        }
    }
}

void PlotCanvas::see(std::size_t i) {
    const CanvasItem& item = items_.stacked()[i].second;
    if (item.points.empty()) {
        return;
    }
    const int raster_width = frame_size_.width();
    const int raster_height = frame_size_.height();
    switch (item.kind) {
        case CanvasItem::Kind::line: {
            seen_[i] = 1;
            const Point& a = item.points.front();
            const Point& b = item.points.back();
            if (a.y == b.y && ratio_ == 1) {
                covered_.cover_row(column_of(a.y), column_of(std::min(a.x, b.x)),
                                   column_of(std::max(a.x, b.x)));
            }
            break;
        }
        case CanvasItem::Kind::text: {
            const bool tag = item.anchor == CanvasItem::Anchor::east;
            const int most_width = tag ? most_tag_width_ : 0;
            const Point& at = item.points.front();
            // A text laid out in an earlier frame has a picture of a known size: the exact box
            // where it goes, which the curves above can cover. Otherwise a tag ends at its
            // anchor, as wide as it may be.
            qreal left = 0;
            QSize size;
            text_of_[i] = texts_.laid_out(item.text, most_width, text_of_[i]);
            if (const TextPictures::Text* laid_out = text_of_[i]) {
                left = tag ? at.x - laid_out->size().width() : at.x;
                size = (laid_out->size() * ratio_).toSize() + QSize(2, 2);
            } else if (const std::optional<QSizeF> most =
                           tag ? texts_.most_size(item.text, most_width) : std::nullopt) {
                left = at.x - most->width();
                size = (*most * ratio_).toSize() + QSize(2, 2);
            } else {
                seen_[i] = 1;
                break;
            }
            // A pixel more on each side for where a painter rounds the picture's place to.
            const int first_column = column_of(left * ratio_) - 1;
            const int first_row = column_of((at.y + text_top_) * ratio_) - 1;
            seen_[i] = !covered_.covers(first_column, first_row, first_column + size.width() + 2,
                                        first_row + size.height() + 2);
            break;
        }
        case CanvasItem::Kind::curve: {
            const std::vector<Point>& points = device_points(item, ratio_);
            if (points.size() < 2) {
                break;
            }
            if (covered_curve_.covers(covered_, points, curve_width_, raster_width,
                                      raster_height)) {
                break;
            }
            const auto width = static_cast<std::size_t>(raster_width);
            const bool kept = traced_.size() + width <= most_traced_runs;
            const std::size_t start = kept ? traced_.size() : 0;
            if (!kept) {
                trace_scratch_.assign(width, ColumnRun{});
            }
            std::vector<ColumnRun>& runs = kept ? traced_ : trace_scratch_;
            if (kept) {
                traced_.resize(start + width);
            }
            const std::span<ColumnRun> trace = std::span<ColumnRun>(runs).subspan(start, width);
            const ColumnSpan columns =
                trace_curve(points, curve_width_, raster_width, raster_height, trace.data());
            seen_[i] = 1;
            covered_.cover(trace, columns);
            if (kept) {
                trace_of_[i] = start;
                trace_columns_[i] = columns;
            }
            break;
        }
    }
}

const std::vector<Point>& PlotCanvas::device_points(const CanvasItem& item, qreal ratio) {
    if (ratio == 1) {
        return item.points;
    }
    scaled_points_.clear();
    for (const Point& p : item.points) {
        scaled_points_.push_back({p.x * ratio, p.y * ratio});
    }
    return scaled_points_;
}

void PlotCanvas::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        // The texts found for the frame in progress are gone with the old font.
        texts_.set_font(font());
        refresh();
    }
    QWidget::changeEvent(event);
}

}  // namespace vantrel
