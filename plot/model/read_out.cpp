/*
 * Maps a mouse x to the nearest history column and back again, and builds the read-out's text
 * lines from one column of the shown history.
 */
#include "model/read_out.h"

#include <algorithm>
#include <cmath>

#include "model/column_summary.h"
#include "model/number_format.h"

namespace vantrel {

std::size_t read_out_column(double x, double w, std::size_t historylen) {
    const double last = static_cast<double>(historylen - 1);
    if (!(w > 0)) {
        return 0;
    }
    // With x = 30, w = 100 and historylen 11, 30 / 100 x 10 = 3 gives column 3. An x outside 0..w
    // is clamped onto the end columns.
    const double k = std::round(x / w * last);
    return static_cast<std::size_t>(std::clamp(k, 0.0, last));
}

double read_out_x(std::size_t k, double w, std::size_t historylen) {
    return SampleX(w, historylen)(k);
}

std::vector<ReadOutLine> read_out_lines(const ShownHistory& shown, std::size_t column) {
    std::vector<ReadOutLine> lines;
    for (std::size_t i = 0; i < shown.labels.size(); ++i) {
        if (shown.is_hidden(i)) {
            continue;
        }
        const double value = shown.rows[i][column] * shown.scales[i];
        lines.push_back({shown.labels[i], format_general(value, 4), shown.colours[i]});
    }
    return lines;
}

}  // namespace vantrel
