/*
 * Splits a record into lines and reads each one field by field, passing every number to a
 * SampleWriter and noting its column in columns_. A line with no number becomes names through
 * take_names, which rebuilds names_ and the repeat index seen_. The first line with a number
 * labels its values and ends the read. names_ is a member, so names from one record can label a
 * later record's numbers.
 */
#include "model/column_reader.h"

#include <charconv>
#include <cstdint>
#include <optional>

#include "model/parse_number.h"
#include "model/record_fields.h"
#include "model/sample_writer.h"

namespace vantrel {
namespace {

// A column's name by number, counted from 1.
class ColumnNumber {
  public:
    // Writes index + 1 in decimal: column 0 reads "1".
    explicit ColumnNumber(std::size_t index) {
        end_ = std::to_chars(digits_, digits_ + sizeof digits_, index + 1).ptr;
    }
    std::string_view text() const { return {digits_, static_cast<std::size_t>(end_ - digits_)}; }

  private:
    char digits_[24];
    char* end_;
};

}  // namespace

bool ColumnReader::read(std::string_view record, PlotData& sample, std::ostream* failures) {
    SampleWriter writer(sample);
    RecordLines lines(record);
    for (std::string_view line; lines.next(line);) {
        // One pass over the fields: whether the names fit is known only at the end of the line.
        columns_.clear();
        std::string_view misfit;
        std::size_t misfit_column = 0;
        bool misfit_found = false;
        LineFields fields(line);
        std::size_t count = 0;
        for (std::string_view field;; ++count) {
            double value = 0;
            // When next_short_decimal gives no value, next reads the field itself and
            // parse_decimal decides. A field that neither accepts is a misfit, and only the first
            // one is kept.
            if (fields.next_short_decimal(value)) {
                writer.add(value);
                columns_.push_back(count);
                continue;
            }
            if (!fields.next(field)) {
                break;
            }
            if (const std::optional<double> number = parse_decimal(field)) {
                writer.add(*number);
                columns_.push_back(count);
            } else if (!misfit_found) {
                misfit = field;
                misfit_column = count;
                misfit_found = true;
            }
        }
        // No value written yet means this line held no number: it is a line of names.
        if (writer.size() == 0) {
            take_names(line, count);
            continue;
        }
        // Names apply only when their count matches this line's fields: after names "a b c", a
        // line "1 2" is labelled "1", "2".
        const bool named = names_.size() == count;
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            writer.name(i, named ? std::string_view(names_[columns_[i]])
                                 : ColumnNumber(columns_[i]).text());
        }
        if (misfit_found && failures != nullptr) {
            *failures << "could not read a number from '" << misfit << "' (column "
                      << misfit_column + 1 << ")" << std::endl;
        }
        return misfit_found;
    }
    return false;
}

void ColumnReader::take_names(std::string_view line, std::size_t count) {
    names_.resize(count);
    seen_.reset(count);
    LineFields fields(line);
    std::size_t column = 0;
    for (std::string_view field; fields.next(field); ++column) {
        const std::uint64_t hash = SeenLabels::hash(field);
        if (field.empty() || seen_.contains(names_, hash, field)) {
            // A number is never a name, so it cannot meet one.
            names_[column].assign(ColumnNumber(column).text());
        } else {
            seen_.insert(hash, column);
            names_[column].assign(field);
        }
    }
}

}  // namespace vantrel
