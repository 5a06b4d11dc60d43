/*
 * Checks that print_line and print_lines write each line in one piece when two threads share a
 * stream. CharacterBuffer never sets a put area, so the stream passes it every character through
 * overflow. It yields after each character to let the other thread in, so a line that is not
 * written as one piece comes out mixed. The output is then read back line by line, checked and
 * counted.
 */
#include "diagnostics/print_line.h"

#include <gtest/gtest.h>

#include <mutex>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

namespace vantrel {
namespace {

// Takes one character at a time, as an unbuffered terminal does, and lets other threads in
// between characters: a line that is not written in one piece comes out broken.
class CharacterBuffer : public std::streambuf {
  public:
    std::string text() const {
        std::lock_guard lock(mutex_);
        return text_;
    }

  protected:
    // End-of-file is not a character, so it is reported as success and nothing is stored; each
    // real character is appended under the mutex because both threads call this.
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        {
            std::lock_guard lock(mutex_);
            text_.push_back(traits_type::to_char_type(c));
        }
        // Yielding between characters makes interleaving likely unless print_line holds the stream
        // for the whole line.
        std::this_thread::yield();
        return c;
    }

  private:
    // Mutable so that the const text() can lock it.
    mutable std::mutex mutex_;
    std::string text_;
};

TEST(PrintLine, LinesOfTwoThreadsStayWhole) {
    CharacterBuffer buffer;
    std::ostream stream(&buffer);
    constexpr int lines_each = 2000;
    const std::string a_line = "Connecting to /dev/ttyACM0 at 115200 baud";
    const std::string b_line = "could not read a scale for temp from 'x'";
    std::thread a([&] {
        for (int i = 0; i < lines_each; ++i)
            print_line(stream, a_line);
    });
    std::thread b([&] {
        for (int i = 0; i < lines_each; ++i)
            print_line(stream, b_line);
    });
    a.join();
    b.join();

    std::istringstream written(buffer.text());
    int as = 0;
    int bs = 0;
    for (std::string line; std::getline(written, line);) {
        // A line mixing characters from both threads would equal neither text.
        ASSERT_TRUE(line == a_line || line == b_line) << "broken line: " << line;
        (line == a_line ? as : bs) += 1;
    }
    EXPECT_EQ(as, lines_each);
    EXPECT_EQ(bs, lines_each);
}

// A plot tick's lines, printed as one text, meet the reader thread's lines only between lines.
TEST(PrintLine, LinesOfATextStayWholeBesideAnotherThreads) {
    CharacterBuffer buffer;
    std::ostream stream(&buffer);
    constexpr int texts = 300;
    const std::string a_line = "Connecting to /dev/ttyACM0 at 115200 baud";
    const std::string text = "added new series: a\nadded new series: b\nremoved series: c";
    std::thread a([&] {
        for (int i = 0; i < 3 * texts; ++i)
            print_line(stream, a_line);
    });
    std::thread b([&] {
        for (int i = 0; i < texts; ++i)
            print_lines(stream, text);
    });
    a.join();
    b.join();

    std::istringstream written(buffer.text());
    std::vector<std::string> lines;
    for (std::string line; std::getline(written, line);) {
        lines.push_back(line);
    }
    int as = 0;
    int bs = 0;
    // Any line that is not a_line must begin the text's three lines in a row; i += 2 then skips
    // the other two.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == a_line) {
            ++as;
            continue;
        }
        // The text's three lines, one after the other.
        ASSERT_LE(i + 3, lines.size());
        ASSERT_EQ(lines[i] + "\n" + lines[i + 1] + "\n" + lines[i + 2], text) << "at line " << i;
        ++bs;
        i += 2;
    }
    EXPECT_EQ(as, 3 * texts);
    EXPECT_EQ(bs, texts);
}

TEST(PrintLine, PrintLinesWritesEachLineOfAText) {
    struct Case {
        std::string text;
        std::string written;
    };
    // A text without a final newline gets one, an empty text writes nothing, and a lone newline
    // writes one empty line.
    for (const Case& c : std::vector<Case>{
             {"", ""},
             {"one\n", "one\n"},
             {"one\ntwo\n", "one\ntwo\n"},
             {"unended", "unended\n"},
             {"\n", "\n"},
         }) {
        std::ostringstream out;
        print_lines(out, c.text);
        EXPECT_EQ(out.str(), c.written) << "text: " << c.text;
    }
}

}  // namespace
}  // namespace vantrel
