#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QSizeF>
#include <QStaticText>
#include <cstdint>
#include <memory>
#include <optional>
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
    // until the next call.
    const Picture& picture(const std::string& text, const std::string& colour, int most_width,
                           qreal ratio);

    // A size that the picture of `text` cut to `most_width` does not pass, leaving out the two
    // device pixels a picture has beyond its text, known without laying the text out: for
    // printable ASCII cut to a width. None for other texts.
    std::optional<QSizeF> most_size(const std::string& text, int most_width) const;

    // The size of the picture of `text` cut to `most_width`, leaving out the two device pixels a
    // picture has beyond its text, when the text has been laid out already: its layout is then
    // kept for this frame too, as if its picture had been asked for. None for other texts.
    std::optional<QSizeF> laid_out_size(const std::string& text, int most_width);

    // Drops what this frame did not ask for.
    void end_frame();

  private:
    static constexpr std::size_t most_kept_bytes = 48 << 20;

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
    std::size_t kept_bytes_ = 0;                       // what the pictures kept hold
    Picture passing_;  // made but not kept: it shows the scratch image's pixels
    QImage scratch_;   // for one frame: a text's picture can be large
    uchar* scratch_pixels_ = nullptr;
    std::unique_ptr<QPainter> painter_;
};

}  // namespace vantrel
