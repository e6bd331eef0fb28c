#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Object.h"
#include "game/ui/WrongDirectionUI.h"

// A wrong-direction zone, on a trigger volume. The first "Player" entry into any zone of the scene, and the
// first after the overlay was destroyed, instantiates the warning overlay (at its template's own pose, no
// parent); every zone shares it. While a "Player" collider stays inside, each physics step tells the
// overlay the player is going wrong; leaving tells it the player is not (even while another zone still
// holds the player, until that zone's next step).
//
// A zone without a template, or whose template has no WrongDirectionUI, logs one error line naming it and
// the field on its first entry, and shows nothing.
//
// Trace (kind "route"): "overlay create" when the overlay is instantiated.
class AlertOnWrongDirectionTrigger : public engine::Component {
public:
    engine::ResourcePath WrongDirectionFadeUIPrefab;

    // The scene's one overlay; reads empty before the first entry and once the overlay is destroyed
    // (by a level failure or with its scene).
    static engine::Ref<WrongDirectionUI> currentWrongDirectionFadeUI;

    // "AlertOnWrongDirectionTrigger": WrongDirectionFadeUIPrefab (a template that exists, or none).
    static void registerType();

protected:
    void onTrigger(engine::TriggerPhase phase, engine::Component& otherCollider) override;

private:
    void createOverlay();

    bool reported_ = false; // the missing-template line was written
};
