/*
 * Fetches a short promotion text over HTTP, from a loopback server or from prepared answers, and
 * checks that it reaches the log as one escaped line or that a failure leaves one error line.
 * load() builds a scene around the address it is given, and run() then steps the frames in which
 * the outcome is logged. Offline mode and prepared answers have to be set before load(), since the
 * fetch belongs to the loaded scene. The last tests cover the manager that shows the
 * cross-promotion ads and the helper that escapes and shortens text for the log.
 */
#include "game/services/CrossPromotion.h"

#include "AdsTestContent.h"
#include "engine/core/Log.h"
#include "engine/core/Reset.h"
#include "engine/device/HttpClient.h"
#include "engine/device/Network.h"
#include "game/services/CrossPromotionManager.h"
#include "game/services/LogText.h"
#include "tests/support/LoopbackServer.h"

namespace {

using testing_support::LoopbackServer;

class CrossPromotionTest : public AdsTestContent {
protected:
    // The ads scene with a CrossPromotion fetching `url` on the persistent ads object.
    void load(const std::string& url) {
        // Set before the scene loads so that the result is in the log after a single frame,
        // whatever the real time the loopback server takes.
        engine::HttpClient::setWaitForResults(true);
        write("Ads/AdsData.json", configText(R"({"cp-inter": {"loadLatency": 1}})"));
        // In this format string doubled braces stand for literal JSON braces; the one single pair,
        // in publicFileURL, is where `url` goes. New JSON added here needs its braces doubled too.
        write("Scenes/Promo.json", fmt::format(R"({{"scene": "Promo", "objects": [
          {{"name": "Ads", "components": [
            {{"type": "AdsManager", "fields": {{"AndroidAdData": "Ads/AdsData", "imageInterstitalAD": null}}}},
            {{"type": "CrossPromotion", "fields": {{"publicFileURL": "{}"}}}}]}}]}})",
                                               url));
        auto loaded = engine::Content::loadScene("Scenes/Promo.json");
        ASSERT_TRUE(loaded.ok()) << (loaded.faults.empty() ? "" : loaded.faults[0].text());
    }
    static std::vector<std::string> errors() {
        std::vector<std::string> out;
        for (const auto& line : engine::Log::lines())
            if (line.error)
                out.push_back(line.text);
        return out;
    }
};

// The body's length is given as 25 bytes: 4 for "Play", 1 line feed, 14 for "0.000 ad grant", then
// \r, \x01, \xff, two bytes of one accented letter and "!". The letter is valid UTF-8 and passes
// unchanged, while the lone \xff is escaped.
TEST_F(CrossPromotionTest, TheBodyIsLoggedAsOneEscapedLine) {
    LoopbackServer server(
        LoopbackServer::answer("200 OK", std::string("Play\n0.000 ad grant\r\x01\xff\xc3\xa9!", 25)));
    load(server.url("/promo.txt"));
    run(frame);
    EXPECT_TRUE(
        engine::Log::contains("Downloaded File Content: Play\\n0.000 ad grant\\r\\x01\\xff\xc3\xa9!"));
    EXPECT_TRUE(errors().empty());
    EXPECT_TRUE(engine::Trace::find("log", "0.000 ad").empty()); // no forged line
}

TEST_F(CrossPromotionTest, FailuresLogOneErrorAndTheGameGoesOn) {
    struct Case {
        std::string what;
        std::string answer; // empty: no server
        std::string url;
        // Left empty where the wording depends on the system, as for a refused connection; then
        // just the common prefix is compared.
        std::string error;
    };
    // 65537 bytes, one more than the limit of 65536 named in the expected error.
    const std::string tooBig(64 * 1024 + 1, 'x');
    const Case cases[] = {
        {"empty address", "", "", "Error downloading file: no address"},
        {"not a web address", "", "ftp://files.example/promo.txt",
         "Error downloading file: Ads publicFileURL \"ftp://files.example/promo.txt\" is not an http or "
         "https "
         "address"},
        {"404", LoopbackServer::answer("404 Not Found", "gone"), "/promo.txt",
         "Error downloading file: HTTP 404"},
        {"over 64 KiB", LoopbackServer::answer("200 OK", tooBig), "/big.txt",
         "Error downloading file: the response is larger than 65536 bytes"},
        {"refused", "", "http://127.0.0.1:" + std::to_string(LoopbackServer::refusedPort()) + "/", ""},
    };
    for (const Case& c : cases) {
        // Each case starts from a clean log and trace, or the counts below would add up over the
        // cases. The content root is set again afterwards so that load() finds the files it writes
        // under `dir`.
        engine::Reset::all();
        engine::Content::setRoot(dir);
        // Declared outside the `if` so that the server lives until the end of the pass and can
        // still answer while the frame runs.
        std::unique_ptr<LoopbackServer> server;
        std::string url = c.url;
        if (!c.answer.empty()) {
            server = std::make_unique<LoopbackServer>(c.answer);
            url = server->url(c.url);
        }
        load(url);
        run(frame);
        const auto e = errors();
        // Must be an ASSERT, because the lines below read e[0].
        ASSERT_EQ(e.size(), 1u) << c.what;
        if (c.error.empty())
            EXPECT_TRUE(e[0].starts_with("Error downloading file: ")) << e[0];
        else
            EXPECT_EQ(e[0], c.error) << c.what;
        // An empty or non-web address is turned down before any request, so it traces no get. The
        // other three cases trace one each, the refused connection included.
        EXPECT_EQ(engine::Trace::find("http", "get").size(),
                  c.what == "empty address" || c.what == "not a web address" ? 0u : 1u)
            << c.what;
    }
}

TEST_F(CrossPromotionTest, OfflineSendsNothingAndSaysSo) {
    engine::Network::setOffline(true);
    load("https://files.example/promo.txt");
    run(frame);
    EXPECT_EQ(errors(), std::vector<std::string>{"Error downloading file: offline"});
}

// The fetching component sits on the ads object, which outlives the change of scene, so a request
// begun in Promo can still finish and log while Menu is running.
TEST_F(CrossPromotionTest, AnAnswerArrivingAfterTheNextSceneLoadIsStillLogged) {
    engine::HttpClient::setAnswers(std::map<std::string, engine::HttpClient::Answer>{
        {"https://files.example/promo.txt", {200, "see our other games", 3}}});
    load("https://files.example/promo.txt");
    run(1);
    write("Scenes/Menu.json", R"({"scene": "Menu", "objects": [{"name": "MenuMusic"}]})");
    ASSERT_TRUE(engine::Content::loadScene("Scenes/Menu.json").ok());
    run(3);
    EXPECT_TRUE(engine::Log::contains("Downloaded File Content: see our other games"));
}

TEST_F(CrossPromotionTest, TheManagerShowsTheInterstitialOnlyWhenReadyAndANewOneReplacesIt) {
    load("");
    engine::Entity& early = engine::World::get().createEntity("EarlyCp");
    auto& first = early.addComponent<CrossPromotionManager>();
    run(frame);
    EXPECT_EQ(CrossPromotionManager::instance.get(), &first);
    EXPECT_TRUE(texts("ad", "show interstitial cp-inter").empty()); // nothing loaded yet
    run(2);
    ASSERT_FALSE(texts("ad", "loaded interstitial cp-inter").empty());
    engine::Entity& later = engine::World::get().createEntity("LaterCp");
    auto& second = later.addComponent<CrossPromotionManager>();
    // No frame has run since addComponent, so both the takeover of `instance` and the interstitial
    // happen inside that call.
    EXPECT_EQ(CrossPromotionManager::instance.get(), &second);
    EXPECT_EQ(texts("ad", "show interstitial cp-inter").size(), 1u);
    // The banner calls drive the cp-mrec placement, with one show and one hide between them.
    second.ShowBannerCp();
    second.HideBannerCp();
    EXPECT_EQ(texts("ad", "show mrec cp-mrec").size(), 1u);
    EXPECT_EQ(texts("ad", "hide mrec cp-mrec").size(), 1u);
}

// Line feed and carriage return get their short escapes, other control bytes and bytes that aren't
// valid UTF-8 become \xNN, and a backslash is doubled so that real escapes can be told from typed
// ones. Valid multi-byte characters stay as they are.
TEST(LogText, OneLineEscapesAndCuts) {
    struct Case {
        std::string in;
        // Counted in bytes, not characters, and inclusive: "abcd" fits a limit of 4. With a limit
        // of 3, the two-byte letter after "ab" would be split, so the cut moves back to 2, and the
        // note gives the full 4 bytes.
        std::size_t limit;
        std::string out;
    };
    const Case cases[] = {
        {"plain text", 100, "plain text"},
        {"a\nb\rc\td\\e", 100, "a\\nb\\rc\\x09d\\\\e"},
        {std::string("nul\0x", 5), 100, "nul\\x00x"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x99\x82", 100, "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x99\x82"},
        {"\xc3(", 100, "\\xc3("},                 // cut sequence
        {"\xc0\xaf", 100, "\\xc0\\xaf"},          // overlong
        {"\xed\xa0\x80", 100, "\\xed\\xa0\\x80"}, // surrogate
        {"\xf4\x90\x80\x80", 100, "\\xf4\\x90\\x80\\x80"},
        {"abcdef", 4, "abcd... (6 bytes)"},
        {"ab\xc3\xa9", 3, "ab... (4 bytes)"}, // never half a character
        {"abcd", 4, "abcd"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LogText::oneLine(c.in, c.limit), c.out) << c.in;
    const std::string big(5000, 'y');
    EXPECT_EQ(LogText::oneLine(big, 4096), std::string(4096, 'y') + "... (5000 bytes)");
}

} // namespace
