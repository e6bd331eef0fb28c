/*
 * Keeps a number in step with an animator parameter: both the start and each Animchange end in
 * apply(), which looks the animator up anew and writes the number.
 */
#include "game/scripting/Play_Animation.h"

#include "engine/animation/Animator.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"

#include <fmt/format.h>

void Play_Animation::onStart() {
    apply();
}

// With totalanims 3 the number runs 1, 2, 3, 1. With both fields at their default of 0, each call
// gives 1.
void Play_Animation::Animchange() {
    // A number past the count (content that set both apart) wraps too, instead of counting up for ever.
    Anim_number = Anim_number >= totalanims ? 1 : Anim_number + 1;
    apply();
}

void Play_Animation::apply() {
    auto* animator = entity().getComponent<engine::Animator>();
    if (!animator) {
        engine::Log::error(fmt::format("Play_Animation {}: no Animator on its object", entity().path()));
        return;
    }
    animator->setInteger("talking_Id", Anim_number);
}

void Play_Animation::registerType() {
    engine::Registry::add<Play_Animation>("Play_Animation")
        .field("totalanims", &Play_Animation::totalanims)
        .field("Anim_number", &Play_Animation::Anim_number)
        .operation("Animchange", &Play_Animation::Animchange);
}
