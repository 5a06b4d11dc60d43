#include <gtest/gtest.h>
#include <unistd.h>

#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "pseudo_terminal/pseudo_terminal.h"
#include "reporting_sink.h"
#include "serial/serial_reader.h"
#include "support/capture_stdout.h"
#include "support/eventually.h"

namespace vantrel {
namespace {

using namespace std::chrono_literals;
using testing::eventually;
using State = std::pair<DeviceState, std::string>;

// One run of the reader on a device that goes away, and perhaps comes back.
class DeviceGone : public ::testing::Test {
  protected:
    // Starts the reader on `path` and waits until it has thrown away what waited before the run
    // (a word left on `device`'s line beforehand is gone from it).
    void start_on(PseudoTerminal& device, const std::string& path) {
        const std::string left_before = "left before the run";
        device.write(left_before);
        ASSERT_TRUE(eventually([&] { return device.unread() == left_before.size(); }));
        reader_ = std::thread(
            start_serial,
            ReaderContext{path, "115200", run_, ser_, messagebuffer_, sink_, nullptr, options_});
        ASSERT_TRUE(eventually([&] { return device.unread() == 0; }));
    }
    void TearDown() override {
        run_->clear();
        if (reader_.joinable()) reader_.join();
        ::unlink(link_.c_str());
    }

    const std::string link_ = ::testing::TempDir() + "vantrel-device-" + std::to_string(::getpid());
    std::shared_ptr<DeviceOptions> options_ = std::make_shared<DeviceOptions>();
    std::shared_ptr<RunFlag> run_ = std::make_shared<RunFlag>();
    std::shared_ptr<Latest<std::shared_ptr<SerialPort>>> ser_ =
        std::make_shared<Latest<std::shared_ptr<SerialPort>>>();
    std::shared_ptr<Latest<SharedRecord>> messagebuffer_ = std::make_shared<Latest<SharedRecord>>();
    std::shared_ptr<testing::ReportingSink> sink_ = std::make_shared<testing::ReportingSink>();
    std::thread reader_;
};

// A device that is unplugged and plugged in again under the same link (as a by-id link comes
// back) is read on in the same run: what its last life left unfinished is dropped, and what it
// sends as it comes back is kept.
TEST_F(DeviceGone, WithReconnectTheRunReadsOnOnceTheDeviceIsBack) {
    options_->reconnect = true;
    testing::CaptureStdout err(std::cerr);
    auto first = std::make_unique<PseudoTerminal>();
    first->link(link_);
    ASSERT_NO_FATAL_FAILURE(start_on(*first, link_));
    first->write("a: 1\npart");
    ASSERT_TRUE(sink_->wait_for_records(1));
    ASSERT_TRUE(eventually([&] { return first->unread() == 0; }));  // "part" is pending
    first.reset();  // unplugged: the link goes with it
    ASSERT_TRUE(sink_->wait_for_states(2));
    EXPECT_EQ(sink_->states(),
              (std::vector<State>{{DeviceState::gone, link_}, {DeviceState::waiting, link_}}));
    EXPECT_FALSE(ser_->get()->is_open());
    EXPECT_NE(err.text().find("bytes waiting"), std::string::npos) << err.text();

    PseudoTerminal second;
    second.link(link_);
    second.write("b: 2\n");  // a board's first words after its reset
    ASSERT_TRUE(sink_->wait_for_records(2));
    EXPECT_EQ(sink_->records(), (std::vector<std::string>{"a: 1", "b: 2"}));
    EXPECT_EQ(*messagebuffer_->get(), "b: 2");
    ASSERT_TRUE(sink_->wait_for_states(3));
    EXPECT_EQ(sink_->states().back(), (State{DeviceState::back, link_}));
    EXPECT_TRUE(ser_->get()->is_open());
    second.write("c: 3\n");
    ASSERT_TRUE(sink_->wait_for_records(3));
    EXPECT_EQ(sink_->records().back(), "c: 3");
}

// A pseudo-terminal closed and opened again under its old name (the kernel gives the lowest
// free number): the run goes on, with the terminator it had (a tab once one has come).
TEST_F(DeviceGone, WithReconnectAPseudoTerminalOpenedAgainIsReadOn) {
    options_->reconnect = true;
    testing::CaptureStdout err(std::cerr);
    auto first = std::make_unique<PseudoTerminal>();
    const std::string path = first->device_path();
    ASSERT_NO_FATAL_FAILURE(start_on(*first, path));
    first->write("x: 1\n\t");
    ASSERT_TRUE(sink_->wait_for_records(1));
    first.reset();
    ASSERT_TRUE(sink_->wait_for_states(2));  // gone, and waited for: the reader let go of it

    // Another program may take the number meanwhile, and give it back.
    std::optional<PseudoTerminal> again;
    const bool reopened = eventually([&] {
        again.emplace();
        if (again->device_path() == path) return true;
        again.reset();
        return false;
    });
    if (!reopened) GTEST_SKIP() << "another program holds " << path;
    again->write("y: 2\n\t");
    ASSERT_TRUE(sink_->wait_for_records(2));
    EXPECT_EQ(sink_->records(), (std::vector<std::string>{"x: 1\n", "y: 2\n"}));
    ASSERT_TRUE(sink_->wait_for_states(3));
    EXPECT_EQ(sink_->states().back(), (State{DeviceState::back, path}));
}

// Pause ends the wait for the device, and nothing is opened after it.
TEST_F(DeviceGone, PauseEndsTheWait) {
    options_->reconnect = true;
    testing::CaptureStdout err(std::cerr);
    auto first = std::make_unique<PseudoTerminal>();
    first->link(link_);
    ASSERT_NO_FATAL_FAILURE(start_on(*first, link_));
    first.reset();
    ASSERT_TRUE(sink_->wait_for_states(2));
    run_->clear();
    auto ended = std::async(std::launch::async, [this] { reader_.join(); });
    ASSERT_EQ(ended.wait_for(10s), std::future_status::ready) << "the reader waited on";
    PseudoTerminal second;
    second.link(link_);
    EXPECT_FALSE(ser_->get()->is_open());
    EXPECT_EQ(sink_->states().size(), 2u);
}

// Reconnect unticked while the device is awaited: the wait ends, and the device is gone.
TEST_F(DeviceGone, UntickingReconnectEndsTheWait) {
    options_->reconnect = true;
    testing::CaptureStdout err(std::cerr);
    PseudoTerminal device;
    ASSERT_NO_FATAL_FAILURE(start_on(device, device.device_path()));
    device.hang_up();
    ASSERT_TRUE(sink_->wait_for_states(2));
    options_->reconnect = false;
    auto ended = std::async(std::launch::async, [this] { reader_.join(); });
    ASSERT_EQ(ended.wait_for(10s), std::future_status::ready) << "the reader waited on";
    EXPECT_TRUE(run_->is_set());
    const std::string path = device.device_path();
    EXPECT_EQ(sink_->states(), (std::vector<State>{{DeviceState::gone, path},
                                                   {DeviceState::waiting, path},
                                                   {DeviceState::gone, path}}));
}

struct WithoutReconnect {
    const char* name;
    bool options_given;
};

class DeviceGoneWithoutReconnect : public DeviceGone,
                                   public ::testing::WithParamInterface<WithoutReconnect> {};

// Reconnect off, or no choices given at all: the reader says the device is gone and ends, with
// the run's flag still set.
TEST_P(DeviceGoneWithoutReconnect, TheReaderSaysSoAndEnds) {
    if (!GetParam().options_given) options_ = nullptr;
    testing::CaptureStdout err(std::cerr);
    PseudoTerminal device;
    ASSERT_NO_FATAL_FAILURE(start_on(device, device.device_path()));
    device.write("a: 1\n");
    ASSERT_TRUE(sink_->wait_for_records(1));
    device.hang_up();
    reader_.join();
    EXPECT_TRUE(run_->is_set());
    EXPECT_EQ(sink_->states(), (std::vector<State>{{DeviceState::gone, device.device_path()}}));
    EXPECT_FALSE(ser_->get()->is_open());
    EXPECT_NE(err.text().find("bytes waiting"), std::string::npos) << err.text();
}

INSTANTIATE_TEST_SUITE_P(Cases, DeviceGoneWithoutReconnect,
                         ::testing::Values(WithoutReconnect{"reconnect_off", true},
                                           WithoutReconnect{"no_options", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantrel
