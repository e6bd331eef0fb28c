/*
 * Keeps the music and quality buttons of the settings screen in step with the saved preferences,
 * and passes changes on to the audio manager and the application. Enabling loads the preferences,
 * draws the music buttons and then sends the saved level through SetQuality, so opening the screen
 * applies and saves the quality just as a click does. The record behind current() links the
 * quality steps: SetQuality updates it, and drawQualityButton compares each button's record with
 * it.
 */
#include "game/ui/SettingHandler.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/device/Application.h"
#include "game/audio/AudioManager.h"
#include "game/flow/playerPref.h"

#include <array>
#include <fmt/format.h>
#include <string_view>

namespace {
// Indexed by the value of Quality::Type, so the order here must follow that enumeration, as must
// the names given in registerType.
constexpr std::array<std::string_view, 3> kTypeNames = {"Low", "Medium", "High"};

bool isQualityLevel(int level) {
    return level >= 0 && level <= 2;
}
} // namespace

void SettingHandler::Quality::UpdateQuality(const Quality& newQuality) {
    type = newQuality.type;
    QualityButton = newQuality.QualityButton;
}

void SettingHandler::Quality::describe(engine::Fields<Quality>& f) {
    f("type", &Quality::type)("QualityButton", &Quality::QualityButton);
}

// The two buttons always change as a pair: with music on, the On button gets its enabled sprite
// and the Off button its disabled one; with music off, both are reversed.
void SettingHandler::Music::SetMusicButtons(bool isOn) {
    if (engine::Image* on = musicOnButton.get())
        on->setSprite(isOn ? MusicOnEnabledButton : MusicOnDisabledButton);
    if (engine::Image* off = musicOffButton.get())
        off->setSprite(isOn ? MusicOffDisabledButton : MusicOffEnabledButton);
}

void SettingHandler::Music::describe(engine::Fields<Music>& f) {
    f("musicOnButton", &Music::musicOnButton)("musicOffButton", &Music::musicOffButton)(
        "MusicOnEnabledButton", &Music::MusicOnEnabledButton)("MusicOnDisabledButton",
                                                              &Music::MusicOnDisabledButton)(
        "MusicOffEnabledButton", &Music::MusicOffEnabledButton)("MusicOffDisabledButton",
                                                                &Music::MusicOffDisabledButton);
}

// Creates the record on first use, so callers need not test for an empty one. It starts as Low
// with the low button, until SetQuality copies another record into it.
SettingHandler::Quality& SettingHandler::current() {
    if (!currentQuality)
        currentQuality = Quality{Quality::Type::Low, lowQuality.QualityButton};
    return *currentQuality;
}

void SettingHandler::onEnable() {
    current();
    playerPref::loadData();
    // A saved 2, for example, is reported and drawn as off; the value itself is not corrected
    // here.
    if (playerPref::Music != 0 && playerPref::Music != 1)
        engine::Log::error(
            fmt::format("SettingHandler {}: saved Music {} is neither 0 nor 1; the buttons show "
                        "music off",
                        entity().path(), playerPref::Music));
    // Drawn as AudioManager plays it: only 1 is on.
    musicSystem.SetMusicButtons(playerPref::Music == 1);
    int level = playerPref::NewQuality;
    // Replaced here because SetQuality refuses such a level and would leave the quality buttons
    // undrawn. A saved 7 is thus applied, and saved, as 0.
    if (!isQualityLevel(level)) {
        engine::Log::error(
            fmt::format("SettingHandler {}: saved NewQuality {} is not a level 0 to 2; reading 0",
                        entity().path(), level));
        level = 0;
    }
    SetQuality(level);
}

void SettingHandler::SetMusic(bool value) {
    if (AudioManager* manager = AudioManager::instance.get())
        manager->MusicToggle(value);
    // Drawn from the requested value, so the buttons change even when there is no audio manager.
    musicSystem.SetMusicButtons(value);
}

// Unlike music, sound has no button sprites here to redraw.
void SettingHandler::SetSound(bool value) {
    if (AudioManager* manager = AudioManager::instance.get())
        manager->SoundToggle(value);
}

void SettingHandler::drawQualityButton(const Quality& quality) {
    // The match is by type, which is a content field: the three records need different types for
    // just one button to show as selected.
    const bool selected = quality.type == current().type;
    if (selected)
        engine::Log::info(fmt::format("{} is current image type", kTypeNames[std::size_t(quality.type)]));
    if (engine::Image* button = quality.QualityButton.get())
        button->setSprite(selected ? enabledImage : disabledImage);
}

void SettingHandler::SetQuality(int level) {
    if (!isQualityLevel(level)) {
        engine::Log::error(
            fmt::format("SettingHandler {}: SetQuality level {} is not 0 to 2; nothing applied or "
                        "saved",
                        entity().path(), level));
        return;
    }
    engine::Log::info(fmt::format("Quality Set {}", level));
    // The order gives the level its meaning: 0 is low, 1 medium, 2 high. The range check above is
    // what keeps the index inside the array.
    const std::array<const Quality*, 3> records = {&lowQuality, &mediumQuality, &highQuality};
    // Has to come before the drawing loop, which compares each record with the current one;
    // otherwise the previous choice would stay highlighted.
    current().UpdateQuality(*records[std::size_t(level)]);
    engine::Application::setQualityLevel(level);
    for (const Quality* record : records)
        drawQualityButton(*record);
    engine::Application::setQualityLevel(level, true);
    // Set before saveData, which takes no arguments and so can only save what playerPref already
    // holds.
    playerPref::NewQuality = level;
    engine::Log::info(fmt::format("Quality saved {}", level));
    playerPref::saveData();
}

void SettingHandler::registerType() {
    engine::Registry::enumeration<Quality::Type>({"Low", "Medium", "High"});
    engine::Registry::add<SettingHandler>("SettingHandler")
        .field("musicSystem", &SettingHandler::musicSystem)
        .field("enabledImage", &SettingHandler::enabledImage)
        .field("disabledImage", &SettingHandler::disabledImage)
        .field("lowQuality", &SettingHandler::lowQuality)
        .field("mediumQuality", &SettingHandler::mediumQuality)
        .field("highQuality", &SettingHandler::highQuality)
        .operation("SetMusic", &SettingHandler::SetMusic)
        .operation("SetSound", &SettingHandler::SetSound)
        .operation("SetQuality", &SettingHandler::SetQuality);
}
