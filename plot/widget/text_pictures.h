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
#include <string_view>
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

    // A text laid out at a most width, with the picture last made of it, until the end of the
    // first frame that does not ask for it.
    class Text {
      public:
        // The size of its pictures, leaving out the two device pixels a picture has beyond the
        // text.
        QSizeF size() const { return size_; }

      private:
        friend class TextPictures;
        QStaticText shaped_;
        QSizeF size_;
        std::string_view text_;  // its key's
        int most_width_ = 0;
        std::uint64_t frame_ = 0;
        std::string colour_;  // of picture_, when it is kept
        Picture picture_;
    };

    explicit TextPictures(const QFont& font) : font_(font) {}

    // Drops every picture: they were drawn in the old font.
    void set_font(const QFont& font);

    // `text` in `colour` ("#rrggbb"), shown as plain text, cut to `most_width` pixels with an
    // ellipsis when that is above 0, at `ratio` device pixels to a pixel. The picture is valid
    // until the next call.
    const Picture& picture(const std::string& text, const std::string& colour, int most_width,
                           qreal ratio);
    // The same for a text laid out already, without finding it again.
    const Picture& picture(Text& text, const std::string& colour, qreal ratio);

    // A size that the picture of `text` cut to `most_width` does not pass, leaving out the two
    // device pixels a picture has beyond its text, known without laying the text out: for
    // printable ASCII cut to a width. None for other texts.
    std::optional<QSizeF> most_size(const std::string& text, int most_width) const;

    // `text` cut to `most_width` when it has been laid out already, else null: it is then kept
    // for this frame too, as if its picture had been asked for. `hint`, when not null, is a text
    // returned since generation() last changed: when it is this one, it is taken without a
    // lookup.
    Text* laid_out(const std::string& text, int most_width, Text* hint = nullptr);
    // Changes whenever texts are dropped, and with them what laid_out returned before.
    std::uint64_t generation() const { return generation_; }

    // Drops what this frame did not ask for.
    void end_frame();

  private:
    static constexpr std::size_t most_kept_bytes = 48 << 20;

    // A text is found by its words and width through a view, so that finding it makes no string.
    struct KeyView {
        std::string_view text;
        int most_width = 0;
        friend bool operator==(const KeyView&, const KeyView&) = default;
    };
    struct Key {
        std::string text;
        int most_width = 0;
        operator KeyView() const { return {text, most_width}; }
    };
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(const KeyView& key) const;
    };
    struct KeyEqual {
        using is_transparent = void;
        bool operator()(const KeyView& a, const KeyView& b) const { return a == b; }
    };

    Text& layout(const std::string& text, int most_width);
    // Marks `text` asked for in this frame.
    void ask(Text& text);
    void lay_out(Text& text, const QString& shown) const;
    // The scratch image, at least `size` device pixels at `ratio`, cleared within `size`, with
    // its painter; null when it cannot be had.
    QPainter* scratch(QSize size, qreal ratio);

    QFont font_;
    std::uint64_t frame_ = 1;
    std::uint64_t generation_ = 0;
    std::unordered_map<Key, Text, KeyHash, KeyEqual> texts_;
    // How many texts this frame has asked for: when all, none is dropped at its end.
    std::size_t asked_ = 0;
    std::size_t kept_bytes_ = 0;  // what the pictures kept hold
    Picture passing_;             // made but not kept: it shows the scratch image's pixels
    QImage scratch_;              // for one frame: a text's picture can be large
    uchar* scratch_pixels_ = nullptr;
    std::unique_ptr<QPainter> painter_;
};

}  // namespace vantrel
