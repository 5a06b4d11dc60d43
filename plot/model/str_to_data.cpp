#include "model/str_to_data.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

#include "model/parse_number.h"
#include "model/trim_space.h"

namespace vantrel {
namespace {

// FNV-1a.
std::uint64_t label_hash(std::string_view label) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : label) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    return hash;
}

// The labels already in the result, by hash, so that the duplicate test of a long message does
// not compare every label with every earlier one. Open addressing, at most half full.
class SeenLabels {
  public:
    explicit SeenLabels(std::size_t most) : slots_(std::bit_ceil(2 * most)) {}

    // Finds `label`; if it is not there, remembers where it would go for insert().
    bool contains(const PlotData& data, std::uint64_t hash, std::string_view label) {
        const std::size_t mask = slots_.size() - 1;
        for (free_ = hash & mask; slots_[free_].index != 0; free_ = (free_ + 1) & mask) {
            const Slot& slot = slots_[free_];
            if (slot.hash == hash && data.labels[slot.index - 1] == label) {
                return true;
            }
        }
        return false;
    }
    // Records the label at `index` of the result, found missing by the last contains().
    void insert(std::uint64_t hash, std::size_t index) { slots_[free_] = {hash, index + 1}; }

  private:
    struct Slot {
        std::uint64_t hash = 0;
        std::size_t index = 0;  // in the result, plus one; 0 for a free slot
    };
    std::vector<Slot> slots_;
    std::size_t free_ = 0;
};

std::size_t count_lines(std::string_view text) {
    std::size_t lines = 1;
    for (const char *p = text.data(), *end = p + text.size();
         (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p))));
         ++p) {
        ++lines;
    }
    return lines;
}

}  // namespace

PlotData str_to_data(std::string_view message, std::ostream& failures) {
    PlotData data;
    message = trim_space(message);
    if (message.empty()) {
        return data;
    }
    const std::size_t line_count = count_lines(message);
    data.labels.reserve(line_count);
    data.values.reserve(line_count);
    SeenLabels seen(line_count);

    for (bool last_line = false; !last_line;) {
        const std::size_t newline = message.find('\n');
        last_line = newline == std::string_view::npos;
        const std::string_view line = message.substr(0, newline);
        if (!last_line) {
            message.remove_prefix(newline + 1);
        }
        const std::size_t colon = line.find(':');
        if (colon != std::string_view::npos &&
            line.find(':', colon + 1) == std::string_view::npos) {
            const std::string_view label = trim_space(line.substr(0, colon));
            const std::uint64_t hash = label_hash(label);
            if (!seen.contains(data, hash, label)) {
                std::string_view field = trim_space(line.substr(colon + 1));
                field = field.substr(0, field.find(' '));
                if (const std::optional<double> value = parse_decimal(field)) {
                    seen.insert(hash, data.labels.size());
                    data.labels.emplace_back(label);
                    data.values.push_back(*value);
                } else {
                    failures << "could not read a number from '" << field << "' (label '" << label
                             << "')" << std::endl;
                }
            }
        }
    }
    return data;
}

}  // namespace vantrel
