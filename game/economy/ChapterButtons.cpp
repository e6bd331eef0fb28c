/*
 * Checks saved purchases on each enable and hides the matching buttons; it never shows one again.
 */
#include "game/economy/ChapterButtons.h"

#include "engine/core/Registry.h"
#include "engine/prefs/Prefs.h"
#include "game/flow/PrefKeys.h"

void ChapterButtons::onEnable() {
    // The object's name forms the key, so renaming a button detaches it from its saved purchase.
    for (const auto& ref : Buttons)
        if (engine::Entity* button = ref.get())
            if (engine::Prefs::getInt(PrefKeys::unlocChapter(button->name()), 0) == 1)
                button->setActive(false);
}

void ChapterButtons::registerType() {
    engine::Registry::add<ChapterButtons>("ChapterButtons").field("Buttons", &ChapterButtons::Buttons);
}
