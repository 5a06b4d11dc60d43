/*
 * Tests the small file that keeps the chosen line ending: where its path lies, how each ending is
 * written and read back, and which contents are refused. Each fixture test gets a fresh directory
 * from mkdtemp and points file_ at a "state/line-ending" path inside it whose parent does not
 * exist yet, so writing has to create it. put() writes raw text there to stand for a hand-edited
 * file, and contents() reads the file back byte for byte to check what write_line_ending left.
 */
#include "sending/line_ending_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "history/state_file.h"

namespace vantrel {
namespace {

namespace fs = std::filesystem;

class LineEndingFile : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "line_ending_file_test.XXXXXX").string();
        // mkdtemp fills in the six X characters in place, so the pattern must be a writable
        // buffer; on success that same buffer becomes dir_.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        // Only the path is set here: the state directory is left uncreated, so the missing-file
        // test sees no file and each write must make the parent itself.
        file_ = dir_ / "state" / "line-ending";
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string contents() const {
        std::ifstream in(file_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void put(const std::string& text) const {
        fs::create_directories(file_.parent_path());
        std::ofstream(file_, std::ios::binary) << text;
    }

    fs::path dir_;
    fs::path file_;
};

// An absolute first argument is the state base; a null or relative one falls back to the home's
// .local/state, and with no home either there is no path at all.
TEST(LineEndingPath, LiesBesideTheHistory) {
    EXPECT_EQ(line_ending_path("/s", "/h"), "/s/vantrel-serial-tool/line-ending");
    EXPECT_EQ(line_ending_path(nullptr, "/h"), "/h/.local/state/vantrel-serial-tool/line-ending");
    EXPECT_EQ(line_ending_path("relative", "/h"),
              "/h/.local/state/vantrel-serial-tool/line-ending");
    EXPECT_EQ(line_ending_path(nullptr, ""), std::nullopt);
}

TEST_F(LineEndingFile, AMissingFileIsNone) {
    EXPECT_EQ(read_line_ending(file_.string()), LineEnding::none);
}

TEST_F(LineEndingFile, EachEndingIsWrittenPrivatelyAsItsNameAndReadBack) {
    // Each write replaces the last, so after the loop only the final ending remains, and the
    // checks below hold for the file as the last write left it.
    for (const LineEnding ending : line_endings) {
        write_line_ending(file_.string(), ending);
        EXPECT_EQ(contents(), std::string(line_ending_name(ending)) + "\n");
        EXPECT_EQ(read_line_ending(file_.string()), ending);
    }
    struct stat status {};
    ASSERT_EQ(::stat(file_.c_str(), &status), 0);
    // The mask keeps the permission bits with setuid, setgid and sticky, so the file must be
    // exactly owner read and write and nothing more.
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    // Four writes leave one entry in the directory: no temporary or backup file is left beside the
    // state file.
    EXPECT_EQ(std::distance(fs::directory_iterator(file_.parent_path()), fs::directory_iterator()),
              1);
}

TEST_F(LineEndingFile, AHandWrittenNameWithoutItsNewlineReads) {
    put("cr");
    EXPECT_EQ(read_line_ending(file_.string()), LineEnding::cr);
}

TEST_F(LineEndingFile, AnythingElseIsRefusedNamingTheFile) {
    // Refused in turn: empty, a lone newline, upper case, a second newline, a carriage return
    // before the newline and an unknown name; only a name with at most one trailing newline reads.
    for (const char* text : {"", "\n", "CRLF\n", "lf\n\n", "lf\r\n", "tab\n"}) {
        put(text);
        try {
            read_line_ending(file_.string());
            // Reached only when the read returned instead of throwing.
            ADD_FAILURE() << "read " << text;
        } catch (const HistoryFileError& error) {
            EXPECT_NE(std::string(error.what()).find(file_.string()), std::string::npos)
                << error.what();
        }
    }
}

TEST_F(LineEndingFile, ADirectoryInItsPlaceCanBeNeitherReadNorWritten) {
    // A directory made at the file's own path, so both the open for reading and the write fail.
    fs::create_directories(file_);
    EXPECT_THROW(read_line_ending(file_.string()), HistoryFileError);
    EXPECT_THROW(write_line_ending(file_.string(), LineEnding::lf), HistoryFileError);
}

}  // namespace
}  // namespace vantrel
