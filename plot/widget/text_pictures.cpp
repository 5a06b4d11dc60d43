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

std::size_t TextPictures::KeyHash::operator()(const KeyView& key) const {
    const std::size_t h = std::hash<std::string_view>()(key.text);
    return h ^ (static_cast<std::size_t>(key.most_width) * 0x9e3779b97f4a7c15);
}

void TextPictures::set_font(const QFont& font) {
    passing_ = Picture();
    painter_.reset();
    scratch_ = QImage();
    scratch_pixels_ = nullptr;
    texts_.clear();
    ++generation_;
    asked_ = 0;
    kept_bytes_ = 0;
    font_ = font;
}

const TextPictures::Picture& TextPictures::picture(const std::string& text,
                                                   const std::string& colour, int most_width,
                                                   qreal ratio) {
    return picture(layout(text, most_width), colour, ratio);
}

const TextPictures::Picture& TextPictures::picture(Text& text, const std::string& colour,
                                                   qreal ratio) {
    ask(text);
    const bool kept = !text.picture_.image.isNull();
    // Made again in another colour, or after a move to a screen of another scale to stay sharp
    // there.
    if (kept && text.colour_ == colour && text.picture_.image.devicePixelRatio() == ratio) {
        return text.picture_;
    }
    Picture made;
    made.advance = text.size_.width();
    const QSize size = (text.size_ * ratio).toSize() + QSize(2, 2);
    // Thousands of name tags can show at once, before curves come over them: past a budget
    // their pictures are made for the frame and not kept, and shown straight from the scratch
    // image: copying each out took a sixth of their time.
    const auto bytes = static_cast<std::size_t>(size.width()) * 4 * std::max(size.height(), 0);
    const bool passing = !kept && kept_bytes_ + bytes > most_kept_bytes;
    if (QPainter* painter = scratch(size, ratio)) {
        painter->setPen(QColor::fromString(colour));
        painter->drawStaticText(QPointF(0, 0), text.shaped_);
        made.image = passing ? QImage(scratch_pixels_, size.width(), size.height(),
                                      scratch_.bytesPerLine(), scratch_.format())
                             : scratch_.copy(QRect(QPoint(0, 0), size));
        made.image.setDevicePixelRatio(ratio);
    }
    if (passing) {
        passing_ = std::move(made);
        return passing_;
    }
    kept_bytes_ -= static_cast<std::size_t>(text.picture_.image.sizeInBytes());
    kept_bytes_ += static_cast<std::size_t>(made.image.sizeInBytes());
    text.picture_ = std::move(made);
    text.colour_ = colour;
    return text.picture_;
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

TextPictures::Text* TextPictures::laid_out(const std::string& text, int most_width, Text* hint) {
    if (hint && hint->most_width_ == most_width && hint->text_ == text) {
        ask(*hint);
        return hint;
    }
    const auto at = texts_.find(KeyView{text, most_width});
    if (at == texts_.end()) {
        return nullptr;
    }
    ask(at->second);
    return &at->second;
}

void TextPictures::ask(Text& text) {
    if (text.frame_ != frame_) {
        text.frame_ = frame_;
        ++asked_;
    }
}

TextPictures::Text& TextPictures::layout(const std::string& text, int most_width) {
    if (Text* known = laid_out(text, most_width)) {
        return *known;
    }
    const auto at = texts_.try_emplace(Key{text, most_width}).first;
    Text& shaped = at->second;
    shaped.text_ = at->first.text;
    shaped.most_width_ = most_width;
    ask(shaped);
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
        if (shaped.size_.width() <= most_width) return shaped;
    }
    lay_out(shaped, QFontMetrics(font_).elidedText(whole, Qt::ElideRight, most_width));
    return shaped;
}

void TextPictures::lay_out(Text& text, const QString& shown) const {
    // Device text is shown as it is, never as markup.
    text.shaped_.setTextFormat(Qt::PlainText);
    text.shaped_.setText(shown);
    text.shaped_.prepare(QTransform(), font_);
    // Measured before any painter lays it out again for its own transformation.
    text.size_ = text.shaped_.size();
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
    // Thousands of name tags shown frame after frame are all asked for again: no walk over them.
    if (asked_ < texts_.size()) {
        ++generation_;
        std::erase_if(texts_, [this](const auto& entry) {
            if (entry.second.frame_ == frame_) return false;
            kept_bytes_ -= static_cast<std::size_t>(entry.second.picture_.image.sizeInBytes());
            return true;
        });
    }
    asked_ = 0;
    ++frame_;
}

}  // namespace vantrel
