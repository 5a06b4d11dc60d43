/*
 * Checks clock_time against Qt's local-time formatting in several zones, and saved_lines, which
 * writes a range of a ConsoleText's lines as they stand or each prefixed with the clock time of
 * the origin marked at or before it. InZone switches the process's TZ for one scope and restores
 * it afterwards.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "text/clock_time.h"
#include "text/console_text.h"
#include "text/saved_lines.h"

using vantrel::ConsoleText;

namespace {

// Qt's reading of the same instant, the oracle.
std::string qt_clock_time(std::int64_t ms) {
    return QDateTime::fromMSecsSinceEpoch(ms)
        .toString(QStringLiteral("HH:mm:ss.zzz"))
        .toStdString();
}

// Rows play no part here; every line takes one.
std::uint64_t one_row(std::string_view) {
    return 1;
}

// The process's time zone, for one test; the one before afterwards.
class InZone {
  public:
    explicit InZone(const char* zone) {
        if (const char* before = std::getenv("TZ")) before_ = before;
        setenv("TZ", zone, 1);
        // tzset makes the C library read TZ again, so the new zone applies at once.
        tzset();
    }
    ~InZone() {
        // No saved value, or an empty one, leaves TZ unset afterwards.
        if (before_.empty()) {
            unsetenv("TZ");
        } else {
            setenv("TZ", before_.c_str(), 1);
        }
        tzset();
    }
    InZone(const InZone&) = delete;
    InZone& operator=(const InZone&) = delete;

  private:
    std::string before_;
};

}  // namespace

// Zones a whole hour, half an hour and three quarters off, one with summer time; instants on
// both sides of its change, a millisecond before and after whole seconds, before the epoch.
TEST(ClockTime, ReadsAsQtReadsTheLocalTime) {
    const char* zones[] = {"UTC", "Europe/Berlin", "America/St_Johns", "Asia/Kathmandu"};
    // -1 is 23:59:59.999 in UTC, so an instant before the epoch must be read as the previous
    // second.
    const std::int64_t instants[] = {0,
                                     1,
                                     999,
                                     1000,
                                     -1,
                                     -1001,
                                     1'711'846'799'999,  // 2024-03-31 00:59:59.999 UTC
                                     1'711'846'800'000,  // Berlin's clocks go forward
                                     1'729'990'799'123,  // 2024-10-27, and back
                                     1'766'000'000'456};
    for (const char* zone : zones) {
        const InZone in_zone(zone);
        // Qt reports another zone when the system lacks this one's data; GTEST_SKIP returns from
        // the test, so later zones go unchecked too.
        if (QTimeZone::systemTimeZoneId() != QByteArray(zone)) {
            GTEST_SKIP() << "no time zone " << zone << " on this system (package tzdata)";
        }
        for (const std::int64_t ms : instants)
            EXPECT_EQ(vantrel::clock_time(ms), qt_clock_time(ms)) << zone << " at " << ms;
    }
}

TEST(SavedLines, WithoutTimesAreTheConsolesOwnText) {
    ConsoleText text;
    // Each record gets its own newline, so the one that already ends in a newline leaves an empty
    // line after it: seven lines with the open one.
    text.append_lines({"a: 1", "", "x: 1\ny: 2\n", "\xc3\xa9t\xc3\xa9"}, one_row);
    const std::size_t count = text.line_count();
    EXPECT_EQ(vantrel::saved_lines(text, 0, count, false), text.text());
    // Lines 2 and 3 are the tab-ended record's two lines.
    EXPECT_EQ(vantrel::saved_lines(text, 2, 4, false), "x: 1\ny: 2\n");
    EXPECT_EQ(vantrel::saved_lines(text, 3, 3, false), "");
    EXPECT_EQ(vantrel::saved_lines(text, count - 1, count, false), "");  // the open line, empty
}

TEST(SavedLines, WithTimesBeginEachLineWithItsArrival) {
    const InZone in_zone("Europe/Berlin");
    ConsoleText text;
    const std::int64_t first = 1'766'000'000'456;
    // 61.001 seconds later, so minutes, seconds and milliseconds all differ from the first.
    const std::int64_t second = first + 61'001;
    text.mark_origin(0, {first, false});
    text.append_lines({"a: 1", "x: 1\ny: 2\n"}, one_row);
    // Lines from this offset on, the open line too, take the second instant.
    text.mark_origin(text.text().size(), {second, true});
    text.append_lines({"sent"}, one_row);
    text.append("open", one_row);
    const std::string at_first = qt_clock_time(first) + ' ';
    const std::string at_second = qt_clock_time(second) + ' ';
    const std::string lines[] = {at_first + "a: 1\n", at_first + "x: 1\n",  at_first + "y: 2\n",
                                 at_first + "\n",     at_second + "sent\n", at_second + "open"};
    std::string all;
    for (const auto& line : lines)
        all += line;
    EXPECT_EQ(vantrel::saved_lines(text, 0, text.line_count(), true), all);
    EXPECT_EQ(vantrel::saved_lines(text, 1, 3, true), lines[1] + lines[2]);
    // An end past the line count stops at the last line.
    EXPECT_EQ(vantrel::saved_lines(text, 4, 100, true), lines[4] + lines[5]);
}
