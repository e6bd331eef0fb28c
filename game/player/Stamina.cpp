/*
 * Drains and refills a HUD bar whose fill amount is itself the stamina value. onStart launches a
 * sequence that waits for a bar and fills it; after that, run events drain it through UseStamina
 * and drink events refill it through GetStamina and SmoothFilling. The same two handlers raise
 * DisableButton, true for running on empty and false for a drink. The step counter and the two
 * values beside it only decide whether such a raise is traced.
 */
#include "game/player/Stamina.h"

#include "engine/core/Registry.h"
#include "engine/core/Reset.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "game/flow/EventsManager.h"
#include "game/player/StaminaSlider.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

Stamina::SetSliderDelegate Stamina::StaminaSliderDelegate;

namespace {
// The delegate is static and outlives any single player, so its list has to be cleared on a reset.
const bool staminaRegistered = (engine::Reset::add([] { Stamina::StaminaSliderDelegate.clear(); }), true);
} // namespace

void Stamina::SetSliderDelegate::add(StaminaSlider& slider) {
    sliders_.emplace_back(slider);
}

void Stamina::SetSliderDelegate::remove(StaminaSlider& slider) {
    // Decrementing inside the test lets the unsigned index reach 0 and stop there.
    for (std::size_t i = sliders_.size(); i-- > 0;)
        if (sliders_[i].get() == &slider) {
            sliders_.erase(sliders_.begin() + std::ptrdiff_t(i));
            return;
        }
}

bool Stamina::SetSliderDelegate::empty() const {
    // References to sliders that are gone may still be in the list, so its size would not answer
    // this.
    return std::none_of(sliders_.begin(), sliders_.end(), [](const auto& s) { return bool(s); });
}

engine::Image* Stamina::SetSliderDelegate::operator()() const {
    // The newest live slider decides alone: if its image is unset the result is null, and older
    // sliders are not tried.
    for (std::size_t i = sliders_.size(); i-- > 0;)
        if (const StaminaSlider* slider = sliders_[i].get())
            return slider->SetStaminaSlider();
    return nullptr;
}

Stamina::Stamina() {
    wantHooks(engine::HookFixedUpdate);
}

void Stamina::onEnable() {
    (void)staminaRegistered;
    EventsManager::OnPlayerRun.subscribe<&Stamina::UseStamina>(*this);
    EventsManager::ConsumeEnegy.subscribe<&Stamina::GetStamina>(*this);
}

void Stamina::onDisable() {
    EventsManager::OnPlayerRun.unsubscribe<&Stamina::UseStamina>(*this);
    EventsManager::ConsumeEnegy.unsubscribe<&Stamina::GetStamina>(*this);
    // Steps go by uncounted while disabled: the next empty step is traced.
    lastEmptyStep_ = -2;
}

void Stamina::onStart() {
    startSequence(CheckStaminaAvailable());
}

void Stamina::UseStamina() {
    engine::Image* bar = staminaFiller.get();
    if (!bar)
        return;
    const float fill = bar->fillAmount();
    if (fill > 0.0f) {
        // With totalStamina 100 and a step of 0.02 s, one call takes 0.0002 off the fill; max
        // stops the last one at 0.
        bar->setFillAmount(std::max(fill - engine::Time::deltaTime() / totalStamina, 0.0f));
        if (bar->fillAmount() <= 0.0f)
            engine::Trace::record("stamina", "empty");
    } else if (!EventsManager::DisableButton.empty()) {
        // Raised every run step while empty: traced when it starts again after a step without it.
        if (lastEmptyStep_ == steps_ - 1 && lastDisableRaise_)
            EventsManager::DisableButton.raiseUntraced(runKey, true);
        else
            EventsManager::DisableButton.raise(runKey, true);
        // Empty at step 7 and again at step 8 matches 7 == 8 - 1 and goes untraced; the next at
        // step 10 is traced. The initial -2 can't match, as steps_ - 1 is at least -1.
        lastEmptyStep_ = steps_;
        lastDisableRaise_ = true;
    }
}

void Stamina::onFixedUpdate() {
    // Counts whether or not the player runs, which is what makes a pause in running show as a gap.
    ++steps_;
}

void Stamina::GetStamina(int _giveStamina) {
    if (!EventsManager::DisableButton.empty()) {
        EventsManager::DisableButton.raise(runKey, false);
        lastDisableRaise_ = false;
    }
    // Set before the sequence starts, because SmoothFilling divides by it.
    totalStamina = float(_giveStamina);
    startSequence(SmoothFilling(float(_giveStamina)));
}

engine::Task Stamina::SmoothFilling(float _getStamina) {
    if (!staminaFiller)
        co_return;
    // Read once: the refill blends from this value, so whatever running drains meanwhile is
    // overwritten by the next write.
    const float currentValue = staminaFiller->fillAmount();
    engine::Trace::record("stamina", fmt::format("refill {:.3f}", currentValue));
    float counter = 0;
    // Comes to 1, a full bar, while totalStamina still equals this drink's amount: 1 / (30 / 30).
    const float receiveStamina = 1.0f / (totalStamina / _getStamina);
    do {
        // The bar may go with the HUD while the refill runs.
        engine::Image* bar = staminaFiller.get();
        if (!bar)
            co_return;
        // From a fill of 0.2, a counter of 0.5 gives 0.2 + 0.5 * 0.8 = 0.6.
        bar->setFillAmount(currentValue + std::clamp(counter, 0.0f, 1.0f) * (receiveStamina - currentValue));
        const float dt = engine::Time::deltaTime();
        counter = std::clamp(counter + dt, 0.0f, 1.0f);
        co_await engine::wait(dt);
    } while (counter < 1.0f);
}

engine::Task Stamina::CheckStaminaAvailable() {
    for (;;) {
        // A bar already set in content is filled on the first pass, without asking the delegate.
        if (engine::Image* bar = staminaFiller.get()) {
            bar->setFillAmount(1.0f);
            co_return;
        }
        if (!StaminaSliderDelegate.empty())
            staminaFiller = StaminaSliderDelegate();
        co_await engine::nextFrame();
    }
}

void Stamina::registerType() {
    engine::Registry::add<Stamina>("Stamina")
        .field("staminaFiller", &Stamina::staminaFiller)
        .field("runKey", &Stamina::runKey)
        .field("totalStamina", &Stamina::totalStamina)
        .check([](const Stamina& s, std::vector<engine::ContentCheck>& faults) {
            // A run step divides by it.
            if (!(std::isfinite(s.totalStamina) && s.totalStamina > 0.0f))
                faults.push_back({"totalStamina", fmt::format("must be a positive number of seconds, not {}",
                                                              s.totalStamina)});
        });
}
