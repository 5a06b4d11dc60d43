/*
 * Tests AppendFile, which opens a file to add bytes at its end. A failed write is reported by
 * returning the error's text, and an empty string means success. A file that cannot be opened
 * throws AppendFileError carrying that text. The cases cover what was there before, two writers on
 * one file, a size limit set with FileSizeLimit, and a file unlinked while open.
 */
#include "logging/append_file.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "logging/append_file_error.h"
#include "support/file_size_limit.h"
#include "temporary_folder.h"

namespace vantrel {
namespace {

using testing::contents;
using testing::TemporaryFolder;
using testing::write_file;

struct Before {
    const char* name;
    std::optional<std::string> bytes;  // none: no file
};

class AppendFileBefore : public ::testing::TestWithParam<Before> {};

TEST_P(AppendFileBefore, AddsToWhatIsThereAndNeverEmptiesIt) {
    TemporaryFolder folder;
    ASSERT_TRUE(folder.is_made());
    const std::string path = folder.file("log.txt");
    if (GetParam().bytes) write_file(path, *GetParam().bytes);
    const std::string kept = GetParam().bytes.value_or("");
    {
        AppendFile file(path);
        // Opening alone leaves the old bytes untouched, even a last line with no newline.
        EXPECT_EQ(contents(path), kept);
        EXPECT_EQ(file.write("first\n"), "");
        // A NUL and a high byte go through unchanged; the explicit length keeps the NUL in the
        // string.
        EXPECT_EQ(file.write(std::string("\0\xff\n", 3)), "");
    }
    EXPECT_EQ(contents(path), kept + "first\n" + std::string("\0\xff\n", 3));
}

INSTANTIATE_TEST_SUITE_P(Files, AppendFileBefore,
                         ::testing::Values(Before{"missing", std::nullopt}, Before{"empty", ""},
                                           Before{"with_lines", "an earlier run\n"},
                                           Before{"with_an_open_line", "no newline at the end"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AppendFile, TwoWritersOfOneFileNeverWriteOverEachOther) {
    TemporaryFolder folder;
    ASSERT_TRUE(folder.is_made());
    const std::string path = folder.file("log.txt");
    AppendFile one(path);
    AppendFile other(path);
    std::string expected;
    for (int i = 0; i < 10; ++i) {
        const std::string a = "one " + std::to_string(i) + "\n";
        const std::string b = "other " + std::to_string(i) + "\n";
        ASSERT_EQ(one.write(a), "");
        ASSERT_EQ(other.write(b), "");
        // Each write lands at the end as it stands then, so the two writers' lines alternate
        // exactly.
        expected += a + b;
    }
    EXPECT_EQ(contents(path), expected);
}

TEST(AppendFile, OneThatCannotBeOpenedSaysWhy) {
    TemporaryFolder folder;
    ASSERT_TRUE(folder.is_made());
    const struct {
        std::string path;
        int error;
    } cases[] = {{folder.file("missing/log.txt"), ENOENT}, {folder.file(""), EISDIR}};
    for (const auto& c : cases) {
        try {
            AppendFile file(c.path);
            ADD_FAILURE() << c.path << " opened";
        } catch (const AppendFileError& error) {
            EXPECT_STREQ(error.what(), std::strerror(c.error)) << c.path;
        }
    }
}

TEST(AppendFile, AFullDiskKeepsWhatFitAndSaysWhy) {
    TemporaryFolder folder;
    ASSERT_TRUE(folder.is_made());
    const std::string path = folder.file("log.txt");
    write_file(path, "before\n");
    std::string bytes;
    for (int i = 0; bytes.size() < 5000; ++i)
        bytes += "record " + std::to_string(i) + "\n";
    std::string reason;
    {
        AppendFile file(path);
        // Set after the open, so only the write meets the 1000-byte limit.
        const vantrel::testing::FileSizeLimit limit(1000);
        ASSERT_TRUE(limit.is_set());
        reason = file.write(bytes);
    }
    EXPECT_EQ(reason, std::strerror(EFBIG));
    // The file already held 7 bytes, so 1000 - 7 = 993 bytes of the new ones fit and are kept.
    EXPECT_EQ(contents(path), "before\n" + bytes.substr(0, 1000 - 7));
}

TEST(AppendFile, AFileDeletedUnderItFails) {
    TemporaryFolder folder;
    ASSERT_TRUE(folder.is_made());
    const std::string path = folder.file("log.txt");
    AppendFile file(path);
    ASSERT_EQ(file.write("kept\n"), "");
    ASSERT_EQ(::unlink(path.c_str()), 0);
    // Once the path is gone, the next write reports ENOENT instead of returning success.
    EXPECT_EQ(file.write("lost\n"), std::strerror(ENOENT));
}

}  // namespace
}  // namespace vantrel
