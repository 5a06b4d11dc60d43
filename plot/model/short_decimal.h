#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vantrel {

// Every power of ten that a double holds exactly.
inline constexpr std::array<double, 23> exact_powers_of_ten = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The values boards print ("21.50", "-3.2", "1e3") in a few nanoseconds, where from_chars takes
// tens: when the digits make an integer of at most 2^53 and the power of ten is at most 22 either
// way, both are exact doubles and the value is one correctly rounded product or quotient of them,
// the very double from_chars reads (Clinger's fast path). False otherwise: the general reading
// decides. Inline, as it runs for every value the plot reads.
// Reads such a number at the start of [first, last): where it ends, or null.
inline const char* read_short_decimal(const char* first, const char* last, double& value) {
    const char* p = first;
    const char* const end = last;
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    std::uint64_t mantissa = 0;  // wraps past 19 digits, which are then refused
    std::ptrdiff_t digits = 0;
    long long exponent = 0;
    const auto take_digits = [&] {
        const char* const run = p;
        for (unsigned digit = 0; p != end && (digit = static_cast<unsigned char>(*p) - '0') <= 9;
             ++p) {
            mantissa = mantissa * 10 + digit;
        }
        digits += p - run;
        return p - run;
    };
    take_digits();
    if (p != end && *p == '.') {
        ++p;
        exponent = -take_digits();
    }
    if (digits == 0 || digits > 19) {
        return nullptr;
    }
    if (p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        bool negative_exponent = false;
        if (p != end && (*p == '+' || *p == '-')) {
            negative_exponent = *p == '-';
            ++p;
        }
        const char* const exponent_first = p;
        int written = 0;
        for (; p != end && (*p >= '0' && *p <= '9') && p - exponent_first < 3; ++p) {
            written = written * 10 + (*p - '0');
        }
        if (p == exponent_first) {
            return nullptr;
        }
        exponent += negative_exponent ? -written : written;
    }
    constexpr std::uint64_t exact_integers = std::uint64_t{1} << 53;
    if (mantissa > exact_integers || exponent < -22 || exponent > 22) {
        return nullptr;
    }
    const double integer = static_cast<double>(mantissa);
    value = exponent < 0 ? integer / exact_powers_of_ten[static_cast<std::size_t>(-exponent)]
                         : integer * exact_powers_of_ten[static_cast<std::size_t>(exponent)];
    if (negative) {
        value = -value;
    }
    return p;
}

// Reads the whole of `s` as such a number.
inline bool read_short_decimal(std::string_view s, double& value) {
    const char* const last = s.data() + s.size();
    return read_short_decimal(s.data(), last, value) == last;
}

}  // namespace vantrel
