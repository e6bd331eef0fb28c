/*
 * Runs the fade of the warning overlay as a coroutine. onStart begins the loop; each round waits
 * one frame's duration and passes it to stepFade, which moves level_ and copies it to the sound,
 * image and text. SetIsPlayerGoingWrong only flips the direction, so a fade turns round from its
 * present level, and it also restarts a loop that stopFading had ended.
 */
#include "game/ui/WrongDirectionUI.h"

#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "game/flow/EventsManager.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <vector>

namespace {
// Levels within this of a tenth count as having reached it: the steps do not add up to tenths exactly.
constexpr float tenthSlack = 1e-4f;
} // namespace

void WrongDirectionUI::onCreate() {
    if (!mSource)
        mSource = entity().getComponent<engine::AudioSource>();
}

void WrongDirectionUI::onEnable() {
    EventsManager::OnLevelFailed.subscribe<&WrongDirectionUI::DestroyUI>(*this);
}

void WrongDirectionUI::onDisable() {
    // Must name the same method and object as the subscription, or the event would go on calling a
    // disabled overlay.
    EventsManager::OnLevelFailed.unsubscribe<&WrongDirectionUI::DestroyUI>(*this);
}

void WrongDirectionUI::onStart() {
    startFadeLoop();
}

void WrongDirectionUI::onDestroy() {
    engine::Trace::record("route", "overlay destroy");
}

void WrongDirectionUI::SetIsPlayerGoingWrong(bool _state) {
    if (_state == isPlayerWrong)
        return;
    isPlayerWrong = _state;
    engine::Trace::record("route", fmt::format("wrong {}", isPlayerWrong));
    if (stopFading) {
        stopFading = false;
        startFadeLoop();
    }
}

void WrongDirectionUI::DestroyUI() {
    // A second event before the object is gone must not destroy it again.
    if (!entity().isDestroying())
        engine::World::get().destroy(entity());
}

void WrongDirectionUI::startFadeLoop() {
    // A loop told to stop and restarted within one frame has not seen the flag yet: one loop at a time.
    stopSequence(fadeLoop_);
    fadeLoop_ = startSequence(FadeLoop());
}

engine::Task WrongDirectionUI::FadeLoop() {
    const engine::Image* image = fading.get();
    const engine::Text* text = alertTxt.get();
    // Starts from the alpha on screen to avoid a jump: 0.34 gives level 0.34 and tenth 3. The
    // image comes before the text.
    level_ = image ? image->color().a : text ? text->color().a : 0.0f;
    tenth_ = int(std::lround(level_ * 10));
    while (!stopFading) {
        const float frameDuration = engine::Time::deltaTime();
        co_await engine::wait(frameDuration);
        // The flag may have been set during the wait.
        if (stopFading)
            break;
        stepFade(frameDuration);
    }
}

void WrongDirectionUI::stepFade(float frameDuration) {
    const float before = level_;
    // With totalFadeTime 10 and a frame of 0.02 s, the level rises by 0.002, so a full fade-in
    // takes 10 s. It falls by 0.04 whatever totalFadeTime is, so a full fade-out takes 0.5 s.
    const float change = isPlayerWrong ? frameDuration / totalFadeTime : -2.0f * frameDuration;
    level_ = std::clamp(level_ + change, 0.0f, 1.0f);
    if (engine::AudioSource* source = mSource.get())
        source->setVolumeUntraced(level_);
    // Colours as they are now: only the alpha is the fade's.
    if (engine::Image* image = fading.get()) {
        glm::vec4 c = image->color();
        c.a = level_;
        image->setColor(c);
    }
    if (engine::Text* text = alertTxt.get()) {
        glm::vec4 c = text->color();
        c.a = level_;
        text->setColor(c);
    }
    // Rising from 0.28 to 0.31 gives tenth 3; falling back to 0.29 rounds up to 3 again, so
    // hovering around a tenth records it once.
    int passed = tenth_;
    if (level_ > before)
        passed = std::max(passed, int(std::floor(level_ * 10 + tenthSlack)));
    else if (level_ < before)
        passed = std::min(passed, int(std::ceil(level_ * 10 - tenthSlack)));
    if (passed != tenth_) {
        tenth_ = passed;
        engine::Trace::record("route", fmt::format("level {}", tenth_ / 10.0));
    }
}

void WrongDirectionUI::registerType() {
    engine::Registry::add<WrongDirectionUI>("WrongDirectionUI")
        .field("fading", &WrongDirectionUI::fading)
        .field("alertTxt", &WrongDirectionUI::alertTxt)
        .field("mSource", &WrongDirectionUI::mSource)
        .field("isPlayerWrong", &WrongDirectionUI::isPlayerWrong)
        .field("totalFadeTime", &WrongDirectionUI::totalFadeTime)
        .field("stopFading", &WrongDirectionUI::stopFading)
        .operation("SetIsPlayerGoingWrong", &WrongDirectionUI::SetIsPlayerGoingWrong)
        .operation("DestroyUI", &WrongDirectionUI::DestroyUI)
        .check([](const WrongDirectionUI& ui, std::vector<engine::ContentCheck>& faults) {
            // The negated comparison also catches NaN. stepFade divides by this value without a
            // check.
            if (!(ui.totalFadeTime > 0) || !std::isfinite(ui.totalFadeTime))
                faults.push_back({"totalFadeTime", "the fade-in takes a finite number of seconds above 0"});
        });
}
