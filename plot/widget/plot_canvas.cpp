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

// Pixel formats whose pixels are the 32-bit 0xffRRGGBB words the curve layer writes. Others of
// depth 32 (30-bit colour, RGBA byte order) must be drawn through a picture and a painter.
bool holds_rgb_words(QImage::Format format) {
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
}

}  // namespace

PlotCanvas::PlotCanvas(const CanvasItems& items, QWidget* parent)
    : QWidget(parent), items_(items), texts_(font()) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void PlotCanvas::refresh() {
    stale_ = true;
    update();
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

void PlotCanvas::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // On a plain raster backing store, a whole frame is drawn where it is shown: no picture of
    // its own to fill and then copy over each frame. Every pixel is drawn afresh, since what the
    // store holds before a paint is not the last frame on every platform (Wayland's fills it
    // with transparent pixels, and compositors hand back buffers in any order). A partial
    // repaint goes through the picture: the painter only reaches the repainted part, while the
    // curves would be written all over.
    const QPaintEngine* engine = painter.paintEngine();
    const QTransform to_device = painter.deviceTransform();
    QImage* store = engine->type() == QPaintEngine::Raster &&
                            engine->paintDevice()->devType() == QInternal::Image
                        ? static_cast<QImage*>(engine->paintDevice())
                        : nullptr;
    // The painter has taken the store's buffer as it began. An unshared image keeps that
    // buffer, and bits() hands out that same one; a shared one would get a copy of its own.
    if (store && store->isDetached() && event->region() == QRegion(rect()) &&
        holds_rgb_words(store->format()) && store->devicePixelRatio() == 1 &&
        to_device.type() <= QTransform::TxTranslate &&
        QRect(QPoint(0, 0), store->size()).contains(QRect(to_device.map(QPoint(0, 0)), size()))) {
        image_ = QImage();
        const QPoint at = to_device.map(QPoint(0, 0));
        const auto stride = static_cast<int>(store->bytesPerLine() / 4);
        const PixelRaster raster{reinterpret_cast<std::uint32_t*>(store->bits()) +
                                     static_cast<std::ptrdiff_t>(at.y()) * stride + at.x(),
                                 stride, width(), height()};
        render(painter, raster, 1);
        if (read_out_) paint_read_out(painter, *read_out_, font(), height());
        stale_ = false;
        return;
    }
    const qreal ratio = devicePixelRatioF();
    const QSize device_size = (QSizeF(size()) * ratio).toSize();
    if (image_.size() != device_size) {
        image_ = QImage(device_size, QImage::Format_RGB32);
        image_.setDevicePixelRatio(ratio);
        stale_ = true;
    }
    if (stale_) {
        // Taken before the painter starts, so that the painter and the curve layer share one
        // buffer.
        const PixelRaster raster{reinterpret_cast<std::uint32_t*>(image_.bits()),
                                 static_cast<int>(image_.bytesPerLine() / 4), image_.width(),
                                 image_.height()};
        QPainter image_painter(&image_);
        render(image_painter, raster, ratio);
        stale_ = false;
    }
    painter.drawImage(QPointF(0, 0), image_);
    if (read_out_) {
        paint_read_out(painter, *read_out_, font(), height());
    }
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

void PlotCanvas::render(QPainter& painter, const PixelRaster& raster, qreal ratio) {
    if (curves_size_ != QSize(raster.width, raster.height)) {
        curves_size_ = QSize(raster.width, raster.height);
        curves_.reset(raster.width, raster.height);
    }
    // The background goes down with the first composite, in the same pass over the pixels;
    // every other item is drawn after one.
    bool background_laid = false;
    const auto composite = [&](int first_column, int last_column) {
        if (background_laid) {
            curves_.composite_into(raster, first_column, last_column);
        } else {
            curves_.composite_over(raster, gray12.rgb());
            background_laid = true;
        }
    };
    const int curve_width = std::max(1, static_cast<int>(std::lround(2 * ratio)));

    const QFontMetricsF metrics(font());
    const qreal text_middle = (metrics.ascent() - metrics.descent()) / 2;
    const qreal text_top = text_middle - metrics.ascent();
    // A series' name tag (the texts anchored east) takes at most a quarter of the width, so that
    // no label can cover the curves.
    const int most_tag_width = width() / name_tag_share;
    find_seen(ratio, curve_width, text_top, most_tag_width, raster.width, raster.height);
    const auto& stacked = items_.stacked();
    for (std::size_t i = 0; i < stacked.size(); ++i) {
        const CanvasItem& item = stacked[i].second;
        if (!seen_[i]) {
            continue;
        }
        // Curves pile up in the layer. An item of another kind first has them composited in the
        // columns it paints, so that it goes over them and later curves go over it.
        const QPointF first(item.points.front().x, item.points.front().y);
        const QPointF last(item.points.back().x, item.points.back().y);
        switch (item.kind) {
            case CanvasItem::Kind::line: {
                const int from = column_of(std::min(first.x(), last.x()) * ratio);
                const int to = column_of(std::max(first.x(), last.x()) * ratio);
                composite(from - 1, to + 1);
                if (first.y() == last.y() && ratio == 1) {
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
                const qreal text_ratio = devicePixelRatioF();
                const TextPictures::Picture& text =
                    text_of_[i] ? texts_.picture(*text_of_[i], item.colour, text_ratio)
                                : texts_.picture(item.text, item.colour, tag ? most_tag_width : 0,
                                                 text_ratio);
                const qreal left = tag ? first.x() - text.advance : first.x();
                composite(column_of(left * ratio) - 2,
                          column_of((left + text.advance) * ratio) + 2);
                const QPointF top_left(left, first.y() + text_top);
                painter.drawImage(top_left, text.image);
                break;
            }
            case CanvasItem::Kind::curve: {
                if (trace_of_[i] != no_trace) {
                    curves_.add(std::span<const ColumnRun>(traced_).subspan(
                                    trace_of_[i], static_cast<std::size_t>(raster.width)),
                                trace_columns_[i], colour_of(item).rgb());
                } else {
                    curves_.add(device_points(item, ratio), colour_of(item).rgb(), curve_width);
                }
                // Thousands of curves between two other items would hold their runs, megabytes,
                // until the next of those: every so many go down at once.
                if (curves_.curves() >= curves_per_composite) composite(0, raster.width - 1);
                break;
            }
        }
    }
    composite(0, raster.width - 1);
    texts_.end_frame();
}

void PlotCanvas::find_seen(qreal ratio, int curve_width, qreal text_top, int most_tag_width,
                           int raster_width, int raster_height) {
    const auto& stacked = items_.stacked();
    seen_.assign(stacked.size(), 0);
    trace_of_.assign(stacked.size(), no_trace);
    // Most texts are those found at the same place in the stack in the last frame.
    if (text_generation_ != texts_.generation()) {
        text_of_.clear();
        text_generation_ = texts_.generation();
    }
    text_of_.resize(stacked.size(), nullptr);
    trace_columns_.resize(stacked.size());
    traced_.clear();
    covered_.reset(raster_width, raster_height);
    covered_curve_.forget();
    const auto width = static_cast<std::size_t>(raster_width);
    for (std::size_t i = stacked.size(); i-- > 0;) {
        const CanvasItem& item = stacked[i].second;
        if (item.points.empty()) {
            continue;
        }
        switch (item.kind) {
            case CanvasItem::Kind::line: {
                seen_[i] = 1;
                const Point& a = item.points.front();
                const Point& b = item.points.back();
                if (a.y == b.y && ratio == 1) {
                    covered_.cover_row(column_of(a.y), column_of(std::min(a.x, b.x)),
                                       column_of(std::max(a.x, b.x)));
                }
                break;
            }
            case CanvasItem::Kind::text: {
                const bool tag = item.anchor == CanvasItem::Anchor::east;
                const int most_width = tag ? most_tag_width : 0;
                const Point& at = item.points.front();
                // A text laid out in an earlier frame has a picture of a known size: the
                // exact box where it goes, which the curves above can cover. Otherwise a tag
                // ends at its anchor, as wide as it may be.
                qreal left = 0;
                QSize size;
                text_of_[i] = texts_.laid_out(item.text, most_width, text_of_[i]);
                if (const TextPictures::Text* laid_out = text_of_[i]) {
                    left = tag ? at.x - laid_out->size().width() : at.x;
                    size = (laid_out->size() * ratio).toSize() + QSize(2, 2);
                } else if (const std::optional<QSizeF> most =
                               tag ? texts_.most_size(item.text, most_width) : std::nullopt) {
                    left = at.x - most->width();
                    size = (*most * ratio).toSize() + QSize(2, 2);
                } else {
                    seen_[i] = 1;
                    break;
                }
                // A pixel more on each side for where a painter rounds the picture's place to.
                const int first_column = column_of(left * ratio) - 1;
                const int first_row = column_of((at.y + text_top) * ratio) - 1;
                seen_[i] =
                    !covered_.covers(first_column, first_row, first_column + size.width() + 2,
                                     first_row + size.height() + 2);
                break;
            }
            case CanvasItem::Kind::curve: {
                const std::vector<Point>& points = device_points(item, ratio);
                if (points.size() < 2) {
                    break;
                }
                if (covered_curve_.covers(covered_, points, curve_width, raster_width,
                                          raster_height)) {
                    break;
                }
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
                    trace_curve(points, curve_width, raster_width, raster_height, trace.data());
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
    if (event->type() == QEvent::FontChange) texts_.set_font(font());
    QWidget::changeEvent(event);
}

}  // namespace vantrel
