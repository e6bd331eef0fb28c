/*
 * Runs a scene with the consent form, the link opener and the connectivity manager, and checks
 * them through the trace, the log and the stored preferences. SetUp puts a routing table into the
 * test's own folder; load() then writes and loads the scene, so preferences and the offline switch
 * are set before load() and time is stepped with run() after it. Reachability has two inputs, the
 * offline switch and the routing table, and the panel test drives both. Expected trace times
 * depend on the frame length, because the manager counts from the first frame.
 */
#include "AdsTestContent.h"
#include "engine/core/Log.h"
#include "engine/device/AddressOpener.h"
#include "engine/device/Network.h"
#include "engine/prefs/Prefs.h"
#include "game/flow/PrefKeys.h"
#include "game/services/ConcentForm.h"
#include "game/services/GotoLink.h"
#include "game/services/InternetCheckManager.h"

namespace {

class ConsentAndConnectivity : public AdsTestContent {
protected:
    void SetUp() override {
        AdsTestContent::SetUp();
        // The folder has to exist first, because an ofstream creates a file but no directory. The
        // table is also written before Network is pointed at it, so each test starts with a
        // default route.
        std::filesystem::create_directories(dir / "net");
        setRoutes(true);
        engine::Network::setRouteTable(dir / "net/route");
    }
    // Every call rewrites the whole table, so `false` leaves just the header row. The stream is a
    // temporary that closes at the end of the statement, so the new content is on disk before the
    // next check reads it.
    void setRoutes(bool up) const {
        std::ofstream(dir / "net/route")
            << "Iface\tDestination\tGateway\tFlags\tRefCnt\tUse\tMetric\tMask\n"
            << (up ? "eth0\t00000000\t0100A8C0\t0003\t0\t0\t100\t00000000\n" : "");
    }
    // The ads scene plus a canvas with the form and the offline panel, and the connectivity manager.
    void load() {
        // InterNetCheckPanel holds a path from the scene's root, so renaming Overlay or NoInternet
        // here means changing that field and the lookups in form() and panelShown() as well.
        write("Scenes/Services.json", R"({"scene": "Services", "objects": [
          {"name": "Ads", "components": [
            {"type": "AdsManager", "fields": {"AndroidAdData": "Ads/AdsData", "imageInterstitalAD": null}}]},
          {"name": "Overlay", "children": [
            {"name": "Form", "components": [{"type": "ConcentForm"}, {"type": "GotoLink"}]},
            {"name": "NoInternet"}]},
          {"name": "InternetCheck", "components": [
            {"type": "InternetCheckManager", "fields": {"InterNetCheckPanel": "Overlay/NoInternet"}}]}]})");
        write("Ads/AdsData.json", configText());
        auto loaded = engine::Content::loadScene("Scenes/Services.json");
        // A failed ASSERT_TRUE leaves load() but not the test that called it, so a null form
        // further on may just follow from a scene that didn't load.
        ASSERT_TRUE(loaded.ok()) << (loaded.faults.empty() ? "" : loaded.faults[0].text());
    }
    // findByPath also returns inactive objects, as panelShown() needs for the hidden panel. A null
    // form() therefore means that the object is gone, not that it is switched off.
    static engine::Entity* form() { return engine::World::get().findByPath("Overlay/Form"); }
    static bool panelShown() { return engine::World::get().findByPath("Overlay/NoInternet")->activeSelf(); }
};

TEST_F(ConsentAndConnectivity, TheFormIsAskedUntilAcceptedAndNeverAfterARestart) {
    const auto data = dir / "data";
    engine::Prefs::openFile(data);
    load();
    run(frame);
    ASSERT_NE(form(), nullptr);
    EXPECT_EQ(texts("ui", "consent"), std::vector<std::string>{"consent on"});
    auto& consent = *form()->getComponent<ConcentForm>();
    consent.GoToPrivacyPolicy();
    EXPECT_EQ(texts("device"), std::vector<std::string>{"open http://example.com/privacy"});
    consent.SaveData();
    form()->setActive(false); // the accept button's other binding
    // The comparison also pins the order: a flush before the write would leave the new value
    // unsaved.
    EXPECT_EQ(texts("pref"), (std::vector<std::string>{"set UserAgreement int 1", "flush"}));
    EXPECT_EQ(texts("ui", "consent"), (std::vector<std::string>{"consent on", "consent off"}));

    // A restart: nothing of the run is left, the stored file is read again and the scene loaded afresh.
    engine::World::get().clear();
    engine::Prefs::close();
    engine::Prefs::openFile(data);
    EXPECT_EQ(engine::Prefs::getInt(PrefKeys::UserAgreement), 1);
    // Without this the first run's consent lines would still be in the trace, and the check for an
    // empty one below would fail.
    engine::Trace::clear();
    load();
    run(frame);
    EXPECT_EQ(form(), nullptr);
    EXPECT_TRUE(texts("ui", "consent").empty());
    engine::Prefs::close();
}

// The form goes by the presence of the key and not by the value 1, so a string stored under it
// also removes the form.
TEST_F(ConsentAndConnectivity, AnAgreementStoredWithAnotherTypeCountsAsPresent) {
    engine::Prefs::setString(PrefKeys::UserAgreement, "yes");
    load();
    run(frame);
    EXPECT_EQ(form(), nullptr);
    EXPECT_EQ(engine::Prefs::getString(PrefKeys::UserAgreement), "yes"); // left as it was
}

// The runs stop on either side of each check, at 4.9, 5.1, 9.6, 10.1 and 15.1 s, because a change
// of network reaches the panel only at the next check.
TEST_F(ConsentAndConnectivity, ThePanelStaysHiddenForFiveSecondsThenFollowsTheNetwork) {
    engine::Network::setOffline(true); // offline from the start: still hidden until the first check
    load();
    run(4.9);
    EXPECT_FALSE(panelShown());
    // An empty net trace shows that reachability isn't even queried before the first check.
    EXPECT_TRUE(engine::Trace::find("net").empty());
    run(0.2);
    EXPECT_TRUE(panelShown());
    engine::Network::setOffline(false);
    run(4.5); // 9.6 s
    EXPECT_TRUE(panelShown());
    run(0.5); // the 10 s check
    EXPECT_FALSE(panelShown());
    setRoutes(false); // no default route: unreachable without the offline switch
    run(5);
    EXPECT_TRUE(panelShown());
    // The manager starts at the first frame (0.05 s), so its checks come at 5.05 s, 10.05 s, ...; the panel,
    // shown in content, is hidden when it starts.
    EXPECT_EQ(engine::Trace::find("ui", "offline"),
              (std::vector<std::string>{"0.050 ui offline off", "5.050 ui offline on",
                                        "10.050 ui offline off", "15.050 ui offline on"}));
    EXPECT_EQ(engine::Trace::find("net"),
              (std::vector<std::string>{"5.050 net NotReachable", "10.050 net ViaLocalNetwork",
                                        "15.050 net NotReachable"}));
}

TEST_F(ConsentAndConnectivity, ThePanelShownInContentIsHiddenAtStartAndASecondManagerGoes) {
    load();
    engine::World::get().findByPath("Overlay/NoInternet")->setActive(true);
    // No frame has run yet, so the instance must already be set while the scene loads. That is why
    // the copy added below finds the place taken and is removed with its whole entity.
    InternetCheckManager* first = InternetCheckManager::instance.get();
    engine::Entity& copy = engine::World::get().createEntity("SecondCheck");
    copy.addComponent<InternetCheckManager>();
    run(frame);
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(texts("ui", "offline"), std::vector<std::string>{"offline off"});
    EXPECT_EQ(InternetCheckManager::instance.get(), first);
    EXPECT_EQ(engine::World::get().find("SecondCheck"), nullptr);
    EXPECT_TRUE(first->entity().keptAcrossLoads());
}

TEST_F(ConsentAndConnectivity, GotoLinkOpensOnlyWebAddresses) {
    load();
    auto& link = *form()->getComponent<GotoLink>();
    link.Open_Link("https://example.com/more");
    link.Open_Link("javascript:alert(1)");
    link.Open_Link("https://example.com/\nforged");
    EXPECT_EQ(texts("device"), std::vector<std::string>{"open https://example.com/more"});
    EXPECT_TRUE(engine::Log::contains("GotoLink Overlay/Form: link \"javascript:alert(1)\" is not an http or "
                                      "https address"));
    EXPECT_TRUE(engine::Log::contains(
        "GotoLink Overlay/Form: link \"https://example.com/\\nforged\" is not an http or https address"));
    EXPECT_EQ(engine::Log::errorCount(), 2u);
}

} // namespace
