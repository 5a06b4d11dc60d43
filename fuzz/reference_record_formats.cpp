/*
 * Reads pairs and columns records on code points for comparison with the parser. lines_of drops
 * lines that are empty after trimming, and fields_of cuts each line at commas and then at runs of
 * blanks. reference_pairs and ReferenceColumns::read read numbers with reference_read_decimal and
 * set misfit when a field does not fit. ReferenceColumns keeps its names in names_ from one read
 * to the next, so records must go through one object in order.
 */
#include "reference_record_formats.h"

#include <algorithm>
#include <optional>

#include "reference_plot_message.h"
#include "reference_utf8.h"
#include "split_text.h"

namespace vantrel {
namespace {

bool is_blank(char32_t c) {
    // Only space and tab, a narrower set than reference_trim's whitespace.
    return c == U' ' || c == U'\t';
}

std::u32string strip_blanks(std::u32string text) {
    while (!text.empty() && is_blank(text.front()))
        text.erase(text.begin());
    while (!text.empty() && is_blank(text.back()))
        text.pop_back();
    return text;
}

// The lines of a record that hold something, each trimmed.
std::vector<std::u32string> lines_of(std::string_view record) {
    std::vector<std::u32string> lines;
    for (const std::u32string& line : split(code_points(record), U'\n')) {
        std::u32string trimmed = reference_trim(line);
        if (!trimmed.empty()) lines.push_back(trimmed);
    }
    return lines;
}

std::vector<std::u32string> fields_of(std::u32string line) {
    // lines_of gives only non-empty lines, so back() exists; "1, 2," becomes "1, 2".
    if (line.back() == U',') {
        line.pop_back();
        line = strip_blanks(line);
    }
    std::vector<std::u32string> fields;
    // A line that was only a comma gives no fields.
    if (line.empty()) return fields;
    for (const std::u32string& piece : split(line, U',')) {
        const std::u32string stripped = strip_blanks(piece);
        // Blanks alone between commas, as in "1,,2", give one empty field.
        if (stripped.empty()) {
            fields.emplace_back();
            continue;
        }
        std::u32string field;
        // The piece has no blanks at either end, so each run of blanks inside ends a non-empty
        // field: "a b" gives "a" and "b".
        for (const char32_t c : stripped) {
            if (!is_blank(c)) {
                field.push_back(c);
            } else if (!field.empty()) {
                fields.push_back(field);
                field.clear();
            }
        }
        fields.push_back(field);
    }
    return fields;
}

std::u32string number_name(std::size_t column) {
    // Columns are named from 1: column 0 gets "1".
    const std::string digits = std::to_string(column + 1);
    return {digits.begin(), digits.end()};
}

}  // namespace

ReferenceSample reference_pairs(std::string_view record) {
    ReferenceSample sample;
    std::vector<std::u32string> labels;
    for (const std::u32string& line : lines_of(record)) {
        const std::vector<std::u32string> fields = fields_of(line);
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const std::size_t colon = fields[i].find(U':');
            // A field with no colon, such as "abc", is a misfit.
            if (colon == std::u32string::npos) {
                sample.misfit = true;
                continue;
            }
            // Cut at the first colon, so the value may hold further colons.
            const std::u32string label = fields[i].substr(0, colon);
            std::u32string value = fields[i].substr(colon + 1);
            if (value.empty()) {
                // "a: 3" splits into "a:" and "3"; the empty value takes the next field, and ++i
                // keeps that field from being read again.
                if (i + 1 == fields.size()) {
                    sample.misfit = true;
                    continue;
                }
                value = fields[++i];
            }
            // A duplicate label is skipped before its value is read, so it sets no misfit even
            // when its value is bad.
            if (std::find(labels.begin(), labels.end(), label) != labels.end()) continue;
            const std::optional<double> number = reference_read_decimal(value);
            if (!number) {
                // The label stays unrecorded, so a later pair can still give it a value.
                sample.misfit = true;
                continue;
            }
            labels.push_back(label);
            sample.labels.push_back(to_utf8(label));
            sample.values.push_back(*number);
        }
    }
    return sample;
}

ReferenceSample ReferenceColumns::read(std::string_view record) {
    ReferenceSample sample;
    for (const std::u32string& line : lines_of(record)) {
        const std::vector<std::u32string> fields = fields_of(line);
        std::vector<std::optional<double>> numbers;
        for (const std::u32string& field : fields) {
            numbers.push_back(reference_read_decimal(field));
        }
        // A line with no number at all, or with no fields, replaces the kept names and reading
        // goes on to the next line.
        if (std::none_of(numbers.begin(), numbers.end(), [](const auto& n) { return n; })) {
            names_ = fields;
            continue;
        }
        for (std::size_t i = 0; i < fields.size(); ++i) {
            // A column that is not a number is left out but keeps its index, so later columns keep
            // their names.
            if (!numbers[i]) {
                sample.misfit = true;
                continue;
            }
            std::u32string name = number_name(i);
            // A kept name is used only when the name line had as many fields as this one, the name
            // is not empty and no earlier column has it: names "t,t" with "1,2" give labels "t"
            // and "2".
            if (names_.size() == fields.size() && !names_[i].empty() &&
                std::find(names_.begin(), names_.begin() + static_cast<long>(i), names_[i]) ==
                    names_.begin() + static_cast<long>(i)) {
                name = names_[i];
            }
            sample.labels.push_back(to_utf8(name));
            sample.values.push_back(*numbers[i]);
        }
        // Only the first line holding a number gives values; the lines after it are not read.
        break;
    }
    return sample;
}

}  // namespace vantrel
