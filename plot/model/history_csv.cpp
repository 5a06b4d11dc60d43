#include "model/history_csv.h"

#include <charconv>
#include <cmath>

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

// A finite number as a spreadsheet reads one: digits, a point, an exponent, a sign in front.
bool is_number(std::string_view text) {
    if (!text.empty() && text[0] == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text[0] == '-') return false;
    }
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size() &&
           std::isfinite(value);
}

// What spreadsheets run as a formula (or as the start of one, after a tab or carriage return
// that they drop).
bool reads_as_formula(std::string_view field) {
    return !field.empty() &&
           std::string_view("=+-@\t\r").find(field[0]) != std::string_view::npos &&
           !is_number(field);
}

}  // namespace

std::string csv_field(std::string_view field) {
    const bool formula = reads_as_formula(field);
    if (!formula && field.find_first_of(",\"\r\n") == std::string_view::npos) {
        return std::string(field);
    }
    std::string out = formula ? "\"'" : "\"";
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
    std::string hidden_field;
    if (shown.any_hidden()) {
        piece += ",hidden";
        std::string hidden;
        bool first = true;
        for (std::size_t i = 0; i < shown.labels.size(); ++i) {
            if (shown.is_hidden(i)) {
                if (!first) hidden += '\n';
                hidden += shown.labels[i];
                first = false;
            }
        }
        hidden_field = ',' + csv_field(hidden);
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
        piece += hidden_field;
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
