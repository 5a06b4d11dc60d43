#pragma once

#include <cstddef>
#include <string_view>

#include "model/str_to_data.h"

namespace vantrel {

// Fills a sample afresh while keeping its storage: the labels already there are written over, so
// that a record like the last one needs no allocation (labels of up to 15 bytes never take one).
// The sample holds what was added when the writer goes, one value per label.
class SampleWriter {
  public:
    explicit SampleWriter(PlotData& sample) : sample_(sample) { sample_.values.clear(); }
    SampleWriter(const SampleWriter&) = delete;
    SampleWriter& operator=(const SampleWriter&) = delete;
    ~SampleWriter() { sample_.labels.resize(sample_.values.size()); }

    void add(std::string_view label, double value) {
        add(value);
        name(sample_.values.size() - 1, label);
    }
    // A value whose label is given later by name(), once it is known.
    void add(double value) { sample_.values.push_back(value); }
    // Labels value `i`; the values before it have their labels.
    void name(std::size_t i, std::string_view label) {
        if (i < sample_.labels.size()) {
            // Records mostly repeat the last one's labels.
            if (sample_.labels[i] != label) {
                sample_.labels[i].assign(label);
            }
        } else {
            sample_.labels.emplace_back(label);
        }
    }
    std::size_t size() const { return sample_.values.size(); }
    // The labels added so far, and beyond them the ones still to be written over.
    const std::vector<std::string>& labels() const { return sample_.labels; }

  private:
    PlotData& sample_;
};

}  // namespace vantrel
