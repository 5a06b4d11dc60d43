#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QSizeF>
#include <QStaticText>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace vantrel {

// The canvas's texts as pictures in their colours, kept while frames keep showing them:
// blending a picture in is much cheaper than drawing the glyphs again at every frame. Thousands
// of name tags can come at once, so making them is cheap too: a text is laid out once whatever
// its colour, and all pictures of a frame are drawn by one painter on one scratch image and
// copied out, where a painter of a picture's own would cost more than its glyphs.
class TextPictures {
  public:
    struct Picture {
        QImage image;
        qreal advance = 0;  // how far the text reaches to the right of its start
    };

    explicit TextPictures(const QFont& font) : font_(font) {}

    // Drops every picture: they were drawn in the old font.
    void set_font(const QFont& font);

    // `text` in `colour` ("#rrggbb"), shown as plain text, cut to `most_width` pixels with an
    // ellipsis when that is above 0, at `ratio` device pixels to a pixel. The picture is valid
    // until end_frame.
    const Picture& picture(const std::string& text, const std::string& colour, int most_width,
                           qreal ratio);

    // Drops what this frame did not ask for.
    void end_frame();

  private:
    struct Layout {
        QStaticText text;
        QSizeF size;
        std::uint64_t frame = 0;
    };
    struct Kept {
        Picture picture;
        std::uint64_t frame = 0;
    };

    const Layout& layout(std::string key, const std::string& text, int most_width);
    void lay_out(Layout& shaped, const QString& text) const;
    // The scratch image, at least `size` device pixels at `ratio`, cleared within `size`, with
    // its painter; null when it cannot be had.
    QPainter* scratch(QSize size, qreal ratio);

    QFont font_;
    std::uint64_t frame_ = 1;
    std::unordered_map<std::string, Layout> layouts_;  // by width and text
    std::unordered_map<std::string, Kept> pictures_;   // by colour, width and text
    QImage scratch_;  // for one frame: a text's picture can be large
    uchar* scratch_pixels_ = nullptr;
    std::unique_ptr<QPainter> painter_;
};

}  // namespace vantrel
