/*
 * Exercises an HTTP client whose results become visible only when the world steps. A test starts
 * requests, calls frame() to advance the world by 1/60 s, then reads the request handles, the
 * pending count and the trace. Answers come from loopback servers, from an in-process table, or
 * from the offline switch. Client, network, trace and world are global, so the exact trace lines
 * expected here need a clock at zero and an empty trace at the start of a test.
 */
#include "engine/device/HttpClient.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/device/Network.h"
#include "tests/support/LoopbackServer.h"

#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace engine {
namespace {

using testing_support::LoopbackServer;

std::string answer(const std::string& status, const std::string& body) {
    return LoopbackServer::answer(status, body);
}

int refusedPort() {
    return LoopbackServer::refusedPort();
}

class Http : public testing::Test {
protected:
    // With waiting on, a step blocks until outstanding network requests have finished, so one
    // frame() is enough whatever the real network timing. Table answers still wait for their delay
    // in world time.
    Http() { HttpClient::setWaitForResults(true); }
    static void frame() { World::get().step(1.0f / 60.0f); }
};

TEST_F(Http, GetDeliversTheBodyOnTheMainThreadAtTheNextFrame) {
    LoopbackServer server(answer("200 OK", "cross promotion text"));
    const auto mainThread = std::this_thread::get_id();
    int calls = 0;
    // The lambda captures locals by reference, so the frame that delivers the result must run
    // before they go out of scope.
    auto request = HttpClient::get(server.url("/promo.txt"), [&](const HttpRequest& r) {
        ++calls;
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        EXPECT_EQ(r.body(), "cross promotion text");
    });
    // This is no race, even if the server has already replied: completion is published only by a
    // world step.
    EXPECT_FALSE(request->done());
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(HttpClient::pending(), 1u);
    frame();
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(request->succeeded()) << request->error();
    EXPECT_EQ(request->status(), 200);
    EXPECT_EQ(HttpClient::pending(), 0u);
    // rfind with start position 0 can match only at index 0, which makes this a "starts with" test
    // on the raw request.
    EXPECT_EQ(server.request().rfind("GET /promo.txt HTTP/1.1\r\n", 0), 0u);
    // The request is stamped before the first step, at 0.000. Its result is stamped after one step
    // of 1/60 s, 0.0167 rounded to 0.017.
    EXPECT_EQ(Trace::find("http"),
              (std::vector<std::string>{"0.000 http get " + server.url("/promo.txt"),
                                        "0.017 http done " + server.url("/promo.txt") + " 200"}));
    EXPECT_EQ(Log::errorCount(), 0u);
}

TEST_F(Http, FailuresAreDeliveredWithTheirReasonAndNeverThrow) {
    LoopbackServer missing(answer("404 Not Found", "nothing here"));
    LoopbackServer big(answer("200 OK", std::string(64, 'x')));
    // The limit is in place before the requests start. The 64-byte body breaks it, while the 12
    // bytes sent with the 404 fit, so that request fails by its status alone.
    HttpClient::setMaxBodySize(16);
    auto notFound = HttpClient::get(missing.url("/gone"));
    auto tooBig = HttpClient::get(big.url("/big"));
    auto refused = HttpClient::get("http://127.0.0.1:" + std::to_string(refusedPort()) + "/");
    auto ftp = HttpClient::get("ftp://127.0.0.1/file");
    frame();
    // Four different causes (status, size, connection, scheme) must look the same to a caller:
    // done, not succeeded, and no body, even where the server did send one.
    for (const auto* r : {notFound.get(), tooBig.get(), refused.get(), ftp.get()}) {
        EXPECT_TRUE(r->done()) << r->url();
        EXPECT_FALSE(r->succeeded()) << r->url();
        EXPECT_TRUE(r->body().empty()) << r->url();
    }
    EXPECT_EQ(notFound->error(), "HTTP 404");
    EXPECT_EQ(notFound->status(), 404);
    EXPECT_EQ(tooBig->error(), "the response is larger than 16 bytes");
    // Status stays 0 when no HTTP response was received. The error text is only required to exist.
    EXPECT_EQ(refused->status(), 0);
    EXPECT_FALSE(refused->error().empty());
    EXPECT_EQ(ftp->error(), "only http and https addresses are fetched");
    // Every one of the four failures is traced, including the one that has no get line.
    EXPECT_EQ(Trace::find("http", "failed").size(), 4u);
    EXPECT_EQ(Trace::find("http", "get").size(), 3u); // the ftp address was never sent
}

TEST_F(Http, ATimeoutEndsTheRequest) {
    LoopbackServer silent("");
    // The limit runs in real time: the single frame below moves the world by only 0.017 s, yet has
    // to sit out the 0.2 s.
    HttpClient::setTimeout(0.2);
    auto request = HttpClient::get(silent.url("/slow"));
    frame();
    ASSERT_TRUE(request->done());
    EXPECT_NE(request->error().find("timed out"), std::string::npos) << request->error();
}

TEST_F(Http, OfflineSendsNothingAndAGoneOwnerGetsNoCallback) {
    Network::setOffline(true);
    // The entity passed as the third argument of get() owns the callback. Once it is destroyed the
    // callback is dropped, but the request still finishes for whoever holds its handle.
    Entity& owner = World::get().createEntity("CrossPromotion");
    int calls = 0;
    auto request = HttpClient::get(
        "https://example.com/promo.txt", [&](const HttpRequest&) { ++calls; }, &owner);
    // The owner must go before the frame, because that is when the callback would run. The
    // reference dangles from here on and is not used again.
    World::get().destroyImmediate(owner);
    frame();
    EXPECT_TRUE(request->done());
    EXPECT_EQ(request->error(), "offline");
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Trace::find("http").back(), "0.017 http failed https://example.com/promo.txt offline");
}

TEST_F(Http, ARequestMadeFromACallbackIsDeliveredAtALaterFrame) {
    Network::setOffline(true);
    std::shared_ptr<const HttpRequest> second;
    // The returned handle is discarded, and the request is still delivered. Its callback fills
    // `second` during the first frame.
    HttpClient::get("https://example.com/a",
                    [&](const HttpRequest&) { second = HttpClient::get("https://example.com/b"); });
    frame();
    ASSERT_TRUE(second);
    // Being offline, the second request needs no network time, so only the delivery rule holds it
    // back. A callback that starts a new request therefore can't loop within one step.
    EXPECT_FALSE(second->done());
    frame();
    EXPECT_TRUE(second->done());
}

TEST_F(Http, PerRequestLimitsStandBesideTheDefaults) {
    LoopbackServer silent("");
    LoopbackServer big(answer("200 OK", std::string(100, 'x')));
    // The default is far longer than the 0.2 s given to the stalled request, so a quick timeout
    // can only come from the request's own limit. A member left as {} keeps the default.
    HttpClient::setTimeout(30);
    auto stalled = HttpClient::get(silent.url("/stalled"), {}, nullptr, {.timeout = 0.2, .maxBody = {}});
    // The same 100-byte body is refused at a limit of 64 and accepted at exactly 100, so the limit
    // is inclusive.
    auto small = HttpClient::get(big.url("/big"), {}, nullptr, {.timeout = {}, .maxBody = 64});
    auto enough = HttpClient::get(big.url("/big"), {}, nullptr, {.timeout = {}, .maxBody = 100});
    frame();
    ASSERT_TRUE(stalled->done());
    EXPECT_NE(stalled->error().find("timed out"), std::string::npos) << stalled->error();
    EXPECT_EQ(small->error(), "the response is larger than 64 bytes");
    ASSERT_TRUE(enough->succeeded()) << enough->error();
    EXPECT_EQ(enough->body().size(), 100u);
}

TEST_F(Http, AStalledRequestHoldsUpNoOther) {
    LoopbackServer silent("");
    LoopbackServer quick(answer("200 OK", "promo"));
    // Overrides the fixture's setting. A waiting frame would sit out the stalled request as well,
    // and the test could not see the quick one arrive first.
    HttpClient::setWaitForResults(false);
    auto stalled = HttpClient::get(silent.url("/stalled"), {}, nullptr, {.timeout = 1.0, .maxBody = {}});
    auto prompt = HttpClient::get(quick.url("/promo.txt"));
    // Frames run without waiting until the prompt answer is in, well within the stalled one's limit.
    for (int i = 0; i < 400 && !prompt->done(); ++i) {
        // Frames no longer wait, so the sleep gives the transfer real time to progress. The cap of
        // 400 turns makes a lost answer fail the assertion below instead of hanging the test.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        frame();
    }
    ASSERT_TRUE(prompt->succeeded()) << prompt->error();
    EXPECT_EQ(prompt->body(), "promo");
    EXPECT_FALSE(stalled->done());
    EXPECT_EQ(HttpClient::pending(), 1u);
    // Waiting again lets a single frame last until the stalled request reaches its limit.
    HttpClient::setWaitForResults(true);
    frame();
    ASSERT_TRUE(stalled->done());
    EXPECT_NE(stalled->error().find("timed out"), std::string::npos) << stalled->error();
    EXPECT_EQ(HttpClient::pending(), 0u);
}

TEST_F(Http, RawBytesArriveWholeAndARedirectToAnotherSchemeIsRefused) {
    // The explicit length of 20 is needed because the text holds a zero byte, where construction
    // from a plain C string would stop. The space after \xfe also ends that escape, since a
    // following "e" would be read as another hex digit.
    const std::string raw("line\nforged\r\x00\x01\xff\xfe end", 20);
    LoopbackServer bytes(answer("200 OK", raw));
    LoopbackServer ftp(LoopbackServer::redirect("ftp://127.0.0.1/secret"));
    auto binary = HttpClient::get(bytes.url("/raw"));
    auto moved = HttpClient::get(ftp.url("/moved"));
    frame();
    ASSERT_TRUE(binary->succeeded()) << binary->error();
    EXPECT_EQ(binary->body(), raw);
    ASSERT_TRUE(moved->done());
    EXPECT_FALSE(moved->succeeded());
    EXPECT_TRUE(moved->body().empty());
    // One connection shows that the request reached the server, so the failure comes from the
    // redirect and not from connecting.
    EXPECT_EQ(ftp.connections(), 1u);
}

TEST_F(Http, ATableAnswersInProcessAfterItsDelayAndSendsNothing) {
    // An entry holds the status, the body and a delay in seconds of world time. A delay of 0 is
    // delivered at the next frame.
    HttpClient::setAnswers(std::map<std::string, HttpClient::Answer>{
        {"https://files.example/promo.txt", {200, "hello", 0.05}},
        {"https://files.example/gone", {404, "", 0}},
        {"https://files.example/slow", {200, "late", 20}},
        {"https://files.example/big", {200, std::string(10, 'x'), 0}},
    });
    auto promo = HttpClient::get("https://files.example/promo.txt");
    auto gone = HttpClient::get("https://files.example/gone");
    // The answer would take 20 s, so this request's own limit of 0.1 s must end it first.
    auto slow = HttpClient::get("https://files.example/slow", {}, nullptr, {.timeout = 0.1, .maxBody = {}});
    auto big = HttpClient::get("https://files.example/big", {}, nullptr, {.timeout = {}, .maxBody = 4});
    // An address missing from the table fails and does not fall through to the network.
    auto other = HttpClient::get("https://elsewhere.example/");
    frame(); // 0.017 s
    EXPECT_FALSE(promo->done());
    EXPECT_EQ(gone->error(), "HTTP 404");
    EXPECT_EQ(gone->status(), 404);
    EXPECT_EQ(big->error(), "the response is larger than 4 bytes");
    EXPECT_EQ(other->error(), "no answer in the table");
    EXPECT_FALSE(slow->done());
    // With the frame above this makes 4 frames, 4/60 = 0.067 s, past the promo delay of 0.05 s.
    // Three more make 7/60 = 0.117 s, past the 0.1 s limit.
    for (int i = 0; i < 3; ++i)
        frame(); // 0.067 s
    ASSERT_TRUE(promo->succeeded());
    EXPECT_EQ(promo->body(), "hello");
    EXPECT_FALSE(slow->done());
    for (int i = 0; i < 3; ++i)
        frame(); // 0.117 s: past the slow request's own limit
    ASSERT_TRUE(slow->done());
    EXPECT_EQ(slow->error(), "Operation timed out after 100 milliseconds");
    EXPECT_EQ(HttpClient::pending(), 0u);
    // Table requests are traced as gets like others, even the one without an entry.
    EXPECT_EQ(Trace::find("http", "get").size(), 5u);
    // 0.050 is both the requested delay and the clock after three frames, 3/60 s.
    EXPECT_EQ(Trace::find("http", "done"),
              (std::vector<std::string>{"0.050 http done https://files.example/promo.txt 200"}));
}

TEST_F(Http, OfflineWinsOverTheTable) {
    // The entry would succeed at the next frame, so the "offline" error can only mean that the
    // switch is looked at before the table.
    HttpClient::setAnswers(
        std::map<std::string, HttpClient::Answer>{{"https://files.example/a", {200, "a", 0}}});
    Network::setOffline(true);
    auto request = HttpClient::get("https://files.example/a");
    frame();
    EXPECT_EQ(request->error(), "offline");
}

} // namespace
} // namespace engine
