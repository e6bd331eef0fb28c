/*
 * Keeps at most one live indicator for this marker, held in Indicator. onEnable tries to make it,
 * onLateUpdate retries in case the registry was not there yet, and onDisable destroys it.
 */
#include "game/ui/DirectionalArrow.h"

#include "engine/core/Registry.h"
#include "platform/indicators/IndicatorRegistry.h"

DirectionalArrow::DirectionalArrow() {
    wantHooks(engine::HookLateUpdate);
}

bool DirectionalArrow::createIndicator() {
    indicators::IndicatorRegistry* registry = indicators::IndicatorRegistry::instance();
    if (!registry || Indicator.isAlive())
        return false;
    Indicator = &registry->CreateDirectionIndicator(entity(), indicators::IndicatorType::Waypoint);
    return true;
}

void DirectionalArrow::onEnable() {
    createIndicator();
}

void DirectionalArrow::onLateUpdate() {
    // createIndicator returns false while an indicator is alive, so one made by onEnable leaves
    // isShown false and the check goes on each late frame.
    if (!isShown && createIndicator())
        isShown = true;
}

void DirectionalArrow::onDisable() {
    if (indicators::DirectionIndicator* indicator = Indicator.get())
        indicator->Destroy();
    Indicator.reset();
}

void DirectionalArrow::registerType() {
    engine::Registry::add<DirectionalArrow>("DirectionalArrow");
}
