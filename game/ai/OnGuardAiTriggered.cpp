/*
 * Runs a cracker's effect on the first guard that enters its trigger volume. Two timelines meet
 * here: onStart schedules endStep after impactTime, and onTrigger claims a guard, pacifies it and
 * starts guardOptions. Meanwhile onFixedUpdate drives the emote, using isImpactFinish, set by
 * endStep, to switch from start to stop. endStep also turns the guard hostile again and removes
 * the cracker. Blast and None take only the guard claim and its delayed options, without cloud,
 * emote or end step.
 */
#include "game/ai/OnGuardAiTriggered.h"

#include "engine/audio/AudioSource.h"
#include "engine/content/Content.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/WorldShape.h"
#include "game/flow/EventsManager.h"
#include "game/flow/Tags.h"
#include "platform/kit/PlayerController.h"
#include "platform/npc/GuardController.h"

#include <fmt/format.h>

using CrackerType = FireCrackers::CrackerType;

OnGuardAiTriggered::OnGuardAiTriggered() {
    wantHooks(engine::HookFixedUpdate);
}

// Cloud, end step, emote and pacifying all depend on this answer, so a new cracker type that needs
// them has to be listed here.
bool OnGuardAiTriggered::silent() const {
    return mCrackerType == CrackerType::Allergic || mCrackerType == CrackerType::Dizzling ||
           mCrackerType == CrackerType::Smoky;
}

void OnGuardAiTriggered::onStart() {
    if (!silent())
        return;
    const glm::quat none(1, 0, 0, 0);
    if (!stylizedFogPrefab.empty()) {
        const auto made =
            engine::Content::instantiate(stylizedFogPrefab.path, transform().position(), none, &entity());
        if (!made.roots.empty())
            currentStylizedFog = engine::Ref<engine::Entity>(*made.roots.front());
    }
    if (!explosionEffectPrefab.empty()) {
        const auto made =
            engine::Content::instantiate(explosionEffectPrefab.path, transform().position(), none, &entity());
        if (!made.roots.empty()) {
            // The callback holds a reference, not a pointer, so a burst already gone after 4
            // seconds is skipped.
            const engine::Ref<engine::Entity> burst(*made.roots.front());
            invoke("DestroyBurst", 4.0, [burst] {
                if (engine::Entity* e = burst.get())
                    engine::World::get().destroy(*e);
            });
        }
    }
    if (engine::AudioSource* s = mSource.get(); s && impactSound)
        s->playOneShot(impactSound);
    invoke("EndStep", double(impactTime), [this] { endStep(); });
}

void OnGuardAiTriggered::onTrigger(engine::TriggerPhase phase, engine::Component& other) {
    engine::Entity& e = other.entity();
    // isGuardAffected also turns away a second guard whose entry arrives after the claim.
    if (phase != engine::TriggerPhase::Enter || !e.compareTag(Tags::Enemy) || isGuardAffected)
        return;
    AiCustomFunctions* ai = e.getComponent<AiCustomFunctions>();
    // This runs before any state is changed, which is what leaves the trigger armed. A Blast or
    // None cracker accepts a guard without the component, and ai is then null.
    if (!ai && silent()) {
        const engine::Transform* parent = transform().parent();
        engine::Log::error(
            fmt::format("OnGuardAiTriggered: {} has no AiCustomFunctions; cracker {} stays armed", e.name(),
                        parent ? parent->entity().name() : entity().name()));
        return;
    }
    aiFunctions = engine::Ref<AiCustomFunctions>(ai);
    guard_ = engine::Ref<engine::Entity>(e);
    isGuardAffected = true;
    startSequence(guardOptions(guard_));
    // Silent effects calm the guard at once instead of waiting for the options.
    if (silent() && ai) {
        ai->ChangeRelationToNeutralWithPlayer();
        if (kit::PlayerController* p = kit::PlayerController::instance())
            ai->IgnoreTarget(&p->entity());
        // The guard is looked up when the 0.2 seconds are over, so one lost in between is not
        // stopped, though the hide event is still raised.
        invoke("CallPlayerHideEvent", 0.2, [this] {
            EventsManager::PlayerHideState.raise(true);
            if (AiCustomFunctions* a = aiFunctions.get(); a && a->controller())
                a->controller()->StopMovement();
        });
    }
    // The bounds must be read before the box is destroyed, since onFixedUpdate tests against
    // volume_ from then on.
    if (engine::BoxCollider* box = entity().getComponent<engine::BoxCollider>()) {
        volume_ = box->worldShape().bounds();
        engine::World::get().destroy(*box);
    }
}

void OnGuardAiTriggered::onFixedUpdate() {
    engine::Entity* g = guard_.get();
    if (!g || !silent())
        return;
    const glm::vec3 p = g->transform().position();
    // A box of zero size at the guard's position makes the overlap a point test, so only its
    // origin counts, not its body.
    const engine::Aabb at{p, p};
    if (volume_.overlaps(at))
        emote(!isImpactFinish);
}

void OnGuardAiTriggered::emote(bool start) {
    AiCustomFunctions* ai = aiFunctions.get();
    if (!ai)
        return;
    switch (mCrackerType) {
    case CrackerType::Allergic:
        start ? ai->StartItching() : ai->StopItching();
        return;
    case CrackerType::Dizzling:
        start ? ai->StartDizzing() : ai->StopDizzing();
        return;
    case CrackerType::Smoky:
        start ? ai->StartAgonizing() : ai->StopAgonizing();
        return;
    case CrackerType::None:
    case CrackerType::Blast:
        return;
    }
    // Reached only by a value outside the cases above, each of which returns.
    engine::Log::error(fmt::format("ArgumentOutOfRangeException: mCrackerType = {}", int(mCrackerType)));
}

engine::Task OnGuardAiTriggered::guardOptions(engine::Ref<engine::Entity> guard) {
    co_await engine::wait(double(waitTime));
    engine::Entity* g = guard.get();
    AiCustomFunctions* ai = g ? g->getComponent<AiCustomFunctions>() : nullptr;
    if (!ai)
        co_return;
    aiFunctions = engine::Ref<AiCustomFunctions>(ai);
    if (stopDetectingPlayer)
        ai->ChangeRelationToNeutralWithPlayer();
    // setNewPathFromGuard wins when both path flags are set.
    if (setNewPathFromGuard)
        ai->SetNewPath();
    else if (canUpdateNewPath)
        ai->UpdateNewPath(UpdateNewPathParent.get());
    if (startPatrol)
        ai->ChangeWanderTypeToWaypoint(0);
    if (changeBehaviourToStationary)
        ai->ChangeWanderTypeToStationary();
}

void OnGuardAiTriggered::huntAgain(AiCustomFunctions& ai) {
    ai.ClearIgnorelist();
    ai.ChangeRelationToEnemyWithPlayer();
    ai.ChangeWanderTypeToWaypoint(0);
}

void OnGuardAiTriggered::destroyParent(double delay) {
    // The trigger is a child of the cracker, so removing the parent removes both; without a parent
    // only its own object is the target.
    engine::Transform* parent = transform().parent();
    engine::Entity& target = parent ? parent->entity() : entity();
    if (delay <= 0) {
        engine::World::get().destroy(target);
        return;
    }
    const engine::Ref<engine::Entity> doomed(target);
    invoke("DestroyParent", delay, [doomed] {
        if (engine::Entity* e = doomed.get())
            engine::World::get().destroy(*e);
    });
}

void OnGuardAiTriggered::endStep() {
    // Set before anything else, so that physics steps from here on ask for the emote to stop.
    isImpactFinish = true;
    AiCustomFunctions* ai = aiFunctions.get();
    switch (mCrackerType) {
    case CrackerType::Allergic:
        if (isGuardAffected && ai) {
            huntAgain(*ai);
            ai->StopItching();
        }
        // Allergic keeps the one-second delay even when no guard was caught, unlike the two types
        // below.
        destroyParent(1.0);
        return;
    case CrackerType::Dizzling:
        // No guard was caught, so there is nothing to restore and the cracker goes at once.
        if (!isGuardAffected) {
            destroyParent(0);
            return;
        }
        // Counterpart of the delayed step in onTrigger, which raised true and stopped the guard.
        EventsManager::PlayerHideState.raise(false);
        if (ai && ai->controller())
            ai->controller()->ResumeMovement();
        if (ai)
            ai->ClearIgnorelist();
        if (engine::Entity* fog = currentStylizedFog.get())
            engine::World::get().destroy(*fog);
        if (ai) {
            ai->ChangeRelationToEnemyWithPlayer();
            ai->ChangeWanderTypeToWaypoint(0);
        }
        // The delay leaves physics steps in which onFixedUpdate can stop the dizzy emote, which
        // this case does not do itself.
        destroyParent(1.0);
        return;
    case CrackerType::Smoky:
        if (!isGuardAffected) {
            destroyParent(0);
            return;
        }
        if (ai)
            huntAgain(*ai);
        destroyParent(1.0);
        return;
    case CrackerType::None:
    case CrackerType::Blast:
        return;
    }
}

void OnGuardAiTriggered::registerType() {
    static const bool done = [] {
        FireCrackers::registerType();
        engine::Registry::add<OnGuardAiTriggered>("OnGuardAiTriggered")
            .field("mCrackerType", &OnGuardAiTriggered::mCrackerType)
            .field("waitTime", &OnGuardAiTriggered::waitTime)
            .field("startPatrol", &OnGuardAiTriggered::startPatrol)
            .field("canUpdateNewPath", &OnGuardAiTriggered::canUpdateNewPath)
            .field("setNewPathFromGuard", &OnGuardAiTriggered::setNewPathFromGuard)
            .field("changeBehaviourToStationary", &OnGuardAiTriggered::changeBehaviourToStationary)
            .field("stopDetectingPlayer", &OnGuardAiTriggered::stopDetectingPlayer)
            .field("UpdateNewPathParent", &OnGuardAiTriggered::UpdateNewPathParent)
            .field("impactTime", &OnGuardAiTriggered::impactTime)
            .field("mSource", &OnGuardAiTriggered::mSource)
            .field("impactSound", &OnGuardAiTriggered::impactSound)
            .field("explosionEffectPrefab", &OnGuardAiTriggered::explosionEffectPrefab)
            .field("stylizedFogPrefab", &OnGuardAiTriggered::stylizedFogPrefab);
        return true;
    }();
    (void)done;
}
