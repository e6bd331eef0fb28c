#include "game/audio/EnemyNearAudio.h"

#include "engine/physics/BoxCollider.h"
#include "game/ai/GizmoRecorder.h"
#include "game/audio/Background3dAudio.h"
#include "game/flow/EventsManager.h"
#include "tests/game/audio/AudioFixture.h"
#include "tests/support/StandInPlayer.h"

namespace {

// Separate layers let a mask pick the player without the guard's own collider.
constexpr int kPlayerLayer = 8;
constexpr int kGuardLayer = 9;

// The helpers keep the names "Guard", "Music" and "Track" steady, because the expected clip names
// and trace texts are built from them.
class EnemyNearAudioTest : public AudioFixture {
public:
    // A guard with a collider of its own and the proximity music, watching the player's layer only
    // unless `mask` says otherwise.
    EnemyNearAudio& guard(const std::string& name, glm::vec3 at, int trackCount = 2,
                          std::uint32_t mask = 1u << kPlayerLayer) {
        // Creation waits for the end of the batch, so the component first sees its source, tracks,
        // radius and mask together.
        world.beginBatch();
        engine::Entity& e = world.createEntity(name);
        e.setLayer(kGuardLayer);
        e.transform().setPosition(at);
        e.addComponent<engine::BoxCollider>().setSize({0.8f, 1.8f, 0.8f});
        auto& source = e.addComponent<engine::AudioSource>();
        auto& near = e.addComponent<EnemyNearAudio>();
        near.mAudioSource = &source;
        near.nearbyMusics = tracks(name + "Near", trackCount);
        near.nearbyDistance = 5;
        near.delay = 0.1f;
        near.detectedLayer = mask;
        near.detectionColor = {1.0f, 0.2f, 0.2f, 1.0f};
        world.endBatch();
        return near;
    }
    Background3dAudio& music() {
        world.beginBatch();
        engine::Entity& e = world.createEntity("Music");
        auto& source = e.addComponent<engine::AudioSource>();
        auto& bg = e.addComponent<Background3dAudio>();
        bg.bgSource = &source;
        bg.bgMusics = tracks("Track", 2);
        world.endBatch();
        // Starts on track 1, so that a later switch to track 0 shows; half a second is ample for
        // the 0.1 second fade.
        EventsManager::currentBgMusicEvent.raise(1, 0.0f, 0.1f);
        run(0.5);
        return bg;
    }
    engine::Entity& player(glm::vec3 at) { return standInPlayer(world, at, kPlayerLayer); }
    static engine::AudioSource& source(EnemyNearAudio& n) { return *n.mAudioSource; }
    static engine::AudioSource& source(Background3dAudio& b) { return *b.bgSource; }
    static std::string clipOf(const engine::AudioSource& s) { return s.clip() ? s.clip()->name() : "none"; }
    // Rows are matched by prefix, so an event's name is enough without its arguments.
    static std::size_t raised(std::string_view event) { return rows("event", event).size(); }
};

TEST_F(EnemyNearAudioTest, ADetectionSwapsTheMusicWithinTwiceTheDelayAndLeavingSwapsItBack) {
    Background3dAudio& bg = music();
    EnemyNearAudio& near = guard("Guard", {0, 0, 0});
    // Twenty away, far outside the watched radius of 5.
    engine::Entity& p = player({0, 0, 20});
    run(0.2);
    EXPECT_FALSE(near.isDetected);
    EXPECT_EQ(raised("StopBgMusic"), 0u);

    // Only the events of the entry should remain in the trace, so their exact order can be
    // compared.
    engine::Trace::clear();
    p.transform().setPosition({0, 0, 3});
    // A single frame is enough: the sphere is checked and both events are raised within it.
    world.step(frame);
    EXPECT_TRUE(near.isDetected);
    EXPECT_TRUE(near.canStopMusic);
    EXPECT_EQ(rows("event"),
              (std::vector<std::string>{"StopBgMusic 0.1", "currentEnemyNearbyMusicEvent 0 0 0.1"}));
    const double took = runUntil(
        [&] {
            return clipOf(source(near)) == "GuardNear0" && source(near).volume() >= 0.1f &&
                   source(bg).volume() <= 0.0f;
        },
        1.0);
    ASSERT_GE(took, 0.0);
    // The nearby music may take a fade-out and a fade-in of 0.1 seconds each, and one frame of
    // slack is allowed.
    EXPECT_LE(took, 0.2 + frame);
    EXPECT_EQ(clipOf(source(near)), "GuardNear0");
    EXPECT_EQ(clipOf(source(bg)), "Track0") << "the stop leaves track 0 playing, silent";
    EXPECT_TRUE(source(bg).isPlaying());

    // Staying inside raises nothing more.
    p.transform().setPosition({1, 0, 2});
    // The entry counts once, as the change from outside to inside; moving about within the sphere
    // raises no more events.
    run(3.0);
    EXPECT_EQ(rows("event").size(), 2u);
    EXPECT_FLOAT_EQ(source(near).volume(), 0.1f);

    engine::Trace::clear();
    p.transform().setPosition({0, 0, 20});
    world.step(frame);
    EXPECT_FALSE(near.isDetected);
    EXPECT_FALSE(near.canStopMusic);
    // The level's music is asked for track 0, so the track 1 that played before the detection does
    // not come back.
    EXPECT_EQ(rows("event"),
              (std::vector<std::string>{"StopEnemyNearbyMusic 0.1", "currentBgMusicEvent 0 0 0.1"}));
    run(0.5);
    EXPECT_FLOAT_EQ(source(near).volume(), 0.0f);
    EXPECT_EQ(clipOf(source(near)), "GuardNear0");
    EXPECT_FLOAT_EQ(source(bg).volume(), 0.1f);
    EXPECT_EQ(clipOf(source(bg)), "Track0");
    run(2.0);
    EXPECT_EQ(rows("event").size(), 2u);
}

TEST_F(EnemyNearAudioTest, AnIndexOutsideTheNearbyTracksPlaysTrackZero) {
    // With two tracks, 2 is the first index past the end; 1 is valid and shows that not every
    // index ends up at track 0.
    for (int index : {5, 2, -3, 1}) {
        EnemyNearAudio& near = guard("Guard", {0, 0, 0});
        // Called directly with no player in the world, so detection plays no part in the choice of
        // track.
        near.SetNeaybyAudio(index, 0.0f, 0.1f);
        run(0.5);
        EXPECT_EQ(clipOf(source(near)), index == 1 ? "GuardNear1" : "GuardNear0") << index;
        EXPECT_FLOAT_EQ(source(near).volume(), 0.1f) << index;
        world.destroyImmediate(near.entity());
    }
}

TEST_F(EnemyNearAudioTest, LeavingOneSphereWhileInsideAnotherStillStopsTheNearbyMusicEverywhere) {
    Background3dAudio& bg = music();
    EnemyNearAudio& a = guard("A", {0, 0, 0});
    EnemyNearAudio& b = guard("B", {6, 0, 0});
    // The player stands 3 from both guards, inside both spheres of radius 5.
    engine::Entity& p = player({3, 0, 0});
    run(0.5);
    EXPECT_TRUE(a.isDetected);
    EXPECT_TRUE(b.isDetected);
    EXPECT_FLOAT_EQ(source(a).volume(), 0.1f);
    EXPECT_FLOAT_EQ(source(b).volume(), 0.1f);

    engine::Trace::clear();
    // Now 8 from A but only 2 from B, so A alone sees the player leave.
    p.transform().setPosition({8, 0, 0});
    run(0.5);
    EXPECT_FALSE(a.isDetected);
    EXPECT_TRUE(b.isDetected) << "B still holds the player and starts nothing new";
    EXPECT_EQ(rows("event"),
              (std::vector<std::string>{"StopEnemyNearbyMusic 0.1", "currentBgMusicEvent 0 0 0.1"}));
    EXPECT_FLOAT_EQ(source(a).volume(), 0.0f);
    // A's stop reaches B as well, and B, whose detection has not changed, does not start its music
    // again.
    EXPECT_FLOAT_EQ(source(b).volume(), 0.0f);
    EXPECT_FLOAT_EQ(source(bg).volume(), 0.1f);
    EXPECT_EQ(clipOf(source(bg)), "Track0");
}

TEST_F(EnemyNearAudioTest, AMaskCatchingTheGuardsOwnColliderNeverReleases) {
    // The guard's own collider sits at the centre of its sphere, so with its layer in the mask the
    // sphere is not empty even after the player has gone.
    EnemyNearAudio& near = guard("Guard", {0, 0, 0}, 2, (1u << kPlayerLayer) | (1u << kGuardLayer));
    engine::Entity& p = player({0, 0, 3});
    run(0.3);
    EXPECT_TRUE(near.isDetected);
    p.transform().setPosition({0, 0, 20});
    run(1.0);
    EXPECT_TRUE(near.isDetected);
    EXPECT_TRUE(near.canStopMusic);
    EXPECT_EQ(raised("StopEnemyNearbyMusic"), 0u);
}

TEST_F(EnemyNearAudioTest, EventsWithoutListenersAreNotRaisedButTheDetectionStillCounts) {
    EnemyNearAudio& near = guard("Guard", {0, 0, 0});
    // Disabled, this guard no longer listens, and there is no level music player either. That
    // leaves the watcher as the only listener, for the two nearby events.
    near.setEnabled(false);
    engine::Entity& watcher = world.createEntity("Watcher");
    watcher.setLayer(kGuardLayer);
    watcher.transform().setPosition({0, 0, 0});
    auto& quiet = watcher.addComponent<EnemyNearAudio>();
    quiet.nearbyDistance = 5;
    quiet.detectedLayer = 1u << kPlayerLayer;
    engine::Entity& p = player({0, 0, 3});
    run(0.2);
    EXPECT_TRUE(quiet.isDetected);
    // Nobody listens for the level's stop, so it leaves no trace row although the player was
    // detected.
    EXPECT_EQ(raised("StopBgMusic"), 0u);
    EXPECT_EQ(raised("currentEnemyNearbyMusicEvent"), 1u) << "the listener without tracks still listens";
    EXPECT_TRUE(
        engine::Log::contains("EnemyNearAudio Watcher: nearbyMusics is empty; no nearby music plays"));
    p.transform().setPosition({0, 0, 20});
    run(0.2);
    EXPECT_FALSE(quiet.canStopMusic);
    EXPECT_EQ(raised("StopEnemyNearbyMusic"), 1u);
    // The way out follows the same rule: the nearby stop has the watcher as its listener, the
    // request for level music has none.
    EXPECT_EQ(raised("currentBgMusicEvent"), 0u);
    EXPECT_FALSE(source(near).isPlaying());
}

TEST_F(EnemyNearAudioTest, TheAudibleRangeIsTheWatchedRadiusAndTheSphereIsDrawnWhenAsked) {
    EnemyNearAudio& near = guard("Guard", {1, 2, 3});
    run(0.1);
    EXPECT_FLOAT_EQ(source(near).maxDistance(), 5.0f);
    near.OnDrawGizmosSelected();
    ASSERT_EQ(GizmoRecorder::spheres().size(), 1u);
    const GizmoRecorder::WireSphere& s = GizmoRecorder::spheres()[0];
    EXPECT_EQ(s.owner, "Guard");
    EXPECT_EQ(s.centre, glm::vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(s.radius, 5.0f);
    // The drawn colour takes its red, green and blue from detectionColor but has an alpha of 0.3,
    // not the 1.0 set on the guard.
    EXPECT_EQ(s.colour, glm::vec4(1.0f, 0.2f, 0.2f, 0.3f));
    // The recorder is static and keeps its spheres, so it is emptied before checking that nothing
    // is drawn.
    GizmoRecorder::clear();
    near.showGizmo = false;
    near.OnDrawGizmosSelected();
    EXPECT_TRUE(GizmoRecorder::spheres().empty());

    world.beginBatch();
    engine::Entity& e = world.createEntity("Flat");
    auto& source = e.addComponent<engine::AudioSource>();
    auto& flat = e.addComponent<EnemyNearAudio>();
    flat.mAudioSource = &source;
    flat.nearbyMusics = tracks("Flat", 1);
    // A radius of 0 cannot serve as an audible range, so the source keeps its 500 and a message
    // says why.
    flat.nearbyDistance = 0;
    world.endBatch();
    run(0.1);
    EXPECT_FLOAT_EQ(source.maxDistance(), 500.0f);
    EXPECT_TRUE(engine::Log::contains(
        "EnemyNearAudio Flat: nearbyDistance 0 is not a positive range; the audible range stays 500"));
}

} // namespace
