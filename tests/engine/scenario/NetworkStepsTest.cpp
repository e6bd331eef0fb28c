/*
 * Runs scenarios whose "http" table stands in for a server, and checks the answers, their timing,
 * the offline switch and the faults for bad tables. A small component offers its methods as
 * operations that steps call by name, and gathers what comes back. Scenario text is written to a
 * file, read into settings and then run; reading reports faults in the tables, while a wrong step
 * value is found only in the run. Results are judged by the component's list, the stored
 * preferences and the trace.
 */
#include "engine/scenario/NetworkSteps.h"

#include "engine/content/Content.h"
#include "engine/core/Registry.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/device/HttpClient.h"
#include "engine/device/Network.h"
#include "engine/prefs/Prefs.h"
#include "engine/scenario/Scenario.h"
#include "tests/support/TempContent.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Gives the steps something to call: one operation sends a request, the other asks for the network
// state.
class Fetcher : public Component {
public:
    std::vector<std::string> results;
    // Results are stored in the order in which answers arrive, which need not be the order of the
    // requests. The callback holds a bare this, so the component has to outlive its requests.
    void Fetch(std::string url) {
        HttpClient::get(std::move(url), [this](const HttpRequest& r) {
            results.push_back(r.succeeded() ? r.body() : "error: " + r.error());
        });
    }
    // The answer is dropped on purpose of the test's design: what counts is the "net" row in the
    // trace.
    void Check() { Network::reachability(); }
};

class NetworkSteps : public testing::Test {
protected:
    void SetUp() override {
        // SetUp runs before each test, but the registry should get the type once per process. A
        // static initialiser does that, and the comma expression turns the chained calls into a
        // bool.
        static const bool registered = (Registry::add<Fetcher>("Fetcher")
                                            .operation("Fetch", &Fetcher::Fetch)
                                            .operation("Check", &Fetcher::Check),
                                        true);
        (void)registered;
        HttpClient::setWaitForResults(true);
        content.write("scene.json", R"({"objects": [{"name": "F", "components": [{"type": "Fetcher"}]}]})");
        // No default route: a run with an http table reads its own network, reachable, all the same.
        content.write("route", "Iface\tDestination\tGateway\tFlags\tRefCnt\tUse\tMetric\tMask\n");
        Network::setRouteTable(content.dir() / "route");
    }
    // Returns nothing if the file has faults, which are added to the caller's list. Each call
    // overwrites s.json.
    std::optional<Scenario::Settings> read(const std::string& text, ContentFaults& faults) {
        content.write("s.json", text);
        return Scenario::read(content.dir() / "s.json", faults);
    }
    TempContent content;
};

// Two requests start at 0: the promo answers after 0.5 seconds, the other has no delay and comes
// first with its 404. From 1.0 the run is offline, so the third request fails although its address
// is in the table. At 1.2 the network is back.
TEST_F(NetworkSteps, TheTableAnswersAfterItsDelayAndOfflineSwitchesMidRun) {
    ContentFaults faults;
    auto s = read(R"({"scene": "scene.json", "frameTime": 0.1,
        "prefs": {"UserAgreement": 1, "Volume": 0.5, "Name": "Ann"},
        "http": {"https://files.example/promo.txt": {"body": "promo", "delay": 0.5},
                 "https://files.example/gone": {"status": 404}},
        "steps": [
        {"call": "F", "component": "Fetcher", "operation": "Check"},
        {"call": "F", "component": "Fetcher", "operation": "Fetch", "argument": "https://files.example/promo.txt"},
        {"call": "F", "component": "Fetcher", "operation": "Fetch", "argument": "https://files.example/gone"},
        {"advance": 1.0},
        {"offline": true},
        {"call": "F", "component": "Fetcher", "operation": "Check"},
        {"call": "F", "component": "Fetcher", "operation": "Check"},
        {"call": "F", "component": "Fetcher", "operation": "Fetch", "argument": "https://files.example/promo.txt"},
        {"advance": 0.2},
        {"offline": false},
        {"call": "F", "component": "Fetcher", "operation": "Check"}
    ]})",
                  faults);
    ASSERT_TRUE(s) << faults[0].text();
    ASSERT_TRUE(Scenario::run(*s));
    Fetcher* f = World::get().findByPath("F")->getComponent<Fetcher>();
    EXPECT_EQ(f->results, (std::vector<std::string>{"error: HTTP 404", "promo", "error: offline"}));
    EXPECT_FALSE(Network::offline());
    // The JSON type decides the stored type: 1 is kept as an int, 0.5 as a float and "Ann" as a
    // string, and each is read through the matching getter.
    EXPECT_EQ(Prefs::getInt("UserAgreement"), 1);
    EXPECT_EQ(Prefs::getFloat("Volume"), 0.5f);
    EXPECT_EQ(Prefs::getString("Name"), "Ann");
    // Only the answer with status 200 leaves a "done" row. The 404 and the offline failure do not,
    // though both reached the component.
    EXPECT_EQ(Trace::find("http", "done"),
              (std::vector<std::string>{"0.500 http done https://files.example/promo.txt 200"}));
    // Four checks leave three rows, because the second check while offline finds the same state as
    // the first.
    EXPECT_EQ(Trace::find("net"),
              (std::vector<std::string>{"0.000 net ViaLocalNetwork", "1.000 net NotReachable",
                                        "1.200 net ViaLocalNetwork"}));
}

TEST_F(NetworkSteps, BadTablesAndStepsNameTheirPointer) {
    struct Case {
        const char* text;
        const char* pointer;
        const char* message;
    };
    // The pointer stops at the table as a whole, so the message has to name the entry. In the last
    // case 99999999999 is far above 2147483647, the largest 32-bit int, and is refused instead of
    // being cut down.
    const Case cases[] = {
        {R"({"scene": "scene.json", "http": [1]})", "/http", "\"http\" maps addresses to answers"},
        {R"({"scene": "scene.json", "http": {"https://a/": {"status": 999}}})", "/http",
         "\"https://a/\": \"status\" is an HTTP status, 100 to 599"},
        {R"({"scene": "scene.json", "http": {"https://a/": {"delay": -1}}})", "/http",
         "\"https://a/\": \"delay\" is seconds, 0 to 3600"},
        {R"({"scene": "scene.json", "http": {"https://a/": {"bdy": "x"}}})", "/http",
         "\"https://a/\": unknown key \"bdy\""},
        {R"({"scene": "scene.json", "prefs": {"A": true}})", "/prefs",
         "\"prefs\": \"A\" is an int, a float or a string"},
        {R"({"scene": "scene.json", "prefs": {"A": 99999999999}})", "/prefs",
         "\"prefs\": \"A\" does not fit an int"},
    };
    for (const Case& c : cases) {
        // A fresh list for each case, so that the count of one means this text alone.
        ContentFaults faults;
        EXPECT_FALSE(read(c.text, faults)) << c.text;
        ASSERT_EQ(faults.size(), 1u) << c.text;
        EXPECT_EQ(faults[0].pointer, c.pointer);
        EXPECT_EQ(faults[0].message, c.message);
    }
    ContentFaults faults;
    // Reading accepts the step, since its name is known; the value "yes" is refused when the step
    // runs, and the network stays online.
    auto s = read(R"({"scene": "scene.json", "steps": [{"offline": "yes"}]})", faults);
    ASSERT_TRUE(s);
    EXPECT_FALSE(Scenario::run(*s));
    EXPECT_FALSE(Network::offline());
}

} // namespace
} // namespace engine
