/*
 * A trailing comma and the blanks before it are cut once here, so no empty last field appears; an
 * empty line yields no fields.
 */
#include "model/record_fields.h"

namespace vantrel {

LineFields::LineFields(std::string_view line) : rest_(line) {
    std::size_t end = rest_.size();
    if (end > 0 && rest_[end - 1] == ',') {
        --end;
        while (end > 0 && is_blank(rest_[end - 1])) {
            --end;
        }
    }
    rest_ = rest_.substr(0, end);
    done_ = rest_.empty();
}

}  // namespace vantrel
