#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"
#include "engine/ui/Image.h"

#include <cstdint>
#include <string>
#include <vector>

class StaminaSlider;

// The player's stamina, kept as the fill of the HUD bar (0 empty, 1 full): running drains it, a drink
// refills it. Lives on the player; the bar lives on the HUD and registers itself through
// StaminaSliderDelegate, so either may be created first. Nothing is saved: each level starts full.
//
// Trace rows (kind "stamina"): "empty" when a run step brings the bar to 0, "refill <from>" when a
// drink's refill starts from the bar's fill <from>. DisableButton, raised on every run step while the bar
// is empty, is traced when its arguments change or after a step without it. Main thread only; the
// handlers are safe from inside any raise of the hub.
class Stamina : public engine::Component {
public:
    // The bars that registered, in order; invoking gives the image of the live one registered last.
    class SetSliderDelegate {
    public:
        void add(StaminaSlider& slider);
        // Removes the most recent registration of `slider`; nothing when there is none.
        void remove(StaminaSlider& slider);
        bool empty() const;
        engine::Image* operator()() const; // nullptr when no live bar is registered
        void clear() { sliders_.clear(); }

    private:
        std::vector<engine::Ref<StaminaSlider>> sliders_;
    };
    static SetSliderDelegate StaminaSliderDelegate;

    engine::Ref<engine::Image> staminaFiller; // the HUD bar; found through the delegate when unset
    std::string runKey = "Run";               // the run button's name, passed with DisableButton
    // Seconds of running a full bar lasts; each drink sets it to its amount. [Units: s] [Limit: > 0]
    float totalStamina = 100;

    // One run step (OnPlayerRun): drains fixed step / totalStamina; on an empty bar raises
    // DisableButton(runKey, true) instead, every step. Without a bar it does nothing.
    void UseStamina();
    // A drink of `_giveStamina` (ConsumeEnegy): raises DisableButton(runKey, false), makes a full bar last
    // that many seconds and refills the bar towards full over about a second. [Limit: > 0]
    void GetStamina(int _giveStamina);
    // The refill: writes the fill, then advances a counter by the frame time, until the counter reaches
    // 1; the last fill written is the one for the last counter below 1, just short of full. Each drink
    // runs its own, in parallel with any other.
    engine::Task SmoothFilling(float _getStamina);
    // Polls the delegate every frame until a bar is known, then fills it the frame after.
    engine::Task CheckStaminaAvailable();

    // "Stamina": staminaFiller, runKey, totalStamina (a content fault unless positive).
    static void registerType();

    Stamina();

protected:
    void onEnable() override;
    void onStart() override;
    void onFixedUpdate() override;
    void onDisable() override;

private:
    // Physics steps counted, to tell a DisableButton repeated every step from one after a pause.
    std::int64_t steps_ = 0;
    std::int64_t lastEmptyStep_ = -2;
    bool lastDisableRaise_ = false; // the state of the last DisableButton raised
};
