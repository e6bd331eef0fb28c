/*
 * Drives one shared warning overlay from the trigger events of many zones. Enter creates the
 * overlay if none is alive, Stay keeps telling it that the player is going wrong, and Exit
 * withdraws that. The overlay is held in a static reference, so whichever zone creates it, the
 * others find and update the same one.
 */
#include "game/ui/AlertOnWrongDirectionTrigger.h"

#include "engine/content/Content.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Reset.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "game/flow/Tags.h"

#include <fmt/format.h>
#include <string>
#include <vector>

engine::Ref<WrongDirectionUI> AlertOnWrongDirectionTrigger::currentWrongDirectionFadeUI;

namespace {
// The static reference outlives a single scene, so an engine reset has to clear it. The comma
// expression only yields a value for the constant, which lets the registration run during static
// initialisation.
const bool alertOnWrongDirectionTriggerRegistered =
    (engine::Reset::add([] { AlertOnWrongDirectionTrigger::currentWrongDirectionFadeUI.reset(); }), true);
} // namespace

void AlertOnWrongDirectionTrigger::onTrigger(engine::TriggerPhase phase, engine::Component& otherCollider) {
    (void)alertOnWrongDirectionTriggerRegistered;
    if (!otherCollider.entity().compareTag(Tags::Player))
        return;
    WrongDirectionUI* overlay =
        currentWrongDirectionFadeUI.isAlive() ? currentWrongDirectionFadeUI.get() : nullptr;
    switch (phase) {
    case engine::TriggerPhase::Enter:
        // With an overlay already alive, Enter does nothing; the next Stay reports the player.
        if (!overlay)
            createOverlay();
        break;
    case engine::TriggerPhase::Stay:
        if (overlay)
            overlay->SetIsPlayerGoingWrong(true);
        break;
    case engine::TriggerPhase::Exit:
        if (overlay)
            overlay->SetIsPlayerGoingWrong(false);
        break;
    }
}

void AlertOnWrongDirectionTrigger::createOverlay() {
    // Logs the reason once per zone. Only the message is limited: a later entry tries to create
    // the overlay again, since the shared reference is still empty.
    auto refuse = [this](const std::string& why) {
        if (reported_)
            return;
        reported_ = true;
        engine::Log::error(
            fmt::format("AlertOnWrongDirectionTrigger {}: WrongDirectionFadeUIPrefab {}; no warning "
                        "is shown",
                        entity().path(), why));
    };
    if (WrongDirectionFadeUIPrefab.empty()) {
        refuse("is not set");
        return;
    }
    engine::Content::Result made = engine::Content::instantiate(WrongDirectionFadeUIPrefab.path);
    if (!made.ok()) {
        refuse(fmt::format("\"{}\" does not load: {}", WrongDirectionFadeUIPrefab.path,
                           made.faults.front().text()));
        return;
    }
    WrongDirectionUI* overlay = nullptr;
    // Takes the first WrongDirectionUI found in root order; the remaining roots are not searched
    // once one is found.
    for (engine::Entity* root : made.roots)
        if (!overlay)
            overlay = root->getComponentInChildren<WrongDirectionUI>(true);
    if (!overlay) {
        // The template's objects already exist in the world at this point, so every root is
        // destroyed rather than left behind without an owner.
        for (engine::Entity* root : made.roots)
            engine::World::get().destroy(*root);
        refuse(fmt::format("\"{}\" has no WrongDirectionUI", WrongDirectionFadeUIPrefab.path));
        return;
    }
    currentWrongDirectionFadeUI = overlay;
    engine::Trace::record("route", "overlay create");
    // Reports the player at once instead of waiting for the first Stay.
    overlay->SetIsPlayerGoingWrong(true);
}

void AlertOnWrongDirectionTrigger::registerType() {
    engine::Registry::add<AlertOnWrongDirectionTrigger>("AlertOnWrongDirectionTrigger")
        .field("WrongDirectionFadeUIPrefab", &AlertOnWrongDirectionTrigger::WrongDirectionFadeUIPrefab)
        .check([](const AlertOnWrongDirectionTrigger& zone, std::vector<engine::ContentCheck>& faults) {
            // An empty path passes, because a zone may have no template; only a path that names no
            // existing template is a content fault.
            if (!zone.WrongDirectionFadeUIPrefab.empty() &&
                !engine::Content::exists(zone.WrongDirectionFadeUIPrefab.path))
                faults.push_back({"WrongDirectionFadeUIPrefab",
                                  fmt::format("no template \"{}\"", zone.WrongDirectionFadeUIPrefab.path)});
        });
}
