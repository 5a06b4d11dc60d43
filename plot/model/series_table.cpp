/*
 * Keeps the plot's series in step with each parsed sample. When the labels match the last sample,
 * update pushes each value straight through. Otherwise it rebuilds the label index, takes out
 * series whose labels are gone and adds the new ones, all under a memory limit that is half the
 * physical memory by default. make_histories can prepare histories ahead of an update in slices,
 * new_history hands them out, and update drops any left over. set_history and rescale apply the
 * user's entries and report what they cannot read or must refuse.
 */
#include "model/series_table.h"

#include <algorithm>
#include <limits>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>

#include "model/parse_number.h"
#include "model/physical_memory.h"
#include "model/trim_space.h"

namespace vantrel {

SeriesTable::SeriesTable() : SeriesTable(physical_memory_bytes() / 2) {}

SeriesTable::SeriesTable(std::size_t memory_limit) : memory_limit_(memory_limit) {}

bool SeriesTable::same_labels(const PlotData& data) const {
    if (data.labels.size() != series_.size()) return false;
    for (std::size_t i = 0; i < series_.size(); ++i) {
        if (data.labels[i] != series_[i].label) return false;
    }
    return true;
}

// Calls f once for each label in the data that has no series yet. Only the index that index_ holds
// for a label gets the call, so a label repeated in the data is added once.
template <typename F>
void SeriesTable::for_each_new_label(const PlotData& data, F f) {
    // The labels of the series in the data are taken, and so is each one that comes again after
    // its first line.
    std::vector<char> taken(data.labels.size(), 0);
    for (const Series& series : series_) {
        if (const std::optional<std::size_t> at = index_.find(series.label)) taken[*at] = 1;
    }
    for (std::size_t i = 0; i < data.labels.size(); ++i) {
        if (taken[i] == 0 && *index_.find(data.labels[i]) == i) f(i);
    }
}

bool SeriesTable::make_histories(const PlotData& data, const std::function<bool()>& spent) {
    constexpr std::size_t histories_per_look = 16;
    // Empty data or unchanged labels need no new histories.
    if (data.labels.empty() || same_labels(data)) {
        return true;
    }
    index_.build(data.labels);
    std::size_t wanted = 0;
    for_each_new_label(data, [&](std::size_t) { ++wanted; });
    // Those made for another length are of no use.
    if (!made_.empty() && made_.back().size() != historylen_) {
        made_.clear();
    }
    try {
        made_.reserve(wanted);
        // Stops before a history that would pass the memory limit, counting both the series held
        // and the histories already made.
        while (made_.size() < wanted && fits(series_.size() + made_.size() + 1, historylen_)) {
            made_.emplace_back(historylen_);
            // spent() is asked only every 16 histories, and not once the last one is made. A false
            // return leaves made_ as it is, so a later call carries on from there.
            if (made_.size() % histories_per_look == 0 && made_.size() < wanted && spent()) {
                return false;
            }
        }
    } catch (const std::bad_alloc&) {
        // The update makes the rest, and says which ones it cannot.
    }
    return true;
}

HistoryRing SeriesTable::new_history() {
    // Only a history of the current length is reused; any other need allocates afresh.
    if (!made_.empty() && made_.back().size() == historylen_) {
        HistoryRing history = std::move(made_.back());
        made_.pop_back();
        return history;
    }
    return HistoryRing(historylen_);
}

TableChange SeriesTable::update(const PlotData& data, std::ostream& out) {
    TableChange change;
    if (data.labels.empty()) {
        return change;
    }
    // The common tick: the same labels in the same order as last time.
    if (same_labels(data)) {
        for (std::size_t i = 0; i < series_.size(); ++i) {
            // With identical labels, value i belongs to series i by position alone.
            series_[i].history.push(data.values[i]);
        }
    } else {
        // The index must be built before remove_missing and add_new, which both look labels up in
        // it.
        index_.build(data.labels);
        remove_missing(change, out);
        add_new(data, change, out);
        for (Series& series : series_) {
            // remove_missing took out every series whose label is missing, so each remaining label
            // is found in the index.
            series.history.push(data.values[*index_.find(series.label)]);
        }
    }
    // Spare histories are released after each update, used or not.
    made_ = {};
    change.sampled = true;
    return change;
}

void SeriesTable::remove_missing(TableChange& change, std::ostream& out) {
    change.removed = series_.remove_if(
        [&](const Series& series) { return !index_.find(series.label).has_value(); });
    std::string lines;
    // Lines are written from the last series removed to the first.
    for (auto it = change.removed.rbegin(); it != change.removed.rend(); ++it) {
        lines.append("removed series: ").append(it->label).push_back('\n');
    }
    out << lines;
}

void SeriesTable::add_new(const PlotData& data, TableChange& change, std::ostream& out) {
    // Reserving for every label at once keeps the adds from moving series during the loop.
    series_.reserve(series_.size() + data.labels.size());
    // Tens of thousands of series may come at once: their lines go out in one piece.
    std::string lines;
    for_each_new_label(data, [&](std::size_t i) {
        const std::string& label = data.labels[i];
        // Each label is checked against the count so far, so later labels can be refused after
        // earlier ones fit.
        if (!fits(series_.size() + 1, historylen_)) {
            lines.append("cannot add series ")
                .append(label)
                .append(": ")
                .append(std::to_string(series_.size() + 1))
                .append(" histories of ")
                .append(std::to_string(historylen_))
                .append(" samples would pass half of this machine's memory\n");
            return;
        }
        try {
            // A scale the user saved earlier for this label is reused; otherwise the scale is 1.
            series_.add(label, new_history(), saved_scales_.find(label).value_or(1.0));
        } catch (const std::bad_alloc&) {
            lines.append("cannot add series ")
                .append(label)
                .append(": no memory for a history of ")
                .append(std::to_string(historylen_))
                .append(" samples\n");
            return;
        }
        ++change.added;
        lines.append("added new series: ").append(label).push_back('\n');
    });
    out << lines;
}

void SeriesTable::set_history(std::string_view entry_text, std::ostream& out) {
    const std::string_view text = trim_space(entry_text);
    const std::optional<long long> value = parse_integer(text);
    if (!value) {
        out << "could not read a history length from '" << text << "'" << std::endl;
        return;
    }
    // Lengths below 2, and the current length, are ignored without a message.
    if (*value < 2 || static_cast<unsigned long long>(*value) == historylen_) {
        return;
    }
    const auto length = static_cast<std::size_t>(*value);
    // At least one series is counted, so a length can be refused on an empty table and fits never
    // divides by zero.
    if (!fits(std::max<std::size_t>(1, series_.size()), length)) {
        out << "history of " << length << " samples refused: it would pass half of this "
            << "machine's memory" << std::endl;
        return;
    }
    // All histories are resized into a new vector first, so a failed allocation leaves the old
    // histories and the length untouched.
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
    // Only pairs of entry and series at the same position are read; extra entries or series are
    // left alone.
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
        // The whole saved set is printed after each scale that is read.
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
    // Comparing against the per-series share avoids forming series x bytes: a limit of
    // 8,000,000,000 bytes over 1000 series allows 8,000,000 bytes per history.
    return HistoryRing::bytes_for(historylen) <= memory_limit_ / series;
}

}  // namespace vantrel
