#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

#include <optional>

// Backs the settings popup: the music on/off pair (through AudioManager, with pictures), the sound
// switch, and the three graphics-quality buttons, saved as playerPref.NewQuality. Each enabling reloads
// the saved data, redraws the music pair and re-applies (and re-saves) the saved quality.
//
// Bad saved values never crash and lose nothing: a saved "Music" other than 0 or 1 draws music off (as
// AudioManager plays it), a saved "NewQuality" outside 0 to 2 reads as 0; each gives one error line
// naming the object and the field. Missing images are skipped. Main thread only.
class SettingHandler : public engine::Component {
public:
    struct Quality {
        enum class Type { Low = 0, Medium = 1, High = 2 };

        Type type = Type::Low;
        engine::Ref<engine::Image> QualityButton;

        // Copies both fields from `newQuality`.
        void UpdateQuality(const Quality& newQuality);

        static void describe(engine::Fields<Quality>& f);
    };

    struct Music {
        engine::Ref<engine::Image> musicOnButton;
        engine::Ref<engine::Image> musicOffButton;
        engine::Sprite MusicOnEnabledButton;
        engine::Sprite MusicOnDisabledButton;
        engine::Sprite MusicOffEnabledButton;
        engine::Sprite MusicOffDisabledButton;

        // On: the on-button shows MusicOnEnabledButton, the off-button MusicOffDisabledButton; off: the
        // on-button MusicOnDisabledButton, the off-button MusicOffEnabledButton.
        void SetMusicButtons(bool isOn);

        static void describe(engine::Fields<Music>& f);
    };

    Music musicSystem;
    engine::Sprite enabledImage;  // on the selected quality button
    engine::Sprite disabledImage; // on the others
    Quality lowQuality;
    Quality mediumQuality;
    Quality highQuality;
    // The selected quality: made on the first enabling as Low with the low button.
    std::optional<Quality> currentQuality;

    // AudioManager.MusicToggle(value) (when there is a manager), then the music pictures.
    void SetMusic(bool value);
    // AudioManager.SoundToggle(value) (when there is a manager); no picture changes.
    void SetSound(bool value);
    // Level 0, 1 or 2: logs "Quality Set <level>", selects that record and sets the engine's level, redraws
    // the three buttons, sets the level again applying expensive changes, saves NewQuality and logs
    // "Quality saved <level>". Any other level logs one error line and applies and saves nothing.
    void SetQuality(int level);

    // "SettingHandler": the fields above but currentQuality; SetMusic, SetSound and SetQuality as
    // operations.
    static void registerType();

protected:
    void onEnable() override;

private:
    Quality& current();
    void drawQualityButton(const Quality& quality);
};
