/*
 * Drives a SettingHandler popup in a live world and checks what opening it, choosing a quality and
 * switching music or sound leave behind. The fixture builds the popup inactive and fills in its
 * fields; a test then activates it, which reads the saved values, applies the quality and picks
 * the button pictures. Results are read back from the popup, from Prefs, from the device's quality
 * level and from the rows in Trace and Log. Those rows pile up as a test runs, so tests clear them
 * just before the step whose rows they count.
 */
#include "game/ui/SettingHandler.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/device/Application.h"
#include "engine/prefs/Prefs.h"
#include "game/audio/AudioManager.h"
#include "game/flow/playerPref.h"
#include "game/ui/GameQualitySetting.h"
#include "game/ui/RegisterUi.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using engine::Prefs;

engine::Sprite picture(const std::string& name) {
    return engine::Sprite(engine::ResourcePath{"UI/Settings/" + name});
}

// Identifies a picture by its resource path, the same text that picture() puts together, so it can
// be compared with a plain string.
std::string spriteOf(const engine::Ref<engine::Image>& image) {
    return image->sprite().path().path;
}

std::vector<std::string> rowsOf(std::string_view kind, std::string_view prefix = {}) {
    std::vector<std::string> out;
    for (const std::string& line : engine::Trace::find(kind, prefix))
        out.push_back(line.substr(line.find(' ', line.find(' ') + 1) + 1));
    return out;
}

class SettingHandlerTest : public testing::Test {
public:
    engine::World& world = engine::World::get();

    void SetUp() override { registerUi(); }

    // The settings popup as the menu's content builds it, inactive until opened.
    SettingHandler& popup() {
        world.beginBatch();
        engine::Entity& root = world.createEntity("Settings");
        // Must come before the handler is added: on an active object it could be enabled while its
        // buttons and pictures are still unset.
        root.setActive(false);
        // The images are children of the popup root, which is why trace rows name them by a path
        // such as Settings/Low.
        auto image = [&](const std::string& name) {
            return engine::Ref<engine::Image>(world.createEntity(name, &root).addComponent<engine::Image>());
        };
        auto& s = root.addComponent<SettingHandler>();
        s.musicSystem.musicOnButton = image("MusicOn");
        s.musicSystem.musicOffButton = image("MusicOff");
        s.musicSystem.MusicOnEnabledButton = picture("OnEnabled");
        s.musicSystem.MusicOnDisabledButton = picture("OnDisabled");
        s.musicSystem.MusicOffEnabledButton = picture("OffEnabled");
        s.musicSystem.MusicOffDisabledButton = picture("OffDisabled");
        s.enabledImage = picture("Selected");
        s.disabledImage = picture("Unselected");
        s.lowQuality = {SettingHandler::Quality::Type::Low, image("Low")};
        s.mediumQuality = {SettingHandler::Quality::Type::Medium, image("Medium")};
        s.highQuality = {SettingHandler::Quality::Type::High, image("High")};
        world.endBatch();
        return s;
    }
    static void open(SettingHandler& s) { s.entity().setActive(true); }
    static void close(SettingHandler& s) { s.entity().setActive(false); }

    // Which quality buttons show the selected picture, as "Low", "Medium", "High" flags.
    static std::vector<std::string> selected(SettingHandler& s) {
        std::vector<std::string> out;
        for (const SettingHandler::Quality* q : {&s.lowQuality, &s.mediumQuality, &s.highQuality}) {
            const std::string sprite = spriteOf(q->QualityButton);
            // A button showing some third picture fails here with its path instead of passing as
            // merely not selected.
            EXPECT_TRUE(sprite == "UI/Settings/Selected" || sprite == "UI/Settings/Unselected") << sprite;
            if (sprite == "UI/Settings/Selected")
                out.push_back(q->QualityButton->entity().name());
        }
        return out;
    }

    // The music source sits on a child object, apart from the source on the manager's own object,
    // and has to be assigned by hand.
    AudioManager& manager() {
        engine::Entity& root = world.createEntity("AudioManager");
        root.addComponent<engine::AudioSource>();
        auto& bg = world.createEntity("Music", &root).addComponent<engine::AudioSource>();
        auto& m = root.addComponent<AudioManager>();
        m.bgSource = &bg;
        return m;
    }
};

TEST_F(SettingHandlerTest, FirstOpeningHighlightsLowRunsLevelZeroAndSavesItInFiveSteps) {
    SettingHandler& s = popup();
    // Building the popup chooses nothing; the quality is first set by the activation in open().
    EXPECT_FALSE(s.currentQuality.has_value());
    engine::Trace::clear();
    open(s);
    // An empty optional has to stop the test here, because the next lines dereference it.
    ASSERT_TRUE(s.currentQuality.has_value());
    EXPECT_EQ(s.currentQuality->type, SettingHandler::Quality::Type::Low);
    EXPECT_EQ(s.currentQuality->QualityButton, s.lowQuality.QualityButton);
    EXPECT_EQ(selected(s), std::vector<std::string>{"Low"});
    EXPECT_EQ(engine::Application::qualityLevel(), 0);
    // The default of -1 tells a missing key from a saved 0, so this shows that opening really
    // wrote the value.
    EXPECT_EQ(Prefs::getInt("NewQuality", -1), 0);
    EXPECT_EQ(rowsOf("log"),
              (std::vector<std::string>{"Quality Set 0", "Low is current image type", "Quality saved 0"}));
    EXPECT_EQ(rowsOf("device"), std::vector<std::string>{"quality 0 expensive"});
    EXPECT_EQ(spriteOf(s.musicSystem.musicOnButton), "UI/Settings/OnEnabled");
    EXPECT_EQ(spriteOf(s.musicSystem.musicOffButton), "UI/Settings/OffDisabled");
    EXPECT_EQ(engine::Log::errorCount(), 0u);
}

TEST_F(SettingHandlerTest, HighIsSavedAsTwoAndHighlightedOnReopeningWhichAppliesItAgain) {
    SettingHandler& s = popup();
    open(s);
    // Cleared after the opening, so the rows below belong to SetQuality(2) alone.
    engine::Trace::clear();
    s.SetQuality(2);
    EXPECT_EQ(Prefs::getInt("NewQuality", -1), 2);
    EXPECT_EQ(playerPref::NewQuality, 2);
    EXPECT_EQ(s.currentQuality->type, SettingHandler::Quality::Type::High);
    EXPECT_EQ(selected(s), std::vector<std::string>{"High"});
    // Going from level 0 to 2 gives two rows. The reopening further down, with the device already
    // at 2, gives just the second one.
    EXPECT_EQ(rowsOf("device"), (std::vector<std::string>{"quality 2", "quality 2 expensive"}));
    // Medium was unselected before and stays so, and an unchanged picture leaves no row; hence two
    // rows for three buttons.
    EXPECT_EQ(rowsOf("ui", "sprite"),
              (std::vector<std::string>{"sprite Settings/Low UI/Settings/Unselected",
                                        "sprite Settings/High UI/Settings/Selected"}));
    close(s);

    // Another run of the game: the saved value is all that is left.
    playerPref::NewQuality = 0;
    engine::Trace::clear();
    open(s);
    EXPECT_EQ(selected(s), std::vector<std::string>{"High"});
    EXPECT_EQ(engine::Application::qualityLevel(), 2);
    EXPECT_EQ(rowsOf("device"), std::vector<std::string>{"quality 2 expensive"});
    // Opening writes the level back even when it equals the saved one.
    EXPECT_EQ(rowsOf("pref", "set NewQuality"), std::vector<std::string>{"set NewQuality int 2"});
    // The images kept their pictures while the popup was closed, so High is already highlighted.
    EXPECT_TRUE(rowsOf("ui", "sprite").empty()) << "nothing to redraw";

    s.SetQuality(1);
    EXPECT_EQ(selected(s), std::vector<std::string>{"Medium"});
    EXPECT_EQ(engine::Application::qualityLevel(), 1);
}

TEST_F(SettingHandlerTest, MusicOffThenOnSwapsThePicturesAndSavesZeroThenOne) {
    AudioManager& m = manager();
    SettingHandler& s = popup();
    open(s);
    struct Step {
        bool on;
        const char* onButton;
        const char* offButton;
        int saved;
    };
    // The last step switches music off a second time, so that the sound check after the loop
    // starts from the music-off pictures.
    for (const Step& step :
         {Step{false, "OnDisabled", "OffEnabled", 0}, Step{true, "OnEnabled", "OffDisabled", 1},
          Step{false, "OnDisabled", "OffEnabled", 0}}) {
        s.SetMusic(step.on);
        EXPECT_EQ(spriteOf(s.musicSystem.musicOnButton), std::string("UI/Settings/") + step.onButton);
        EXPECT_EQ(spriteOf(s.musicSystem.musicOffButton), std::string("UI/Settings/") + step.offButton);
        EXPECT_EQ(Prefs::getInt("Music", -1), step.saved);
        EXPECT_EQ(m.isMusic, step.on);
    }
    // Sound has its own saved key and its own flag in the manager; the music button still shows
    // the picture left by the last step.
    s.SetSound(false);
    EXPECT_EQ(Prefs::getInt("Sound", -1), 0);
    EXPECT_FALSE(m.isSound);
    EXPECT_EQ(spriteOf(s.musicSystem.musicOnButton), "UI/Settings/OnDisabled");
}

TEST_F(SettingHandlerTest, BadSavedValuesAndBadLevelsGiveOneLineAndLoseNothing) {
    struct Case {
        int savedQuality;
        int savedMusic;
        const char* line;
        const char* onButton;
    };
    // Levels 7 and -1 lie on either side of the range 0 to 2, and the third case pairs a valid
    // level with a music value that is neither 0 nor 1.
    for (const Case& c : {
             Case{7, 1, "SettingHandler Settings: saved NewQuality 7 is not a level 0 to 2; reading 0",
                  "OnEnabled"},
             Case{-1, 1, "SettingHandler Settings: saved NewQuality -1 is not a level 0 to 2; reading 0",
                  "OnEnabled"},
             Case{1, 2,
                  "SettingHandler Settings: saved Music 2 is neither 0 nor 1; the buttons show music off",
                  "OnDisabled"},
         }) {
        engine::Log::clear();
        Prefs::setInt("NewQuality", c.savedQuality);
        Prefs::setInt("Music", c.savedMusic);
        SettingHandler& s = popup();
        open(s);
        EXPECT_EQ(engine::Log::errorCount(), 1u) << c.line;
        EXPECT_TRUE(engine::Log::contains(c.line)) << c.line;
        EXPECT_EQ(spriteOf(s.musicSystem.musicOnButton), std::string("UI/Settings/") + c.onButton);
        // Just the third case holds a usable level, 1; the other two fall back to 0.
        const int level = c.savedQuality == 1 ? 1 : 0;
        // A bad quality is replaced in Prefs by the level used, here 0, whereas a bad music value
        // is left as it was.
        EXPECT_EQ(Prefs::getInt("NewQuality", -1), level) << c.line;
        EXPECT_EQ(engine::Application::qualityLevel(), level);
        EXPECT_EQ(Prefs::getInt("Music", -1), c.savedMusic) << "the saved switch stays as it was";
        // Removes this popup so that the next pass builds and opens a new one from its own saved
        // values.
        world.destroyImmediate(s.entity());
    }

    SettingHandler& s = popup();
    open(s);
    s.SetQuality(2);
    engine::Trace::clear();
    // The last case left Music saved as 2, so the opening above logged a line of its own; without
    // this clear the count below would be 4 instead of 3.
    engine::Log::clear();
    for (int level : {3, -1, 100}) {
        s.SetQuality(level);
        EXPECT_TRUE(engine::Log::contains("SettingHandler Settings: SetQuality level " +
                                          std::to_string(level) +
                                          " is not 0 to 2; nothing applied or saved"));
    }
    EXPECT_EQ(engine::Log::errorCount(), 3u);
    EXPECT_EQ(Prefs::getInt("NewQuality", -1), 2);
    EXPECT_EQ(engine::Application::qualityLevel(), 2);
    EXPECT_EQ(s.currentQuality->type, SettingHandler::Quality::Type::High);
    // A refused level stops before the device and before Prefs, so neither has a row and level 2
    // stays in force.
    EXPECT_TRUE(rowsOf("device").empty());
    EXPECT_TRUE(rowsOf("pref").empty());
}

TEST_F(SettingHandlerTest, TheQualityObjectSurvivesSceneLoadsOnceStarted) {
    engine::Entity& keeper = world.createEntity("Quality");
    keeper.addComponent<GameQualitySetting>();
    engine::Entity& other = world.createEntity("Other");
    // References rather than plain pointers, because they can still be asked after the unload
    // whether their entity exists.
    const engine::Ref<engine::Entity> keeperRef(keeper), otherRef(other);
    EXPECT_FALSE(keeper.keptAcrossLoads());
    // Adding the component is not enough: the object is marked as kept during this first step, so
    // an unload before it would remove the object.
    world.step(1.0f / 60.0f);
    EXPECT_TRUE(keeper.keptAcrossLoads());
    world.unloadSceneEntities();
    EXPECT_TRUE(keeperRef);
    EXPECT_FALSE(otherRef);
}

} // namespace
