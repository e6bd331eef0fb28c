#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/device/AddressOpener.h"
#include "engine/device/Application.h"
#include "engine/device/Network.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace engine {
namespace {

// The test's name and the process id keep parallel runs apart. Anything left under that name is
// removed first, so the folder starts empty; the caller removes it at the end.
std::filesystem::path testFolder() {
    auto path =
        std::filesystem::temp_directory_path() /
        ("stealth-device-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) +
         "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    return path;
}

TEST(AddressOpener, OnlyHttpAndHttpsAddressesReachTheLauncherAsOneArgument) {
    std::vector<std::string> launched;
    AddressOpener::setLauncher([&](const std::string& address, std::string&) {
        launched.push_back(address);
        return true;
    });
    struct Case {
        std::string address;
        bool opens;
    };
    // The scheme is matched without regard to case, and shell characters are allowed because the
    // address must arrive unchanged. A missing host, a leading space or a line break is refused,
    // even when the scheme is right.
    const Case cases[] = {
        {"https://example.com/privacy", true},
        {"HTTP://example.com", true},
        {"https://example.com/a b;rm -rf ~&&echo $(id)|`id`'\"", true},
        {"ftp://example.com", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"", false},
        {"example.com", false},
        {" https://example.com", false},
        {"https://example.com\nhttps://evil", false},
    };
    std::size_t errors = 0, opened = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(AddressOpener::open(c.address), c.opens) << c.address;
        // A refusal adds exactly one error and an accepted address none, so both running totals
        // are compared after every case.
        errors += c.opens ? 0 : 1;
        opened += c.opens ? 1 : 0;
        EXPECT_EQ(Log::errorCount(), errors) << c.address;
        // Stops the test on a mismatch, because back() below needs a non-empty vector.
        ASSERT_EQ(launched.size(), opened);
        if (c.opens) {
            EXPECT_EQ(launched.back(), c.address);
            EXPECT_EQ(Trace::find("device").back(), "0.000 device open " + c.address);
        }
    }
    EXPECT_TRUE(
        Log::contains("Can't open address \"ftp://example.com\": only http and https addresses are opened"));
    // The line break is logged as \x0a, so a refused address can't split the message over two
    // lines.
    EXPECT_TRUE(
        Log::contains("Can't open address \"https://example.com\\x0ahttps://evil\": only http and https "
                      "addresses are opened"));
}

TEST(AddressOpener, HeadlessRecordsAndAFailingLauncherIsAnError) {
    // No launcher is set in this test, and the call still succeeds and leaves a row.
    EXPECT_TRUE(AddressOpener::open("https://example.com/more"));
    EXPECT_EQ(Trace::find("device", "open").size(), 1u);
    AddressOpener::setLauncher([](const std::string&, std::string& error) {
        error = "no browser";
        return false;
    });
    EXPECT_FALSE(AddressOpener::open("https://example.com/more"));
    EXPECT_TRUE(Log::contains("Can't open address \"https://example.com/more\": no browser"));
    // Still the one row from the first call: a failed launch is logged as an error but not
    // recorded as opened.
    EXPECT_EQ(Trace::find("device", "open").size(), 1u);
}

// The system browser path, with a stand-in xdg-open first on PATH that writes down what it was given.
TEST(AddressOpener, TheSystemBrowserGetsTheAddressUninterpreted) {
    const auto folder = testFolder();
    const auto out = folder / "args.txt";
    const auto marker = folder / "pwned";
    {
        std::ofstream script(folder / "xdg-open");
        // Writes the argument count and the first argument to a temporary name, then renames it.
        // The loop below waits for the final name, so it can't read a half-written file.
        script << "#!/bin/sh\nprintf '%s\\n%s\\n' \"$#\" \"$1\" > '" << out.string() << ".tmp'\nmv '"
               << out.string() << ".tmp' '" << out.string() << "'\n";
    }
    std::filesystem::permissions(folder / "xdg-open", std::filesystem::perms::owner_all);
    // Copied into a string at once, as the pointer from getenv may not survive the setenv that
    // follows.
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (folder.string() + ":" + oldPath).c_str(), 1);
    // If a shell read this address, the semicolon, $( ) or backticks would run touch and create
    // the marker file.
    const std::string address = "https://example.com/?q=1;touch " + marker.string() + "&x=$(touch " +
                                marker.string() + ")|`touch " + marker.string() + "`";
    AddressOpener::useSystemBrowser();
    // The result is kept and asserted only after PATH is restored, so a failure can't leave the
    // changed PATH to later tests.
    const bool opened = AddressOpener::open(address);
    ::setenv("PATH", oldPath.c_str(), 1);
    ASSERT_TRUE(opened);
    // The stand-in runs as its own process; give it a few seconds at most.
    for (int i = 0; i < 500 && !std::filesystem::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    std::string count, argument;
    std::getline(in, count);
    std::getline(in, argument);
    // One argument equal to the whole address shows it was neither split nor rewritten, and the
    // absent marker shows nothing in it was run.
    EXPECT_EQ(count, "1");
    EXPECT_EQ(argument, address);
    EXPECT_FALSE(std::filesystem::exists(marker));
    std::filesystem::remove_all(folder);
}

TEST(Network, ReachabilityComesFromTheDefaultRouteUnlessOffline) {
    const auto folder = testFolder();
    const std::string header =
        "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
    struct Case {
        const char* what;
        std::string rows;
        Network::Reachability expected;
    };
    // A row counts as a default route when its destination is all zeros and its flags have the
    // lowest bit set, which means up: 0003 has it, 0002 doesn't. The interface name then tells
    // modem from local network, and a local network wins when both are there, whatever the row
    // order or metric.
    const Case cases[] = {
        {"wired default route", "eth0\t00000000\t0100A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n",
         Network::Reachability::ViaLocalNetwork},
        {"modem only", "wwan0\t00000000\t01000A0A\t0003\t0\t0\t0\t00000000\t0\t0\t0\n",
         Network::Reachability::ViaCarrierData},
        {"modem and wifi",
         "rmnet0\t00000000\t01000A0A\t0003\t0\t0\t0\t00000000\t0\t0\t0\n"
         "wlan0\t00000000\t0100A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n",
         Network::Reachability::ViaLocalNetwork},
        {"default route down", "eth0\t00000000\t0100A8C0\t0002\t0\t0\t100\t00000000\t0\t0\t0\n",
         Network::Reachability::NotReachable},
        {"local subnet only", "eth0\t0000A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n",
         Network::Reachability::NotReachable},
        {"garbage", "this is not a route\n", Network::Reachability::NotReachable},
    };
    for (const Case& c : cases) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the route table is read.
        std::ofstream(folder / "route") << header << c.rows;
        Network::setRouteTable(folder / "route");
        EXPECT_EQ(Network::reachability(), c.expected) << c.what;
    }
    Network::setOffline(true);
    EXPECT_EQ(Network::reachability(), Network::Reachability::NotReachable);
    EXPECT_TRUE(Network::offline());
    Network::setOffline(false);
    // A table that can't be read counts as no connection, the same as one without a default route.
    Network::setRouteTable(folder / "missing");
    EXPECT_EQ(Network::reachability(), Network::Reachability::NotReachable);
    // One row at the first check, then one per change of state, never one per check.
    EXPECT_EQ(Trace::find("net"),
              (std::vector<std::string>{"0.000 net ViaLocalNetwork", "0.000 net ViaCarrierData",
                                        "0.000 net ViaLocalNetwork", "0.000 net NotReachable"}));
    std::filesystem::remove_all(folder);
}

TEST(Application, QuitQualitySleepAndCursorSwitches) {
    EXPECT_FALSE(Application::quitRequested());
    Application::quit();
    // A second request changes nothing, so the trace holds a single quit row.
    Application::quit();
    EXPECT_TRUE(Application::quitRequested());
    EXPECT_EQ(Trace::find("device", "quit").size(), 1u);

    EXPECT_EQ(Application::qualityLevel(), 0);
    Application::setQualityLevel(2);
    Application::setQualityLevel(2);
    // Too high a level leaves 2 in place and adds no row, and -3 ends at 0. Five requests would
    // give five rows if each were recorded; only the two real changes are.
    Application::setQualityLevel(7);
    EXPECT_EQ(Application::qualityLevel(), 2);
    Application::setQualityLevel(-3);
    EXPECT_EQ(Application::qualityLevel(), 0);
    EXPECT_EQ(Trace::find("device", "quality"),
              (std::vector<std::string>{"0.000 device quality 2", "0.000 device quality 0"}));

    Application::setScreenNeverSleep(true);
    EXPECT_TRUE(Application::screenNeverSleep());
    Application::setCursorLock(Application::CursorLock::Locked);
    EXPECT_EQ(Application::cursorLock(), Application::CursorLock::Locked);
}

} // namespace
} // namespace engine
