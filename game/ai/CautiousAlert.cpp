/*
 * Looks for the player within a sphere around the entity on each update and raises OnGetCautious,
 * at most once per detectionRate seconds while the player stays inside.
 */
#include "game/ai/CautiousAlert.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/flow/Tags.h"

CautiousAlert::CautiousAlert() {
    wantHooks(engine::HookUpdate);
}

void CautiousAlert::onUpdate() {
    // The member found_ takes the results, and detectedLayer limits which colliders are looked at.
    engine::Physics::overlapSphere(transform().position(), distanceToAlert, found_, detectedLayer);
    for (engine::Collider* c : found_) {
        engine::Log::info(c->entity().name());
        if (!c->entity().compareTag(Tags::Player))
            continue;
        const double now = engine::Time::time();
        // With a detectionRate of 2, an alert at time 10 sets nextDetection to 12, and the next
        // comes on the first update after 12 that finds the player. The return keeps a player with
        // several colliders from being handled again in this update.
        if (now > double(nextDetection)) {
            nextDetection = float(now + double(detectionRate));
            OnGetCautious.invoke();
            return;
        }
    }
}

void CautiousAlert::registerType() {
    static const bool done = [] {
        engine::Registry::add<CautiousAlert>("CautiousAlert")
            .field("detectedLayer", &CautiousAlert::detectedLayer)
            .field("CautiousColor", &CautiousAlert::CautiousColor)
            .field("distanceToAlert", &CautiousAlert::distanceToAlert)
            .field("OnGetCautious", &CautiousAlert::OnGetCautious)
            .field("showGizmo", &CautiousAlert::showGizmo)
            .field("detectionRate", &CautiousAlert::detectionRate)
            .field("nextDetection", &CautiousAlert::nextDetection);
        return true;
    }();
    (void)done;
}
