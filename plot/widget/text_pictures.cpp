#include "widget/text_pictures.h"

#include <QColor>
#include <QFontMetrics>
#include <QTransform>
#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

namespace vantrel {
namespace {

// Printable ASCII with no space at either end: no line or tab stop, no trailing space that a
// line leaves out of its width, no separator of the variants elidedText chooses from.
bool laid_out_as_measured(const std::string& text) {
    return !text.empty() && text.front() != ' ' && text.back() != ' ' &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= ' ' && c <= '~'; });
}

}  // namespace

void TextPictures::set_font(const QFont& font) {
    passing_ = Picture();
    painter_.reset();
    scratch_ = QImage();
    scratch_pixels_ = nullptr;
    layouts_.clear();
    pictures_.clear();
    kept_bytes_ = 0;
    font_ = font;
}

const TextPictures::Picture& TextPictures::picture(const std::string& text,
                                                   const std::string& colour, int most_width,
                                                   qreal ratio) {
    std::string layout_key = std::to_string(most_width) + '\n' + text;
    std::string key = colour + '\n' + layout_key;
    const auto at = pictures_.find(key);
    // Made again after a move to a screen of another scale, to stay sharp there.
    if (at != pictures_.end()) {
        at->second.frame = frame_;
        if (at->second.picture.image.devicePixelRatio() == ratio) return at->second.picture;
        kept_bytes_ -= static_cast<std::size_t>(at->second.picture.image.sizeInBytes());
    }
    Picture made;
    const Layout& shaped = layout(std::move(layout_key), text, most_width);
    made.advance = shaped.size.width();
    const QSize size = (shaped.size * ratio).toSize() + QSize(2, 2);
    // Thousands of name tags can show at once, before curves come over them: past a budget
    // their pictures are made for the frame and not kept, and shown straight from the scratch
    // image: copying each out took a sixth of their time.
    const auto bytes = static_cast<std::size_t>(size.width()) * 4 * std::max(size.height(), 0);
    const bool passing = at == pictures_.end() && kept_bytes_ + bytes > most_kept_bytes;
    if (QPainter* painter = scratch(size, ratio)) {
        painter->setPen(QColor::fromString(colour));
        painter->drawStaticText(QPointF(0, 0), shaped.text);
        made.image = passing ? QImage(scratch_pixels_, size.width(), size.height(),
                                      scratch_.bytesPerLine(), scratch_.format())
                             : scratch_.copy(QRect(QPoint(0, 0), size));
        made.image.setDevicePixelRatio(ratio);
    }
    if (passing) {
        passing_ = std::move(made);
        return passing_;
    }
    if (at != pictures_.end()) {
        kept_bytes_ += static_cast<std::size_t>(made.image.sizeInBytes());
        at->second.picture = std::move(made);
        return at->second.picture;
    }
    kept_bytes_ += static_cast<std::size_t>(made.image.sizeInBytes());
    Kept& kept = pictures_.emplace(std::move(key), Kept{std::move(made), frame_}).first->second;
    return kept.picture;
}

std::optional<QSizeF> TextPictures::most_size(const std::string& text, int most_width) const {
    if (most_width <= 0 || !laid_out_as_measured(text)) {
        return std::nullopt;
    }
    // One line, cut by a measure that rounds to whole pixels: a pixel of slack each way. A
    // laid-out line is as tall as the font's line spacing, leading included (Nimbus Sans has
    // some).
    return QSizeF(most_width + 1, QFontMetricsF(font_).lineSpacing() + 1);
}

std::optional<QSizeF> TextPictures::laid_out_size(const std::string& text, int most_width) {
    const auto at = layouts_.find(std::to_string(most_width) + '\n' + text);
    if (at == layouts_.end()) {
        return std::nullopt;
    }
    at->second.frame = frame_;
    return at->second.size;
}

const TextPictures::Layout& TextPictures::layout(std::string key, const std::string& text,
                                                 int most_width) {
    auto [at, added] = layouts_.try_emplace(std::move(key));
    Layout& shaped = at->second;
    shaped.frame = frame_;
    if (!added) return shaped;
    const QString whole = QString::fromStdString(text);
    if (most_width <= 0) {
        lay_out(shaped, whole);
        return shaped;
    }
    // Cutting and laying out each shape the text, and thousands of name tags may come at once:
    // a label that is wide laid out just as elidedText measures it is laid out first, and when
    // it fits, that is all. Any other text is cut first and laid out as cut.
    if (std::ssize(text) <= most_width && laid_out_as_measured(text)) {
        lay_out(shaped, whole);
        if (shaped.size.width() <= most_width) return shaped;
    }
    lay_out(shaped, QFontMetrics(font_).elidedText(whole, Qt::ElideRight, most_width));
    return shaped;
}

void TextPictures::lay_out(Layout& shaped, const QString& text) const {
    // Device text is shown as it is, never as markup.
    shaped.text.setTextFormat(Qt::PlainText);
    shaped.text.setText(text);
    shaped.text.prepare(QTransform(), font_);
    // Measured before any painter lays it out again for its own transformation.
    shaped.size = shaped.text.size();
}

QPainter* TextPictures::scratch(QSize size, qreal ratio) {
    if (scratch_.width() < size.width() || scratch_.height() < size.height() ||
        scratch_.devicePixelRatio() != ratio) {
        passing_ = Picture();
        painter_.reset();
        scratch_ = QImage(size.expandedTo(scratch_.size()), QImage::Format_ARGB32_Premultiplied);
        scratch_.setDevicePixelRatio(ratio);
        // Taken before the painter starts, so that both work on one buffer.
        scratch_pixels_ = scratch_.bits();
    }
    if (scratch_.isNull()) return nullptr;
    if (!painter_) {
        painter_ = std::make_unique<QPainter>(&scratch_);
        painter_->setFont(font_);
    }
    if (!painter_->isActive()) return nullptr;
    const auto row_bytes = static_cast<std::size_t>(size.width()) * 4;
    for (int y = 0; y < size.height(); ++y) {
        std::memset(scratch_pixels_ + static_cast<std::ptrdiff_t>(y) * scratch_.bytesPerLine(), 0,
                    row_bytes);
    }
    return painter_.get();
}

void TextPictures::end_frame() {
    passing_ = Picture();  // it shows the scratch image's pixels
    painter_.reset();
    scratch_ = QImage();
    scratch_pixels_ = nullptr;
    std::erase_if(pictures_, [this](const auto& entry) {
        if (entry.second.frame == frame_) return false;
        kept_bytes_ -= static_cast<std::size_t>(entry.second.picture.image.sizeInBytes());
        return true;
    });
    std::erase_if(layouts_, [this](const auto& entry) { return entry.second.frame != frame_; });
    ++frame_;
}

}  // namespace vantrel
