#include "model/series_table.h"

#include <algorithm>
#include <limits>
#include <new>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "model/parse_number.h"
#include "model/physical_memory.h"
#include "model/trim_space.h"

namespace vantrel {

SeriesTable::SeriesTable() : SeriesTable(physical_memory_bytes() / 2) {}

SeriesTable::SeriesTable(std::size_t memory_limit) : memory_limit_(memory_limit) {}

TableChange SeriesTable::update(const PlotData& data, std::ostream& out) {
    TableChange change;
    if (data.labels.empty()) {
        return change;
    }
    const auto same_labels = [&] {
        if (data.labels.size() != series_.size()) return false;
        for (std::size_t i = 0; i < series_.size(); ++i) {
            if (data.labels[i] != series_[i].label) return false;
        }
        return true;
    };
    // The common tick: the same labels in the same order as last time.
    if (!same_labels()) {
        remove_missing(data, change, out);
        add_new(data, change, out);
    }
    if (same_labels()) {
        for (std::size_t i = 0; i < series_.size(); ++i) {
            series_[i].history.push(data.values[i]);
        }
    } else {
        std::unordered_map<std::string_view, double> value_of;
        for (std::size_t i = 0; i < data.labels.size(); ++i) {
            value_of.emplace(data.labels[i], data.values[i]);
        }
        for (Series& series : series_) {
            series.history.push(value_of.at(series.label));
        }
    }
    change.sampled = true;
    return change;
}

void SeriesTable::remove_missing(const PlotData& data, TableChange& change, std::ostream& out) {
    const std::unordered_set<std::string_view> wanted(data.labels.begin(), data.labels.end());
    change.removed =
        series_.remove_if([&](const Series& series) { return !wanted.contains(series.label); });
    for (auto it = change.removed.rbegin(); it != change.removed.rend(); ++it) {
        out << "removed series: " << it->label << std::endl;
    }
}

void SeriesTable::add_new(const PlotData& data, TableChange& change, std::ostream& out) {
    // The views into the labels must outlive the list's growth below: no reallocation may move
    // them.
    series_.reserve(series_.size() + data.labels.size());
    std::unordered_set<std::string_view> known;
    known.reserve(series_.size() + data.labels.size());
    for (const Series& series : series_) {
        known.insert(series.label);
    }
    for (const std::string& label : data.labels) {
        if (known.contains(label)) {
            continue;
        }
        if (!fits(series_.size() + 1, historylen_)) {
            out << "cannot add series " << label << ": " << series_.size() + 1 << " histories of "
                << historylen_ << " samples would pass half of this machine's memory" << std::endl;
            continue;
        }
        try {
            HistoryRing history(historylen_);
            const Series& added =
                series_.add(label, std::move(history), saved_scales_.find(label).value_or(1.0));
            known.insert(added.label);
        } catch (const std::bad_alloc&) {
            out << "cannot add series " << label << ": no memory for a history of " << historylen_
                << " samples" << std::endl;
            continue;
        }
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
    if (!fits(std::max<std::size_t>(1, series_.size()), length)) {
        out << "history of " << length << " samples refused: it would pass half of this "
            << "machine's memory" << std::endl;
        return;
    }
    std::vector<HistoryRing> resized;
    try {
        resized.reserve(series_.size());
        for (const Series& series : series_) {
            resized.emplace_back(series.history, length);
        }
    } catch (const std::bad_alloc&) {
        out << "history of " << length << " samples refused: its buffers cannot be allocated"
            << std::endl;
        return;
    }
    for (std::size_t i = 0; i < series_.size(); ++i) {
        series_[i].history = std::move(resized[i]);
    }
    historylen_ = length;
}

void SeriesTable::rescale(const std::vector<std::string>& entry_texts, std::ostream& out) {
    for (std::size_t i = 0; i < std::min(entry_texts.size(), series_.size()); ++i) {
        const std::string_view text = trim_space(entry_texts[i]);
        const std::optional<double> scale = parse_decimal(text);
        if (!scale) {
            out << "could not read a scale for " << series_[i].label << " from '" << text << "'"
                << std::endl;
            continue;
        }
        series_[i].scale = *scale;
        saved_scales_.store(series_[i].label, *scale);
        out << "saved scales: " << saved_scales_.to_string() << std::endl;
    }
}

std::size_t SeriesTable::bytes_held() const {
    std::size_t bytes = 0;
    for (const Series& series : series_) {
        bytes += series.history.bytes_held();
    }
    return bytes;
}

std::vector<std::string> SeriesTable::labels() const {
    std::vector<std::string> labels;
    labels.reserve(series_.size());
    for (const Series& series : series_) {
        labels.push_back(series.label);
    }
    return labels;
}

bool SeriesTable::fits(std::size_t series, std::size_t historylen) const {
    // Checked by division, so that no length, however large, overflows the sum.
    if (historylen > std::numeric_limits<std::size_t>::max() / 64) {
        return false;
    }
    return HistoryRing::bytes_for(historylen) <= memory_limit_ / series;
}

}  // namespace vantrel
