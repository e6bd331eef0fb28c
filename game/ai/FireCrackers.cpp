/*
 * Sets off a cracker once, as a coroutine chosen by its type. ActivateCracker checks the type and
 * the used_ flag, then starts either the visible countdown or the silent wait. Both sequences
 * first make the player drop what is held, and both finish by activating the guard trigger and
 * swapping the intact mesh for the spent one. Object references are tested right before use, since
 * their targets may be gone after a wait.
 */
#include "game/ai/FireCrackers.h"

#include "engine/audio/AudioSource.h"
#include "engine/content/Content.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/flow/EventsManager.h"
#include "platform/kit/InteractionManager.h"

#include <cmath>
#include <fmt/format.h>

void FireCrackers::onCreate() {
    mSource = engine::Ref<engine::AudioSource>(entity().getComponent<engine::AudioSource>());
    thisInventoryItem = engine::Ref<kit::InventoryItem>(entity().getComponent<kit::InventoryItem>());
}

void FireCrackers::ActivateCracker() {
    // The type is checked before used_ is set, so None or an invalid value does not use the
    // cracker up.
    switch (mCracker) {
    case CrackerType::None:
        return;
    case CrackerType::Blast:
    case CrackerType::Allergic:
    case CrackerType::Dizzling:
    case CrackerType::Smoky:
        break;
    default:
        engine::Log::error(fmt::format("ArgumentOutOfRangeException: mCracker = {}", int(mCracker)));
        return;
    }
    // A cracker is used once.
    if (used_)
        return;
    used_ = true;
    startSequence(mCracker == CrackerType::Blast ? blastSequence() : silentSequence());
}

void FireCrackers::dropAndRelease() {
    if (kit::InteractionManager* m = engine::World::get().findObjectOfType<kit::InteractionManager>())
        m->Drop();
}

void FireCrackers::showSpent() {
    if (engine::Entity* e = currentMeshObject.get())
        e->setActive(false);
    if (engine::Entity* e = blastedMeshObject.get())
        e->setActive(true);
}

engine::Task FireCrackers::blastSequence() {
    if (engine::Entity* canvas = crackerTimerCanvas.get())
        canvas->setActive(true);
    dropAndRelease();
    // Runs on its own timer beside the countdown, so the item goes one second after the drop even
    // if the fuse burns longer. Only the InventoryItem is destroyed, and the cracker itself lives
    // on to explode.
    invoke("RemoveInventoryItem", 1.0, [this] {
        if (kit::InventoryItem* item = thisInventoryItem.get())
            engine::World::get().destroy(*item);
    });
    // Stops at 1, not 0. A fuse of 3 with frames of 0.5 s takes four passes: 2.5, 2, 1.5, 1. A
    // fuse of 1 or less explodes without a countdown.
    while (activateTimer > 1.0f) {
        const float dt = engine::Time::deltaTime();
        activateTimer -= dt;
        if (engine::Text* t = crackerTimerTxt.get())
            t->setText(fmt::format("{}", int(std::round(activateTimer))));
        co_await engine::wait(double(dt));
    }
    if (engine::Entity* canvas = crackerTimerCanvas.get())
        canvas->setActive(false);
    if (engine::Entity* trigger = guardAiTriggered.get())
        trigger->setActive(true);
    if (!explosionEffect.empty())
        engine::Content::instantiate(explosionEffect.path, transform().position(), glm::quat(1, 0, 0, 0));
    if (engine::AudioSource* s = mSource.get(); s && fireClip)
        s->playOneShot(fireClip);
    EventsManager::OnAlerted.raise(&entity());
    showSpent();
}

// Waits the whole fuse in one go, leaves activateTimer unchanged, and starts the one-second
// removal only afterwards.
engine::Task FireCrackers::silentSequence() {
    dropAndRelease();
    co_await engine::wait(double(activateTimer));
    invoke("RemoveInventoryItem", 1.0, [this] {
        if (kit::InventoryItem* item = thisInventoryItem.get())
            engine::World::get().destroy(*item);
    });
    // Dizzling is the one type that plays no sound.
    if (mCracker != CrackerType::Dizzling)
        if (engine::AudioSource* s = mSource.get(); s && fireClip)
            s->playOneShot(fireClip);
    if (engine::Entity* trigger = guardAiTriggered.get())
        trigger->setActive(true);
    showSpent();
}

void FireCrackers::registerType() {
    static const bool done = [] {
        engine::Registry::enumeration<CrackerType>({"None", "Blast", "Allergic", "Dizzling", "Smoky"});
        engine::Registry::add<FireCrackers>("FireCrackers")
            .field("crackerTimerCanvas", &FireCrackers::crackerTimerCanvas)
            .field("guardAiTriggered", &FireCrackers::guardAiTriggered)
            .field("crackerTimerTxt", &FireCrackers::crackerTimerTxt)
            .field("activateTimer", &FireCrackers::activateTimer)
            .field("fireClip", &FireCrackers::fireClip)
            .field("explosionEffect", &FireCrackers::explosionEffect)
            .field("currentMeshObject", &FireCrackers::currentMeshObject)
            .field("blastedMeshObject", &FireCrackers::blastedMeshObject)
            .field("mCracker", &FireCrackers::mCracker)
            .operation("ActivateCracker", &FireCrackers::ActivateCracker);
        return true;
    }();
    (void)done;
}
