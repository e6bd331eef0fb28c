#include "engine/core/Trace.h"
#include "tests/scenarios/ShippedScenario.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

class PuzzlesDemo : public ShippedScenario {
protected:
    // Trace rows of `kind` and the event rows, each with its time.
    static std::vector<std::string> rows(const std::string& kind) {
        std::vector<std::string> out;
        for (const std::string& line : engine::Trace::lines())
            if (line.find(" " + kind + " ") != std::string::npos)
                out.push_back(line);
        return out;
    }
    static bool has(const std::string& row) {
        for (const std::string& line : engine::Trace::lines())
            if (line == row)
                return true;
        return false;
    }
};

TEST_F(PuzzlesDemo, BenchKeypadAndAmbientByTapsAlone) {
    run("puzzles_demo.json");
    // Bottle 5 first: poured in full, the effect 4 s after the tap, the failure once it is back.
    EXPECT_TRUE(has("0.517 puzzle Bench/Bottle5 lifted"));
    EXPECT_TRUE(has("1.217 puzzle Bench/Bottle5 pour"));
    EXPECT_TRUE(has("5.217 puzzle Bench/LargeBottle spawned Prefabs/WrongPickEffect"));
    EXPECT_TRUE(has("6.583 puzzle Bench/Bottle5 returned"));
    EXPECT_TRUE(has("6.583 event OnLevelFailed"));
    // After the reload, 2, 5, 1: +50, +50, -100 on weight 0; -50, -50 on weight 1; one completion.
    const std::vector<std::string> liquid = rows("report");
    ASSERT_GE(liquid.size(), 4u);
    EXPECT_NE(liquid[1].find("Bench/LargeBottle/Liquid"), std::string::npos);
    EXPECT_NE(liquid[1].find("weight0 50.000 weight1 50.000"), std::string::npos) << liquid[1];
    EXPECT_NE(liquid[2].find("weight0 50.000 weight1 50.000"), std::string::npos) << liquid[2];
    EXPECT_NE(liquid[3].find("weight0 100.000 weight1 0.000"), std::string::npos) << liquid[3];
    EXPECT_NE(liquid[4].find("weight0 0.000 weight1 0.000"), std::string::npos) << liquid[4];
    std::size_t completions = 0;
    for (const std::string& line : engine::Trace::lines())
        completions += line.ends_with(" event OnTaskCompleted");
    EXPECT_EQ(completions, 1u);
    EXPECT_TRUE(has("30.283 event ShowGameObject true"));
    EXPECT_TRUE(has("30.283 event OnTaskCompleted"));
    // A wrong code, the error light for 1.5 s, then the code read from the note.
    const std::vector<std::string> codes = rows("DoorCodeGenerator");
    ASSERT_EQ(codes.size(), 2u) << "drawn again by the reloaded keypad";
    const std::string code = codes[1].substr(codes[1].find('"') + 1, 4);
    EXPECT_TRUE(has("32.033 keypad Keypad display 9999"));
    EXPECT_TRUE(has("32.033 render Keypad/StatusLight material StatusError"));
    EXPECT_TRUE(has("33.533 render Keypad/StatusLight material StatusNeutral"));
    EXPECT_TRUE(has("34.033 keypad Keypad display " + code));
    EXPECT_TRUE(has("34.033 log Door Unlocked"));
    EXPECT_TRUE(has("34.033 door KeypadDoor unlocked"));
    // The ambient values on request; the shader globals traced once, on the first frame.
    EXPECT_EQ(rows("global CloudSpeed").size(), 1u) << "the reload writes the same values: no row";
    EXPECT_TRUE(
        has("36.150 report Car/WheelFront position (6.00, 0.30, 9.20) rotation (90.00, -0.00, 0.00)"));
    EXPECT_TRUE(
        has("36.650 report Car/WheelFront position (6.00, 0.30, 9.20) rotation (90.00, -0.00, 0.00)"));
    bool nature = false;
    for (const std::string& row : rows("report"))
        nature =
            nature ||
            row.find("Nature position (0.00, 0.00, 0.00) rotation (0.00, -0.00, 0.00) _DITHERINGON_ON unset "
                     "CloudSpeed (0.20, 0.20, 0.00, 0.00)") != std::string::npos;
    EXPECT_TRUE(nature);
    // A greeting, the player's reply 0.6 s x 2 pieces later, no second greeting within the cool-down.
    EXPECT_TRUE(has("36.667 chat Greeter says \"Good evening\""));
    EXPECT_TRUE(has("37.867 chat ChatPlayer says \"Evening\""));
    EXPECT_TRUE(has("38.467 chat Greeter hides"));
    // The walking NPC follows its path while it talks.
    EXPECT_TRUE(has("47.333 path Walker waypoint 0"));
    EXPECT_TRUE(has("50.667 path Walker waypoint 1"));
    // The talk button: the whole conversation; the second press during it changes nothing.
    std::vector<std::string> chat;
    for (const std::string& row : rows("chat"))
        if (row.find("Greeter") == std::string::npos && row.find("\"Evening\"") == std::string::npos &&
            row.substr(0, 6) != "38.467")
            chat.push_back(row);
    EXPECT_EQ(chat, (std::vector<std::string>{
                        "45.683 chat ChatPlayer says \"Have you seen the guard\"",
                        "48.683 chat ChatPlayer hides", "48.683 chat Walker says \"He went upstairs\"",
                        "50.483 chat Walker hides", "50.483 chat ChatPlayer says \"Thanks\"",
                        "51.083 chat ChatPlayer hides", "51.083 chat Walker says \"Be careful\"",
                        "52.283 chat Walker hides", "52.283 chat ChatPlayer hides"}));
}

} // namespace
