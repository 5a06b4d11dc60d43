#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::testing {

// Reads CSV strictly as RFC 4180 writes it: records ended by CRLF, fields quoted with doubled
// quotes inside. Anything else (a bare LF or CR, a quote inside an unquoted field, text after a
// closing quote, a last record without its CRLF) throws, so that a test sees a writer's slip.
inline std::vector<std::vector<std::string>> read_csv(std::string_view text) {
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string field;
    std::size_t i = 0;
    const auto fail = [&](const char* what) {
        throw std::runtime_error(std::string(what) + " at byte " + std::to_string(i));
    };
    while (i < text.size()) {
        if (text[i] == '"') {
            for (++i;; ++i) {
                if (i == text.size()) fail("unclosed quote");
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        field += '"';
                        ++i;
                    } else {
                        ++i;
                        break;
                    }
                } else {
                    field += text[i];
                }
            }
        } else {
            while (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
                if (text[i] == '"') fail("quote inside an unquoted field");
                field += text[i++];
            }
        }
        if (i == text.size()) fail("last record without CRLF");
        if (text[i] == ',') {
            record.push_back(std::move(field));
            field.clear();
            ++i;
        } else if (text.substr(i, 2) == "\r\n") {
            record.push_back(std::move(field));
            field.clear();
            records.push_back(std::move(record));
            record.clear();
            i += 2;
        } else {
            fail("line break other than CRLF, or text after a closing quote");
        }
    }
    return records;
}

}  // namespace vantrel::testing
