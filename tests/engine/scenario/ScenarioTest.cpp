/*
 * Covers reading scenario files and running their steps: order and game time, limits on numbers,
 * and how faults are reported. There are two stages. Reading checks the structure and names each
 * fault by a JSON pointer, with line and column; running carries out the steps and stops at the
 * first bad one with a line in the log. The fixture writes a scene with a counter and a walker,
 * and the tests look at these in the shared World after the run.
 */
#include "engine/scenario/Scenario.h"

#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/scenario/InputSteps.h"
#include "tests/support/TempContent.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace engine {
namespace {

// Records the sum of the arguments and the game time of the latest call, so a test can tell both
// that a step ran and when.
class Counter : public Component {
public:
    int value = 0;
    // Game time is never negative in these tests, so -1 means that no call has come in.
    double lastCallTime = -1;
    void Add(int n) {
        value += n;
        lastCallTime = Time::time();
    }
};

class ScenarioTest : public testing::Test {
protected:
    void SetUp() override {
        // Static, because the registry and the step table outlive each fixture object; the types
        // and steps are added before the first test only.
        static bool registered = false;
        if (!registered) {
            Registry::add<Counter>("Counter").operation("Add", &Counter::Add);
            addInputSteps();
            registered = true;
        }
        content.write(
            "scene.json",
            R"({"objects": [{"name": "Box", "components": [{"type": "Counter"}]}, {"name": "Walker"}]})");
    }
    // An empty result means the file was refused. Faults are appended, so a caller that reuses its
    // list has to clear it first.
    std::optional<Scenario::Settings> read(const std::string& text, ContentFaults& faults) {
        content.write("s.json", text);
        return Scenario::read(content.dir() / "s.json", faults);
    }
    TempContent content;
};

TEST_F(ScenarioTest, StepsRunInOrderAtTheirGameTimes) {
    ContentFaults faults;
    auto s = read(R"({"scene": "scene.json", "frameTime": 0.1, "steps": [
        {"advance": 1.0},
        {"call": "Box", "component": "Counter", "operation": "Add", "argument": 2},
        {"move": "Walker", "to": [0, 0, 10], "speed": 2},
        {"advance": 2.0},
        {"setActive": "Box", "active": false}
    ]})",
                  faults);
    ASSERT_TRUE(s) << faults[0].text();
    ASSERT_TRUE(Scenario::run(*s));
    World& world = World::get();
    Counter* c = world.findByPath("Box")->getComponent<Counter>();
    EXPECT_EQ(c->value, 2);
    // The call sits behind an advance of one second, so the clock must stand at 1.0 when it
    // happens.
    EXPECT_NEAR(c->lastCallTime, 1.0, 1e-6);
    // The move does not hold up the steps after it: the walker is under way during the two-second
    // advance and covers 2 * 2 = 4 m. One frame of 0.1 s is worth 0.2 m, so the tolerance allows
    // for being a single frame off.
    EXPECT_NEAR(world.find("Walker")->transform().position().z, 4.0f, 0.21f) << "2 m/s for 2 s";
    // The path still finds the entity after it has been switched off.
    EXPECT_FALSE(world.findByPath("Box")->activeSelf());
}

TEST_F(ScenarioTest, FaultsNameThePointerAndABadStepStopsTheRun) {
    ContentFaults faults;
    // Both mistakes are reported in one go, the unknown key ahead of the unknown step although it
    // comes later in the text.
    EXPECT_FALSE(read(R"({"scene": "scene.json", "steps": [{"fly": "Box"}], "speeed": 1})", faults));
    ASSERT_EQ(faults.size(), 2u);
    EXPECT_EQ(faults[0].pointer, "/speeed");
    EXPECT_EQ(faults[1].pointer, "/steps/0");
    EXPECT_EQ(faults[1].message, "unknown step \"fly\"");

    // Emptied because a failed assertion below prints faults[0], which should belong to the next
    // text.
    faults.clear();
    auto s =
        read(R"({"scene": "scene.json", "steps": [{"call": "Box", "component": "Counter", "operation": "Add",
                   "argument": "two"}]})",
             faults);
    // The file is well formed, so reading succeeds. Whether "two" suits the operation is checked
    // against its int parameter when the step is called.
    ASSERT_TRUE(s);
    EXPECT_FALSE(Scenario::run(*s));
    EXPECT_TRUE(Log::contains("scenario step /steps/0: Counter.Add takes an int, not a string"));
}

TEST_F(ScenarioTest, NumbersOutOfBoundsAreFaultsOfTheFile) {
    struct Case {
        const char* text;
        const char* pointer;
        const char* message;
    };
    // 4294967296 is 2^32, which would become 0, a valid index, if cut to 32 bits before the check.
    // 1e39 exceeds the float range and 1e308 still fits a double, so both reach the range check;
    // 1e400 does not fit a double and is refused by the parser itself.
    const Case cases[] = {
        {R"({"steps": [{"advance": 1e308}]})", "/steps/0/advance",
         "\"advance\" takes seconds from 0 to 3600"},
        {R"({"steps": [{"advance": -1}]})", "/steps/0/advance", "\"advance\" takes seconds from 0 to 3600"},
        {R"({"steps": [{"advance": 1e400}]})", "/steps/0/advance", "number overflow parsing '1e400'"},
        {R"({"frameTime": 1e-9})", "/frameTime", "\"frameTime\" takes seconds from 0.001 to 1"},
        {R"({"frameTime": 1e39})", "/frameTime", "\"frameTime\" takes seconds from 0.001 to 1"},
        {R"({"seed": -1})", "/seed", "\"seed\" takes an integer, 0 or more"},
        {R"({"buildIndex": 4294967296})", "/buildIndex", "\"buildIndex\" takes an integer from 0 to 1000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ContentFaults faults;
        EXPECT_FALSE(read(c.text, faults));
        ASSERT_EQ(faults.size(), 1u);
        EXPECT_EQ(faults[0].pointer, c.pointer);
        EXPECT_EQ(faults[0].message, c.message);
        // Each text is a single line, so only the column tells where the fault is.
        EXPECT_EQ(faults[0].line, 1);
        EXPECT_GT(faults[0].column, 1);
    }
    std::string steps;
    // A thousand unknown steps would give a thousand faults. The list stops at the limit and gains
    // one closing entry, hence the + 1 below.
    for (int i = 0; i < 1000; ++i)
        steps += i ? R"(, {"fly": 1})" : R"({"fly": 1})";
    ContentFaults faults;
    EXPECT_FALSE(read(R"({"steps": [)" + steps + "]}", faults));
    ASSERT_EQ(faults.size(), Content::maxFaultsPerFile + 1);
    EXPECT_EQ(faults.back().message, "more faults left out after the first 100");

    faults.clear();
    // Both numbers sit exactly on their upper limit, which is still allowed.
    auto s = read(R"({"frameTime": 1, "steps": [{"advance": 3600}]})", faults);
    ASSERT_TRUE(s) << faults[0].text();
    EXPECT_EQ(s->frameTime, 1.0f);
}

TEST_F(ScenarioTest, AStepWithANumberOutOfBoundsStopsTheRunWithOneLine) {
    struct Case {
        const char* step;
        const char* line;
    };
    // These steps have known names and pass reading, so the limits apply while running. Among them
    // 4294967296 would turn into 0 if cut to 32 bits, and 2.5 frames must be refused, not rounded.
    const Case cases[] = {
        {R"({"move": "Walker", "to": [0, 0, 1], "speed": 1e39})",
         "scenario step /steps/0: \"speed\" must be a number of m/s above 0, at most 1000"},
        {R"({"move": "Walker", "to": [0, 1e39, 1]})", "scenario step /steps/0: \"to\" must be [x, y, z]"},
        {R"({"call": "Box", "component": "Counter", "operation": "Add", "argument": 4294967296})",
         "scenario step /steps/0: the argument 4294967296 is out of range for an integer"},
        {R"({"moveInput": [2, 0]})", "scenario step /steps/0: \"moveInput\" takes [x, y] in -1..1"},
        {R"({"tap": [1e39, 0]})",
         "scenario step /steps/0: \"tap\" takes a screen point [x, y], each within 100000"},
        {R"({"drag": [0, 0], "to": [5, 5], "frames": 1000000000})",
         "scenario step /steps/0: \"frames\" takes an integer from 1 to 3600"},
        {R"({"drag": [0, 0], "to": [5, 5], "frames": 2.5})",
         "scenario step /steps/0: \"frames\" takes an integer from 1 to 3600"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        // The log gathers lines across runs; cleared here, the error count of 1 belongs to this
        // case.
        Log::clear();
        ContentFaults faults;
        // Doubled braces are literal ones for fmt, and the single pair takes the step.
        auto s = read(fmt::format(R"({{"scene": "scene.json", "steps": [{}]}})", c.step), faults);
        ASSERT_TRUE(s) << faults[0].text();
        EXPECT_FALSE(Scenario::run(*s));
        EXPECT_EQ(Log::errorCount(), 1u);
        EXPECT_TRUE(Log::contains(c.line)) << (Log::lines().empty() ? "" : Log::lines().back().text);
        // A refused step must have no partial effect: the walker is still where the scene put it.
        EXPECT_EQ(World::get().find("Walker")->transform().position(), glm::vec3(0.0f));
        // Clears away this run's entities, so the next lookup of the walker cannot meet one left
        // over from here.
        World::get().clear();
    }
}

TEST_F(ScenarioTest, HeldFingerStepsTouchAndTheirFaultsAreNamed) {
    ContentFaults faults;
    // Finger 2 goes down at (10, 20) and is moved to (30, 20) over two frames. No step lifts it,
    // so after the advance it still counts as a touch at its last position.
    auto s = read(R"({"scene": "scene.json", "frameTime": 0.1, "steps": [
        {"touchDown": [10, 20], "finger": 2},
        {"touchMove": [30, 20], "frames": 2, "finger": 2},
        {"advance": 0.35}
    ]})",
                  faults);
    ASSERT_TRUE(s) << faults[0].text();
    ASSERT_TRUE(Scenario::run(*s));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::touch(0).fingerId, 2);
    EXPECT_EQ(Input::touch(0).position, glm::vec2(30, 20));
    // Each step has a known name with a wrong value: false for a release, finger 0 below the
    // lowest number, a bare name where the finger should go, and a path that leads to no entity.
    for (const char* step : {R"({"touchUp": false})", R"({"touchDown": [1, 2], "finger": 0})",
                             R"({"touchMove": "Box"})", R"({"touchDown": "Nowhere/At/All"})"}) {
        auto bad = read(std::string(R"({"scene": "scene.json", "steps": [)") + step + "]}", faults);
        ASSERT_TRUE(bad);
        EXPECT_FALSE(Scenario::run(*bad)) << step;
    }
    // The log is not cleared between the four runs, so messages from different runs can be looked
    // up together.
    EXPECT_TRUE(
        Log::contains("scenario step /steps/0: \"touchUp\" takes true, with an optional \"finger\" 1 to 9"));
    EXPECT_TRUE(Log::contains("scenario step /steps/0: \"finger\" takes 1 to 9"));
}

} // namespace
} // namespace engine
