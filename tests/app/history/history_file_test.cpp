/*
 * Tests where and how the command history is stored on disk. history_path puts the file under an
 * absolute state directory, or else under the home's .local/state, and gives nothing when neither
 * is usable. read_history and write_history move entries through that file. The file is written
 * owner-only, any parent directories it creates are owner-only, and HistoryFileError is thrown
 * when the path cannot be used. Each fixture test works inside a fresh directory under the system
 * temp directory that is removed afterwards, and listing that directory shows what a write leaves
 * behind.
 */
#include "history/history_file.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace vantrel {
namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

mode_t mode_of(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    // Keeps the permission bits, including setuid, setgid and sticky, and drops the file type.
    return status.st_mode & 07777;
}

class HistoryFile : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "history_file_test.XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so the pattern string becomes the made directory's
        // path.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::vector<fs::path> files_in(const fs::path& dir) {
        return {fs::directory_iterator(dir), fs::directory_iterator()};
    }

    fs::path dir_;
};

TEST(HistoryPath, FollowsTheBaseDirectoryRules) {
    EXPECT_EQ(history_path("/s", "/h"), "/s/vantrel-serial-tool/history");
    EXPECT_EQ(history_path(nullptr, "/h"), "/h/.local/state/vantrel-serial-tool/history");
    EXPECT_EQ(history_path("", "/h"), "/h/.local/state/vantrel-serial-tool/history");
    // A relative state directory is ignored like an unset one, as the XDG base directory rules
    // ask.
    EXPECT_EQ(history_path("relative/state", "/h"), "/h/.local/state/vantrel-serial-tool/history");
    EXPECT_EQ(history_path(nullptr, nullptr), std::nullopt);
    EXPECT_EQ(history_path("", ""), std::nullopt);
}

TEST_F(HistoryFile, AMissingFileIsAnEmptyHistory) {
    EXPECT_TRUE(read_history((dir_ / "none" / "history").string()).empty());
}

TEST_F(HistoryFile, WrittenPrivatelyInNewPrivateDirectoriesAndReadBack) {
    const fs::path state = dir_ / "state";
    const fs::path file = state / "vantrel-serial-tool" / "history";
    // With a zero umask nothing is masked off, so the 0600 and 0700 seen below must be set by
    // write_history itself.
    const ::mode_t old_mask = ::umask(0);
    write_history(file.string(), {"AT+CPIN=1234", "line\nbreak"});
    ::umask(old_mask);
    EXPECT_EQ(mode_of(file), 0600u);
    EXPECT_EQ(mode_of(state), 0700u);
    EXPECT_EQ(mode_of(file.parent_path()), 0700u);
    // The embedded newline is written as a backslash and n, so one entry stays one line.
    EXPECT_EQ(contents(file), "AT+CPIN=1234\nline\\nbreak\n");
    EXPECT_EQ(read_history(file.string()),
              (std::vector<std::string>{"AT+CPIN=1234", "line\nbreak"}));
    // Only the history file is in its directory: the write leaves nothing else there.
    EXPECT_EQ(files_in(file.parent_path()), std::vector<fs::path>{file});
}

TEST_F(HistoryFile, ReplacingAReadableFileMakesItPrivate) {
    const fs::path file = dir_ / "history";
    std::ofstream(file) << "old\n";
    // Starts readable by group and others, to show that the replacement narrows the mode.
    fs::permissions(file, fs::perms(0644));
    write_history(file.string(), {"new"});
    EXPECT_EQ(mode_of(file), 0600u);
    EXPECT_EQ(contents(file), "new\n");
}

// A disk that fills up half-way through the write: the old file must stay whole.
TEST_F(HistoryFile, AFailedWriteLeavesTheOldFileAndNoLeftover) {
    const fs::path file = dir_ / "history";
    write_history(file.string(), {"kept"});
    // Past RLIMIT_FSIZE a write raises SIGXFSZ, which would end the process; with the signal
    // ignored, the write fails with an error instead.
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old_limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    rlimit small = old_limit;
    // 4096 bytes is below the 10000-byte entry, so the write cannot complete.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    bool failed = false;
    try {
        write_history(file.string(), {std::string(10000, 'x')});
    } catch (const HistoryFileError& error) {
        failed = true;
        EXPECT_NE(std::string(error.what()).find(file.string()), std::string::npos) << error.what();
    }
    ::setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_TRUE(failed);
    EXPECT_EQ(contents(file), "kept\n");
    EXPECT_EQ(files_in(dir_), std::vector<fs::path>{file});
}

struct Unusable {
    const char* name;
    void (*make)(const fs::path& file);
    friend void PrintTo(const Unusable& unusable, std::ostream* out) { *out << unusable.name; }
};

class UnusableHistoryFile : public HistoryFile, public ::testing::WithParamInterface<Unusable> {};

// Root reads and writes past permission bits, so the cases are made of things in the way.
TEST_P(UnusableHistoryFile, CanBeNeitherReadNorWritten) {
    const fs::path file = dir_ / "state" / "history";
    GetParam().make(file);
    EXPECT_THROW(read_history(file.string()), HistoryFileError);
    EXPECT_THROW(write_history(file.string(), {"x"}), HistoryFileError);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnusableHistoryFile,
                         ::testing::Values(Unusable{"a_directory_in_its_place",
                                                    [](const fs::path& file) {
                                                        // The history path itself is a directory.
                                                        fs::create_directories(file);
                                                    }},
                                           Unusable{"a_file_in_place_of_its_directory",
                                                    [](const fs::path& file) {
                                                        // The parent is a plain file, so nothing below it
                                                        // can be opened or made.
                                                        std::ofstream(file.parent_path())
                                                            << "not a directory";
                                                    }}),
                         [](const auto& info) { return std::string(info.param.name); });

// Must not hold up the start, as an open that waits for a writer would.
TEST_F(HistoryFile, AFifoInItsPlaceIsNotRead) {
    const fs::path file = dir_ / "history";
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    EXPECT_THROW(read_history(file.string()), HistoryFileError);
}

}  // namespace
}  // namespace vantrel
