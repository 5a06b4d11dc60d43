#include "history_csv.h"

#include <charconv>

namespace vantrel {
namespace {

// Pieces this big keep the sink's calls few without holding a long history twice.
constexpr std::size_t piece_size = 64 * 1024;

void append_number(std::string& out, double value) {
    char text[32];
    // Plain to_chars: the shortest round-trip form, never touched by the C locale.
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}

}  // namespace

std::string csv_field(std::string_view field) {
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        return std::string(field);
    }
    std::string out = "\"";
    for (const char c : field) {
        if (c == '"') {
            out += '"';
        }
        out += c;
    }
    return out + '"';
}

bool write_history_csv(const ShownHistory& shown,
                       const std::function<bool(std::string_view)>& sink) {
    std::string piece = "sample";
    for (const std::string& label : shown.labels) {
        piece += ',';
        piece += csv_field(label);
    }
    piece += "\r\n";
    const std::size_t columns = shown.historylen();
    for (std::size_t k = 0; k < columns; ++k) {
        char index[24];
        piece.append(index, std::to_chars(index, index + sizeof index, k).ptr);
        for (const std::vector<double>& row : shown.rows) {
            piece += ',';
            append_number(piece, row[k]);
        }
        piece += "\r\n";
        if (piece.size() >= piece_size) {
            if (!sink(piece)) {
                return false;
            }
            piece.clear();
        }
    }
    return sink(piece);
}

}  // namespace vantrel
