#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

#include "pseudo_terminal/pseudo_terminal.h"
#include "serial/line_speed.h"
#include "serial/serial_port.h"
#include "serial/serial_reader.h"
#include "support/capture_stdout.h"
#include "support/eventually.h"

namespace vantrel {
namespace {

using namespace std::chrono_literals;
using testing::eventually;

// Records what the reader shows, as the window would.
class RecordingSink : public ReaderSink {
  public:
    std::future<void> show_records(std::vector<std::string> records,
                                   std::shared_ptr<const RunFlag> run,
                                   std::shared_ptr<Latest<SharedRecord>> messagebuffer) override {
        std::lock_guard lock(mutex_);
        if (run->is_set()) shown_.insert(shown_.end(), records.begin(), records.end());
        messagebuffer->set(std::make_shared<const std::string>(records.back()));
        changed_.notify_all();
        std::promise<void> done;
        done.set_value();
        return done.get_future();
    }
    bool show_error(const std::string& text) override {
        std::lock_guard lock(mutex_);
        errors_.push_back(text);
        changed_.notify_all();
        return true;
    }
    bool wait_for_records(std::size_t count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 5s, [&] { return shown_.size() >= count; });
    }
    std::vector<std::string> shown() {
        std::lock_guard lock(mutex_);
        return shown_;
    }
    std::vector<std::string> errors() {
        std::lock_guard lock(mutex_);
        return errors_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> shown_;
    std::vector<std::string> errors_;
};

int open_descriptors() {
    int count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (readdir(dir) != nullptr)
            ++count;
        closedir(dir);
    }
    return count;
}

// One run of the reader on its own thread, against a pseudo-terminal.
class ReaderRun : public ::testing::Test {
  protected:
    // The window is the recording sink unless the test brings its own.
    void start(std::string port_name, std::shared_ptr<ReaderSink> sink = nullptr) {
        context_.port_name = std::move(port_name);
        context_.baudrate = "115200";
        context_.run = run_;
        context_.ser = ser_;
        context_.messagebuffer = messagebuffer_;
        context_.sink = sink ? std::move(sink) : sink_;
        reader_ = std::thread(start_serial, context_);
    }
    // Starts the reader and waits until it has thrown away what waited before the run: a word
    // left on the line beforehand is gone from it. (The port being set is not enough: the reader
    // sets it before it throws away.)
    void start_past_the_discard(std::shared_ptr<ReaderSink> sink = nullptr) {
        const std::string left_before = "left before the run";
        device_.write(left_before);
        ASSERT_TRUE(eventually([&] { return device_.unread() == left_before.size(); }));
        start(device_.device_path(), std::move(sink));
        ASSERT_TRUE(eventually([&] { return device_.unread() == 0; }));
    }
    void finish() {
        run_->clear();
        if (reader_.joinable()) reader_.join();
    }
    void TearDown() override { finish(); }

    PseudoTerminal device_;
    std::shared_ptr<RunFlag> run_ = std::make_shared<RunFlag>();
    std::shared_ptr<Latest<std::shared_ptr<SerialPort>>> ser_ =
        std::make_shared<Latest<std::shared_ptr<SerialPort>>>();
    std::shared_ptr<Latest<SharedRecord>> messagebuffer_ = std::make_shared<Latest<SharedRecord>>();
    std::shared_ptr<RecordingSink> sink_ = std::make_shared<RecordingSink>();
    ReaderContext context_;
    std::thread reader_;
};

TEST_F(ReaderRun, ShowsRecordsAndKeepsTheLatest) {
    testing::CaptureStdout out;
    ASSERT_NO_FATAL_FAILURE(start_past_the_discard());
    device_.write("x: 1\ny: 2\n");
    ASSERT_TRUE(sink_->wait_for_records(2));
    device_.write("caf\xc3");
    // The character's second byte comes in a read of its own.
    ASSERT_TRUE(eventually([&] { return device_.unread() == 0; }));
    device_.write("\xa9\nrest");
    ASSERT_TRUE(sink_->wait_for_records(3));
    EXPECT_EQ(sink_->shown(), (std::vector<std::string>{"x: 1", "y: 2", "caf\xc3\xa9"}));
    EXPECT_EQ(*messagebuffer_->get(), "caf\xc3\xa9");
    finish();
    EXPECT_FALSE(ser_->get()->is_open());
    EXPECT_EQ(out.text().rfind("Connecting to " + device_.device_path() + " at 115200 baud\n", 0),
              0u);
}

TEST_F(ReaderRun, DiscardsWhatWaitedBeforeTheRun) {
    device_.write("stale\n");
    ASSERT_TRUE(eventually([&] { return device_.unread() == 6; }));  // it waits on the line
    start(device_.device_path());
    ASSERT_TRUE(eventually([&] { return device_.unread() == 0; }));  // taken off the line
    device_.write("fresh\n");
    ASSERT_TRUE(sink_->wait_for_records(1));
    EXPECT_EQ(sink_->shown(), std::vector<std::string>{"fresh"});
}

TEST_F(ReaderRun, NoPortSelected) {
    testing::CaptureStdout out;
    start("");
    reader_.join();
    EXPECT_EQ(sink_->errors(), std::vector<std::string>{"Please select a port."});
    EXPECT_EQ(out.text(), "Connecting to  at 115200 baud\n");
}

struct UnopenablePort {
    const char* name;
    std::string path;  // empty: a regular file, made for the case
};

// A writable file that is no terminal: it opens, and the line settings then fail. It is made by
// the case that needs it, not when the cases are listed, since every case runs in a process of
// its own, and removed when the case ends.
class RegularFile {
  public:
    RegularFile() : path_(::testing::TempDir() + "not-a-tty-XXXXXX") {
        const int descriptor = ::mkstemp(path_.data());
        made_ = descriptor >= 0;
        if (made_) ::close(descriptor);
    }
    ~RegularFile() {
        if (made_) ::unlink(path_.c_str());
    }
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    bool made() const { return made_; }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
    bool made_ = false;
};

std::ostream& operator<<(std::ostream& out, const UnopenablePort& port) {
    return out << port.name;
}

class UnopenablePorts : public ::testing::TestWithParam<UnopenablePort> {};

TEST_P(UnopenablePorts, ReportTheFailureAndEnd) {
    std::optional<RegularFile> file;
    std::string path = GetParam().path;
    if (path.empty()) {
        file.emplace();
        ASSERT_TRUE(file->made()) << file->path();
        path = file->path();
    }
    auto sink = std::make_shared<RecordingSink>();
    auto ser = std::make_shared<Latest<std::shared_ptr<SerialPort>>>();
    const int descriptors = open_descriptors();
    testing::CaptureStdout out;
    start_serial({path, "9600", std::make_shared<RunFlag>(), ser,
                  std::make_shared<Latest<SharedRecord>>(), sink, nullptr});
    EXPECT_EQ(sink->errors(), std::vector<std::string>{"Failed to open serial port: " + path});
    // The system's reason comes after the connecting line.
    EXPECT_NE(out.text().substr(out.text().find('\n') + 1).find(path), std::string::npos);
    EXPECT_EQ(ser->get(), nullptr);
    EXPECT_EQ(open_descriptors(), descriptors);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnopenablePorts,
                         ::testing::Values(UnopenablePort{"missing", "/dev/no-such-device"},
                                           UnopenablePort{"directory", "/tmp"},
                                           UnopenablePort{"regular_file", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReaderRun, DeviceGoingAwayEndsTheReaderAndReleasesThePort) {
    const int descriptors = open_descriptors();
    start(device_.device_path());
    device_.write("a: 1\n");
    ASSERT_TRUE(eventually([&] { return ser_->get() != nullptr; }));
    device_.hang_up();
    reader_.join();  // ends by itself, with the run's flag still set
    EXPECT_TRUE(run_->is_set());
    EXPECT_FALSE(ser_->get()->is_open());
    EXPECT_EQ(open_descriptors(), descriptors - 2);  // only the pty pair's own two went
}

// A window that takes its time: each hand-over stays pending until the test answers it.
class SlowSink : public ReaderSink {
  public:
    std::future<void> show_records(std::vector<std::string> records, std::shared_ptr<const RunFlag>,
                                   std::shared_ptr<Latest<SharedRecord>>) override {
        std::lock_guard lock(mutex_);
        calls_.push_back(records);
        pending_.emplace_back();
        changed_.notify_all();
        return pending_.back().get_future();
    }
    bool show_error(const std::string&) override { return true; }
    bool wait_for_calls(std::size_t count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 5s, [&] { return calls_.size() >= count; });
    }
    std::size_t calls() {
        std::lock_guard lock(mutex_);
        return calls_.size();
    }
    void answer(std::size_t call) {
        std::lock_guard lock(mutex_);
        pending_[call].set_value();
    }
    void go_away(std::size_t call) {
        std::lock_guard lock(mutex_);
        pending_[call] = std::promise<void>();  // the old one breaks
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::vector<std::string>> calls_;
    std::deque<std::promise<void>> pending_;
};

// The reader goes on to its next records only once the window has shown the last ones, and
// ends when the window goes away before that.
TEST_F(ReaderRun, WaitsForTheWindowAndEndsWhenItIsGone) {
    auto sink = std::make_shared<SlowSink>();
    ASSERT_NO_FATAL_FAILURE(start_past_the_discard(sink));
    device_.write("a: 1\n");
    ASSERT_TRUE(sink->wait_for_calls(1));
    device_.write("a: 2\n");
    ASSERT_TRUE(eventually([&] { return device_.unread() == 5; }));  // it waits on the line
    // Nothing tells that the reader holds back: it may not take the record for several passes.
    EXPECT_FALSE(eventually([&] { return device_.unread() < 5 || sink->calls() > 1; }, 200ms));
    EXPECT_EQ(sink->calls(), 1u);
    sink->answer(0);
    ASSERT_TRUE(sink->wait_for_calls(2));
    sink->go_away(1);
    reader_.join();  // ends by itself, with the run's flag still set
    EXPECT_TRUE(run_->is_set());
    EXPECT_FALSE(ser_->get()->is_open());
}

// A device that never stops sending: the reader takes everything that waits in each pass, and
// still sees Pause before the next read rather than once the device falls quiet.
TEST_F(ReaderRun, PauseEndsTheRunWhileTheDeviceFloods) {
    std::atomic<bool> stop{false};
    std::atomic<std::size_t> sent{0};
    std::thread flood([&] {
        const std::string burst(4096, 'f');
        std::string_view left;
        while (!stop) {
            if (left.empty()) left = burst;
            const std::size_t written = device_.write_within(left, 20ms);
            left.remove_prefix(written);
            sent += written;
        }
    });
    start(device_.device_path());
    // Far more than the line holds: the reader is in the midst of taking the flood.
    const bool flooding = eventually([&] { return sent > 1u << 20; });
    EXPECT_TRUE(flooding);
    auto ended = std::async(std::launch::async, [this] { finish(); });
    const bool in_time = ended.wait_for(5s) == std::future_status::ready;
    stop = true;
    flood.join();
    ASSERT_TRUE(in_time) << "the reader went on reading after Pause";
    EXPECT_FALSE(ser_->get()->is_open());
}

// The device's end opened by the test before the tool's, as a second program would have it: the
// line's settings read back through it are the device's own.
class OwnDescriptor {
  public:
    explicit OwnDescriptor(const std::string& path)
        : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK)) {}
    ~OwnDescriptor() { ::close(fd_); }
    long speed() const { return line_speed(fd_).output; }

  private:
    int fd_;
};

struct TypedRate {
    const char* name;
    std::string text;
    long rate;  // 0: refused
};

std::ostream& operator<<(std::ostream& out, const TypedRate& typed) {
    return out << typed.name;
}

class TypedRates : public ::testing::TestWithParam<TypedRate> {};

// What the user types in the baud field, through the reader to the device.
TEST_P(TypedRates, SetTheLineOrTakeTheOpenFailurePath) {
    PseudoTerminal device;
    const OwnDescriptor line(device.device_path());
    auto sink = std::make_shared<RecordingSink>();
    auto run = std::make_shared<RunFlag>();
    auto ser = std::make_shared<Latest<std::shared_ptr<SerialPort>>>();
    testing::CaptureStdout out;
    std::thread reader(start_serial,
                       ReaderContext{device.device_path(), GetParam().text, run, ser,
                                     std::make_shared<Latest<SharedRecord>>(), sink, nullptr});
    if (GetParam().rate == 0) {
        reader.join();
        EXPECT_EQ(sink->errors(),
                  std::vector<std::string>{"Failed to open serial port: " + device.device_path()});
        EXPECT_NE(out.text().find("not a baud rate"), std::string::npos) << out.text();
        EXPECT_EQ(ser->get(), nullptr);
        return;
    }
    EXPECT_TRUE(eventually([&] { return ser->get() != nullptr; }));
    EXPECT_EQ(line.speed(), GetParam().rate);
    run->clear();
    reader.join();
    EXPECT_TRUE(sink->errors().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TypedRates,
    ::testing::Values(TypedRate{"zero", "0", 0}, TypedRate{"negative", "-1", 0},
                      TypedRate{"letters", "abc", 0}, TypedRate{"exponent", "1e6", 0},
                      TypedRate{"empty", "", 0}, TypedRate{"fraction", "9600.5", 0},
                      TypedRate{"beyond_int", "99999999999", 0},
                      TypedRate{"above_highest", "10000001", 0},
                      TypedRate{"trailing_space", "115200 ", 115200},
                      TypedRate{"listed", "9600", 9600}, TypedRate{"b_constant", "57600", 57600},
                      TypedRate{"no_b_constant", "250000", 250000}, TypedRate{"lowest", "1", 1},
                      TypedRate{"highest", "10000000", 10000000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SerialPort, RateWithoutBConstantIsSetThroughTermios2) {
    PseudoTerminal device;
    const OwnDescriptor line(device.device_path());
    SerialPort port(device.device_path(), 250000);
    EXPECT_EQ(line.speed(), 250000);
}

// Held by the first, the port is refused to a second (TIOCEXCL, or the lock where the test runs
// as root), and opens again once the first has let it go.
TEST(SerialPort, SecondOpenIsRefusedAsBusyUntilTheFirstCloses) {
    PseudoTerminal device;
    SerialPort first(device.device_path(), 9600);
    try {
        SerialPort second(device.device_path(), 9600);
        FAIL() << "a second port opened a held device";
    } catch (const SerialError& error) {
        EXPECT_TRUE(error.error_code() == EBUSY || error.error_code() == EWOULDBLOCK)
            << error.what();
    }
    first.close();
    EXPECT_NO_THROW(SerialPort(device.device_path(), 9600));
}

TEST(SerialPort, LockHoldsWhereExclusiveUseDoesNot) {
    PseudoTerminal device;
    SerialPort first(device.device_path(), 9600);
    // What root gets past TIOCEXCL with: a descriptor of its own; the lock still refuses it.
    const int fd = ::open(device.device_path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) GTEST_SKIP() << "exclusive use keeps this process out: not root";
    EXPECT_NE(::flock(fd, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(errno, EWOULDBLOCK);
    ::close(fd);
}

TEST(SerialReader, PortHeldByAnotherTakesTheOpenFailurePath) {
    PseudoTerminal device;
    SerialPort other(device.device_path(), 9600);
    auto sink = std::make_shared<RecordingSink>();
    testing::CaptureStdout out;
    start_serial({device.device_path(), "9600", std::make_shared<RunFlag>(),
                  std::make_shared<Latest<std::shared_ptr<SerialPort>>>(),
                  std::make_shared<Latest<SharedRecord>>(), sink, nullptr});
    EXPECT_EQ(sink->errors(),
              std::vector<std::string>{"Failed to open serial port: " + device.device_path()});
    EXPECT_NE(out.text().find("Another program has the port open"), std::string::npos)
        << out.text();
}

TEST(SerialPort, WritesAllBytesWhileAnotherThreadReads) {
    PseudoTerminal device;
    SerialPort port(device.device_path(), 9600);
    std::atomic<bool> done{false};
    std::thread reader([&] {
        while (!done) {
            if (port.wait_readable(10ms)) port.read(port.bytes_waiting());
        }
    });
    const std::string text(20000, 'z');
    std::thread drain([&] { EXPECT_EQ(device.read(text.size(), 5s), text); });
    port.write(text);
    drain.join();
    done = true;
    reader.join();
}

TEST(SerialPort, WriteAfterHangUpFails) {
    PseudoTerminal device;
    SerialPort port(device.device_path(), 9600);
    device.hang_up();
    EXPECT_THROW(port.write("x"), SerialError);
    EXPECT_THROW(port.bytes_waiting(), SerialError);
}

// A board that no longer reads: the write gives up instead of holding the window for ever, and
// the port works again once the device takes what waits.
TEST(SerialPort, WriteToADeviceThatTakesNothingGivesUp) {
    PseudoTerminal device;
    SerialPort port(device.device_path(), 9600);
    try {
        port.write(std::string(1 << 20, 'z'));
        FAIL() << "the write returned although the device took nothing";
    } catch (const SerialError& error) {
        EXPECT_EQ(error.error_code(), ETIMEDOUT);
    }
    EXPECT_NE(device.read_available(), "");
    port.write("ok");
    EXPECT_EQ(device.read(2, 5s), "ok");
}

// A device that takes bytes only now and then, with pauses shorter than the time the write
// waits for a stuck one, gets the whole text.
TEST(SerialPort, WriteWaitsThroughAPausingDevice) {
    PseudoTerminal device;
    SerialPort port(device.device_path(), 9600);
    const std::string text(1 << 20, 'z');
    std::thread drain([&] {
        std::string got;
        for (int pause = 0; pause < 2; ++pause) {
            std::this_thread::sleep_for(1500ms);  // the device's pause: a fixed time on purpose
            got += device.read_available(0ms);
        }
        got += device.read(text.size() - got.size(), 10s);
        EXPECT_EQ(got, text);
    });
    EXPECT_NO_THROW(port.write(text));
    drain.join();
}

}  // namespace
}  // namespace vantrel
