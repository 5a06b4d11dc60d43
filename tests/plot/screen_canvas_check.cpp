// Reads a picture of a whole screen, as a compositor shows it, finds the plot canvas of the
// window on it and judges it:
//
//   screen_canvas_check PICTURE BACKGROUND [COLOUR...]
//
// BACKGROUND is the colour of the desktop around the window (#rrggbb, or - when it has no one
// colour), each COLOUR that of a series that must show. Prints one line saying what was found
// and ends with status 0 when the canvas is sound, 1 when it is wrong, 2 when no canvas is in
// the picture (no window yet).
//
// A canvas is the widest run of columns that hold the most dark pixels, and within it the
// tallest run of mostly dark rows, with the side panel at its right in light greys. It is sound
// when most of it is "gray12"; no pixel of it is darker than that (black, or a see-through pixel
// shown as black) or the desktop's colour (a see-through one shown as what lies under it);
// every series' colour shows in most columns; and no series has two pieces in a column with
// only background between them: a curve covers one run of rows in each column, so a second
// piece is a copy of an earlier frame's curve. That last is judged away from the grid labels
// at the left and the name tags at the right, whose pictures have the background's colour
// around their glyphs.
#include <QColor>
#include <QImage>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

const QRgb gray12 = qRgb(31, 31, 31) & 0xffffff;

QRgb rgb_of(const QImage& image, int x, int y) {
    return image.pixel(x, y) & 0xffffff;
}

// Dark grey or black, as the canvas is, sound or not; not a dark desktop of some colour.
bool dark(QRgb pixel) {
    const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
    return std::max({r, g, b}) < 64 && std::max({r, g, b}) - std::min({r, g, b}) < 8;
}

// The longest run of indices from..to-1 for which `keep` holds, as [first, last], bridging
// up to `gap` indices in a row where it does not (a grid line across the canvas).
template <typename Keep>
std::pair<int, int> longest_run(int from, int to, int gap, Keep keep) {
    std::pair<int, int> best{0, -1};
    int start = -1;
    int last_kept = -1;
    for (int i = from; i < to; ++i) {
        if (!keep(i)) {
            if (start >= 0 && i - last_kept > gap) start = -1;
            continue;
        }
        if (start < 0) start = i;
        last_kept = i;
        if (last_kept - start > best.second - best.first) best = {start, last_kept};
    }
    return best;
}

struct Rect {
    int left, top, right, bottom;  // inclusive
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

// The canvas on `screen`, or none.
std::optional<Rect> find_canvas(const QImage& screen) {
    std::vector<int> dark_in_column(static_cast<std::size_t>(screen.width()), 0);
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) {
            dark_in_column[static_cast<std::size_t>(x)] += dark(rgb_of(screen, x, y));
        }
    }
    const int most = *std::max_element(dark_in_column.begin(), dark_in_column.end());
    if (most < 50) return std::nullopt;
    const auto [left, right] = longest_run(0, screen.width(), 3, [&](int x) {
        return dark_in_column[static_cast<std::size_t>(x)] >= most / 2;
    });
    if (right - left < 100) return std::nullopt;
    const auto [top, bottom] = longest_run(0, screen.height(), 3, [&](int y) {
        int n = 0;
        for (int x = left; x <= right; ++x)
            n += dark(rgb_of(screen, x, y));
        return n > (right - left + 1) / 2;
    });
    if (bottom - top < 50) return std::nullopt;
    // A window's canvas has the side panel at its right, in light greys; a screen still black
    // has not, nor a window still fading in over the desktop, tinted with its colours.
    int light = 0;
    for (int y = top; y <= bottom && right + 4 < screen.width(); ++y) {
        const QRgb p = rgb_of(screen, right + 4, y);
        light += qRed(p) >= 180 && qRed(p) == qGreen(p) && qGreen(p) == qBlue(p);
    }
    if (light < (bottom - top + 1) / 2) return std::nullopt;
    // One pixel in from each edge, where a window's frame or shadow could blend in.
    return Rect{left + 1, top + 1, right - 1, bottom - 1};
}

// The number of columns, among first to last, where `colour` lies in two pieces with only
// background between them.
int split_columns(const QImage& screen, const Rect& canvas, int first, int last, QRgb colour) {
    int columns = 0;
    for (int x = first; x <= last; ++x) {
        int pieces = 0;
        bool in_piece = false;
        bool gap_is_background = true;
        bool split = false;
        for (int y = canvas.top; y <= canvas.bottom; ++y) {
            const QRgb p = rgb_of(screen, x, y);
            if (p == colour) {
                if (!in_piece) {
                    split = split || (pieces > 0 && gap_is_background);
                    ++pieces;
                }
                in_piece = true;
                gap_is_background = true;
            } else {
                in_piece = false;
                gap_is_background = gap_is_background && p == gray12;
            }
        }
        columns += split;
    }
    return columns;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s PICTURE BACKGROUND [COLOUR...]\n", argv[0]);
        return 2;
    }
    QImage screen(QString::fromLocal8Bit(argv[1]));
    if (screen.isNull()) {
        std::printf("no picture in %s\n", argv[1]);
        return 2;
    }
    screen = screen.convertToFormat(QImage::Format_RGB32);
    const bool desktop_known = std::strcmp(argv[2], "-") != 0;
    const QRgb background = QColor::fromString(QString::fromLatin1(argv[2])).rgb() & 0xffffff;
    const std::optional<Rect> found = find_canvas(screen);
    if (!found) {
        std::printf("no canvas on the screen\n");
        return 2;
    }
    const Rect c = *found;
    int canvas_colour = 0;
    std::map<QRgb, int> colours;
    int darker = 0;
    int desktop = 0;
    for (int y = c.top; y <= c.bottom; ++y) {
        for (int x = c.left; x <= c.right; ++x) {
            const QRgb p = rgb_of(screen, x, y);
            canvas_colour += p == gray12;
            ++colours[p];
            darker += qRed(p) < 28 && qGreen(p) < 28 && qBlue(p) < 28;
            desktop += desktop_known && p == background;
        }
    }
    const int area = c.width() * c.height();
    std::string verdict;
    const auto fault = [&](const std::string& what) {
        verdict += (verdict.empty() ? "" : "; ") + what;
    };
    if (canvas_colour < area / 2) {
        const auto most = std::max_element(colours.begin(), colours.end(),
                                           [](auto a, auto b) { return a.second < b.second; });
        fault("gray12 in only " + std::to_string(100 * canvas_colour / area) + " %, " +
              QColor(most->first).name().toStdString() + " in " +
              std::to_string(100 * most->second / area) + " %");
    }
    if (darker > 0) fault(std::to_string(darker) + " pixels darker than gray12");
    if (desktop > 0) fault(std::to_string(desktop) + " pixels of the desktop's colour");
    // Away from the grid labels (a tenth of the width at most) and the name tags (a quarter).
    const int first = c.left + c.width() / 6;
    const int last = c.right - c.width() / 3;
    std::string series;
    for (int k = 3; k < argc; ++k) {
        const QRgb colour = QColor::fromString(QString::fromLatin1(argv[k])).rgb() & 0xffffff;
        int pixels = 0;
        int columns = 0;
        for (int x = c.left; x <= c.right; ++x) {
            int here = 0;
            for (int y = c.top; y <= c.bottom; ++y)
                here += rgb_of(screen, x, y) == colour;
            pixels += here;
            columns += here > 0;
        }
        const int split = split_columns(screen, c, first, last, colour);
        char line[96];
        std::snprintf(line, sizeof line, " %s %.1f px/column", argv[k], double(pixels) / c.width());
        series += line;
        if (columns < c.width() / 2) {
            fault(std::string(argv[k]) + " in only " + std::to_string(columns) + " columns");
        }
        if (split > 0) {
            fault(std::string(argv[k]) + " in two pieces in " + std::to_string(split) + " columns");
        }
    }
    std::printf("canvas %dx%d at %d,%d, gray12 %d %%,%s: %s\n", c.width(), c.height(), c.left,
                c.top, 100 * canvas_colour / area, series.c_str(),
                verdict.empty() ? "sound" : verdict.c_str());
    return verdict.empty() ? 0 : 1;
}
