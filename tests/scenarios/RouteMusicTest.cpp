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

// The route demo: the goal marker's arrow as the player turns a full circle, five seconds in a
// wrong-direction zone and a step out, a marker switched off and on, and a wrong bottle failing the level
// while the player is back in the zone.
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

TEST_F(RouteMusicScenario, ArrowsTurnWithThePlayerAndTheWarningRisesClearsAndGoesWithTheFailure) {
    run("route_music.json");

    // The goal marker: on screen, then left, behind and right as the player turns, and back on.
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
    EXPECT_EQ(sides, (std::vector<std::string>{"create", "on", "left", "down", "right", "on"}));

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
