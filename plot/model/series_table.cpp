#include "series_table.h"

#include <algorithm>
#include <limits>
#include <new>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "keep_where.h"
#include "parse_number.h"
#include "physical_memory.h"
#include "trim_space.h"

namespace vantrel {

SeriesTable::SeriesTable() : SeriesTable(physical_memory_bytes() / 2) {}

SeriesTable::SeriesTable(std::size_t memory_limit) : memory_limit_(memory_limit) {}

TableChange SeriesTable::update(const PlotData& data, std::ostream& out) {
    TableChange change;
    if (data.labels.empty()) {
        return change;
    }
    // The common tick: the same labels in the same order as last time.
    if (data.labels != labels_) {
        remove_missing(data, change, out);
        add_new(data, change, out);
    }
    if (data.labels == labels_) {
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            rows_[i].push(data.values[i]);
        }
    } else {
        std::unordered_map<std::string_view, double> value_of;
        for (std::size_t i = 0; i < data.labels.size(); ++i) {
            value_of.emplace(data.labels[i], data.values[i]);
        }
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            rows_[i].push(value_of.at(labels_[i]));
        }
    }
    change.sampled = true;
    return change;
}

void SeriesTable::remove_missing(const PlotData& data, TableChange& change, std::ostream& out) {
    const std::unordered_set<std::string_view> wanted(data.labels.begin(), data.labels.end());
    for (std::size_t i = labels_.size(); i-- > 0;) {
        if (!wanted.contains(labels_[i])) {
            change.removed.push_back(i);
        }
    }
    if (change.removed.empty()) {
        return;
    }
    for (const std::size_t i : change.removed) {
        out << "removed series: " << labels_[i] << std::endl;
    }
    std::vector<bool> keep(labels_.size());
    for (std::size_t i = 0; i < labels_.size(); ++i) {
        keep[i] = wanted.contains(labels_[i]);
    }
    keep_where(keep, labels_, rows_, scales_);
}

void SeriesTable::add_new(const PlotData& data, TableChange& change, std::ostream& out) {
    // The views into labels_ must outlive its growth below: no reallocation may move them.
    labels_.reserve(labels_.size() + data.labels.size());
    std::unordered_set<std::string_view> known(labels_.begin(), labels_.end());
    for (const std::string& label : data.labels) {
        if (known.contains(label)) {
            continue;
        }
        if (!fits(rows_.size() + 1, historylen_)) {
            out << "cannot add series " << label << ": " << rows_.size() + 1 << " histories of "
                << historylen_ << " samples would pass half of this machine's memory" << std::endl;
            continue;
        }
        try {
            rows_.emplace_back(historylen_);
        } catch (const std::bad_alloc&) {
            out << "cannot add series " << label << ": no memory for a history of " << historylen_
                << " samples" << std::endl;
            continue;
        }
        labels_.push_back(label);
        scales_.push_back(saved_scales_.find(label).value_or(1.0));
        known.insert(label);
        ++change.added;
        out << "added new series: " << label << std::endl;
    }
}

void SeriesTable::set_history(std::string_view entry_text, std::ostream& out) {
    const std::string_view text = trim_space(entry_text);
    const std::optional<long long> value = parse_integer(text);
    if (!value) {
        out << "could not read a history length from '" << text << "'" << std::endl;
        return;
    }
    if (*value < 2 || static_cast<unsigned long long>(*value) == historylen_) {
        return;
    }
    const auto length = static_cast<std::size_t>(*value);
    if (!fits(std::max<std::size_t>(1, rows_.size()), length)) {
        out << "history of " << length << " samples refused: it would pass half of this "
            << "machine's memory" << std::endl;
        return;
    }
    std::vector<HistoryRing> resized;
    try {
        resized.reserve(rows_.size());
        for (const HistoryRing& row : rows_) {
            resized.emplace_back(row, length);
        }
    } catch (const std::bad_alloc&) {
        out << "history of " << length << " samples refused: its buffers cannot be allocated"
            << std::endl;
        return;
    }
    rows_ = std::move(resized);
    historylen_ = length;
}

void SeriesTable::rescale(const std::vector<std::string>& entry_texts, std::ostream& out) {
    for (std::size_t i = 0; i < std::min(entry_texts.size(), labels_.size()); ++i) {
        const std::string_view text = trim_space(entry_texts[i]);
        const std::optional<double> scale = parse_decimal(text);
        if (!scale) {
            out << "could not read a scale for " << labels_[i] << " from '" << text << "'"
                << std::endl;
            continue;
        }
        scales_[i] = *scale;
        saved_scales_.store(labels_[i], *scale);
        out << "saved scales: " << saved_scales_.to_string() << std::endl;
    }
}

std::size_t SeriesTable::bytes_held() const {
    std::size_t bytes = 0;
    for (const HistoryRing& row : rows_) {
        bytes += row.bytes_held();
    }
    return bytes;
}

bool SeriesTable::fits(std::size_t series, std::size_t historylen) const {
    // Checked by division, so that no length, however large, overflows the sum.
    if (historylen > std::numeric_limits<std::size_t>::max() / 64) {
        return false;
    }
    return HistoryRing::bytes_for(historylen) <= memory_limit_ / series;
}

}  // namespace vantrel
