#include "engine/core/Trace.h"
#include "tests/scenarios/ShippedScenario.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Row {
    double time;
    std::string text; // kind and text
};

// The route demo: the goal marker's arrow as the player turns a full circle, the level music fading in, a
// trigger's cross-fade, a guard's nearby track swapped in and out, five seconds in a wrong-direction zone
// and a step out, a marker switched off and on, and a wrong bottle failing the level while the player is
// back in the zone.
class RouteMusicScenario : public ShippedScenario {
protected:
    static std::vector<Row> rows(std::string_view kind, std::string_view prefix = {}) {
        std::vector<Row> out;
        for (const std::string& line : engine::Trace::find(kind, prefix)) {
            const std::size_t space = line.find(' ');
            out.push_back({std::stod(line.substr(0, space)), line.substr(space + 1)});
        }
        return out;
    }
    // The first row at or after `from` with exactly this text.
    static std::optional<Row> first(const std::vector<Row>& in, const std::string& text, double from = 0) {
        for (const Row& r : in)
            if (r.time >= from && r.text == text)
                return r;
        return std::nullopt;
    }
};

TEST_F(RouteMusicScenario, ArrowsTurnTheMusicSwapsAndTheWarningRisesClearsAndGoesWithTheFailure) {
    run("route_music.json");

    // The goal marker: on screen, then left, behind and right as the player turns a full circle, and back on.
    const std::string goal = "indicator RouteDemo/Tasks/ReachTheGate/Marker ";
    std::vector<std::string> sides;
    for (const Row& r : rows("indicator", "RouteDemo/Tasks/ReachTheGate/Marker ")) {
        const std::string what = r.text.substr(goal.size());
        std::string side = what;
        if (what.starts_with("off ")) {
            const int angle = std::stoi(what.substr(4));
            side = angle > 135 && angle < 225 ? "left" : angle >= 225 && angle <= 315 ? "down" : "right";
        } else if (what.starts_with("on ")) {
            side = "on";
        }
        if (sides.empty() || sides.back() != side)
            sides.push_back(side);
    }
    // The walk that follows takes it off and on again.
    ASSERT_GE(sides.size(), 6u);
    sides.resize(6);
    EXPECT_EQ(sides, (std::vector<std::string>{"create", "on", "left", "down", "right", "on"}));

    // The music fades in from silence, the trigger cross-fades to the second track, the guard's sphere
    // swaps in its nearby track and leaving it swaps the level's music back.
    const std::vector<Row> sound = rows("sound");
    const std::vector<Row> events = rows("event");
    ASSERT_TRUE(first(events, "event currentBgMusicEvent 0 0 0.1"));
    EXPECT_TRUE(first(sound, "sound fade LevelMusic 0 0.1 0.1"));
    const auto crossFade = first(events, "event currentBgMusicEvent 1 0 1");
    ASSERT_TRUE(crossFade);
    const auto tension = first(sound, "sound play LevelMusic Sounds/StoryTension", crossFade->time);
    ASSERT_TRUE(tension);
    EXPECT_NEAR(tension->time - crossFade->time, 1.0, 0.05) << "the old track fades out first";
    const auto near = first(events, "event currentEnemyNearbyMusicEvent 0 0 0.5", tension->time);
    ASSERT_TRUE(near);
    EXPECT_TRUE(first(events, "event StopBgMusic 0.5", near->time));
    EXPECT_TRUE(first(sound, "sound play RouteDemo/Sentry/NearbyMusic Sounds/GuardNear", near->time));
    const auto left = first(events, "event StopEnemyNearbyMusic 0.5", near->time);
    ASSERT_TRUE(left);
    EXPECT_TRUE(first(events, "event currentBgMusicEvent 0 0 0.5", left->time));
    EXPECT_TRUE(first(sound, "sound fade LevelMusic 0 0.1 0.5", left->time));

    // Five seconds in the zone bring the warning to half strength; half a second out clears it.
    const std::vector<Row> route = rows("route");
    const auto created = first(route, "route overlay create");
    ASSERT_TRUE(created);
    const auto half = first(route, "route level 0.5");
    ASSERT_TRUE(half);
    EXPECT_NEAR(half->time - created->time, 5.0, 0.05);
    const auto out = first(route, "route wrong false");
    ASSERT_TRUE(out);
    const auto clear = first(route, "route level 0", out->time);
    ASSERT_TRUE(clear);
    EXPECT_LE(clear->time - out->time, 0.5);

    // The marker switched off and on gets a fresh indicator.
    const std::vector<Row> beacon = rows("indicator", "RouteDemo/Beacon ");
    const auto gone = first(beacon, "indicator RouteDemo/Beacon destroy");
    ASSERT_TRUE(gone);
    EXPECT_TRUE(first(beacon, "indicator RouteDemo/Beacon create", gone->time));

    // The wrong bottle fails the level: the overlay goes at once, and the next entry makes another.
    const auto failed = first(rows("event", "OnLevelFailed"), "event OnLevelFailed");
    ASSERT_TRUE(failed);
    const auto destroyed = first(route, "route overlay destroy", created->time);
    ASSERT_TRUE(destroyed);
    EXPECT_DOUBLE_EQ(destroyed->time, failed->time);
    const auto again = first(route, "route overlay create", failed->time);
    ASSERT_TRUE(again);
    EXPECT_GT(again->time, failed->time);
}

} // namespace
