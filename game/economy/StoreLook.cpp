/*
 * Applies saved or freshly chosen store items to a character by showing and hiding entities and
 * swapping material textures. Enabling the player's copy reads the saved selection and passes its
 * items to Change one by one; other code can call Change directly for a single item. Change routes
 * its visibility switches through a small recorder, which writes the net result to the trace at
 * the end. The content check tests for the same wiring gaps that Change would otherwise log at run
 * time.
 */
#include "game/economy/StoreLook.h"

#include "engine/content/JsonRecord.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/prefs/Prefs.h"
#include "game/economy/PurchasedItems.h"
#include "game/flow/PrefKeys.h"

#include <fmt/format.h>
#include <utility>

namespace {
// The entry a store look never applies: the bag has its own owner.
constexpr std::string_view BagsTab = "Bags";

// The objects one Change touched, each with whether it was shown before its first touch, so the trace
// gives one row per object that ends up changed.
class LookChanges {
public:
    // The state before the first touch is what counts: an object that was on, is hidden and then
    // shown again keeps before = true, ends on and gives no row. Empty references from content are
    // ignored.
    void set(engine::Entity* entity, bool shown) {
        if (!entity)
            return;
        bool known = false;
        for (const auto& [ref, before] : touched_)
            known = known || ref.get() == entity;
        if (!known)
            touched_.emplace_back(engine::Ref<engine::Entity>(*entity), entity->activeSelf());
        entity->setActive(shown);
    }
    // Must run after the last set, since it compares the final state with the first one. An object
    // whose reference no longer resolves gives no row.
    void trace() const {
        for (const auto& [ref, before] : touched_)
            if (const engine::Entity* entity = ref.get(); entity && entity->activeSelf() != before)
                engine::Trace::record("look", entity->path() + (entity->activeSelf() ? " on" : " off"));
    }

private:
    std::vector<std::pair<engine::Ref<engine::Entity>, bool>> touched_;
};
} // namespace

void StoreLook::onCreate() {
    if (!Items.empty())
        allItemsTab = Items->EconomyData.consumableItems.PlayerSelectionItems;
}

void StoreLook::onEnable() {
    if (!isPlayer)
        return;
    // Without the key the list keeps what it already holds, which is nothing on a new component,
    // and the loop below runs on that.
    if (engine::Prefs::hasKey(PrefKeys::PlayerSelection)) {
        std::string why;
        auto saved =
            engine::fromJson<PurchasedItems>(engine::Prefs::getString(PrefKeys::PlayerSelection), &why);
        if (!saved) {
            engine::Log::error(fmt::format("{}: \"{}\" does not parse ({}); nothing applied", who(),
                                           PrefKeys::PlayerSelection, why));
            return;
        }
        SelectedItems = std::move(saved->PurchasedSave);
    }
    // A copy: showing an object runs its hooks, which may enable this component again.
    const std::vector<SaveItems> selection = SelectedItems;
    for (const SaveItems& item : selection)
        Change(item.tabName, item.savedItems);
}

void StoreLook::Change(const std::string& CurrentTabName, const ItemCost& SelectedItem) {
    LookChanges looks;
    // By index, each entry copied before it is applied: a hook run by a show or hide may change the list.
    for (std::size_t e = 0; e < bodyObjects.size(); ++e) {
        // There is no break after a match, so several entries with the same ID are all applied, in
        // list order.
        if (bodyObjects[e].ID == BagsTab || bodyObjects[e].ID != CurrentTabName)
            continue;
        const CharacterChange entry = bodyObjects[e];
        for (const auto& hidden : entry.DisableThis)
            looks.set(hidden.get(), false);
        looks.set(entry.EnableThis.get(), true);
        // Hiding the whole group first leaves just the matching item visible. If no detail has the
        // selected ID, the group stays hidden.
        for (const SceneObjectDetail& detail : entry.gameObjectDetail)
            looks.set(detail.objectReferance.get(), false);
        for (std::size_t d = 0; d < entry.gameObjectDetail.size(); ++d) {
            const SceneObjectDetail& detail = entry.gameObjectDetail[d];
            if (detail.ID != SelectedItem.ID)
                continue;
            if (engine::Entity* shown = detail.objectReferance.get()) {
                looks.set(shown, true);
                engine::Log::info(SelectedItem.ID + " is active");
            }
            const std::string where = fmt::format("bodyObjects[{}].gameObjectDetail[{}]", e, d);
            // With no texture of its own, a detail borrows the main texture of its MaterialObject.
            // This case and the ObjectTexture case below exclude each other, so a detail is
            // retextured at most once per call.
            if (!detail.MainMaterial.empty() && !detail.ObjectTexture) {
                if (detail.MaterialObject.empty()) {
                    engine::Log::error(fmt::format(
                        "{}: {} has no ObjectTexture and no MaterialObject; not retextured", who(), where));
                    // Skips the rest of this detail only; its object has already been shown and
                    // later details still run.
                    continue;
                }
                detail.MainMaterial->setMainTexture(detail.MaterialObject->mainTexture);
                engine::Log::info(
                    fmt::format("seletect tab is {} : seleted id : {}", CurrentTabName, detail.ID));
            }
            if (detail.ObjectTexture) {
                if (detail.MainMaterial.empty()) {
                    engine::Log::error(fmt::format(
                        "{}: {} has an ObjectTexture but no MainMaterial; not retextured", who(), where));
                    continue;
                }
                detail.MainMaterial->setMainTexture(detail.ObjectTexture);
                engine::Log::info(fmt::format("Change Texture with seletect tab is {} : seleted id : {}",
                                              CurrentTabName, detail.ID));
            }
        }
    }
    looks.trace();
}

// Both conditions mirror the error branches in Change, so a change to one needs the same change in
// the other. Indices in the message count from 0.
void StoreLook::checkDetails(std::vector<engine::ContentCheck>& faults) const {
    for (std::size_t e = 0; e < bodyObjects.size(); ++e)
        for (std::size_t d = 0; d < bodyObjects[e].gameObjectDetail.size(); ++d) {
            const SceneObjectDetail& detail = bodyObjects[e].gameObjectDetail[d];
            const std::string where = fmt::format("bodyObjects[{}].gameObjectDetail[{}]", e, d);
            if (detail.ObjectTexture && detail.MainMaterial.empty())
                faults.push_back(
                    {"bodyObjects", where + ": an ObjectTexture needs a MainMaterial to retexture"});
            if (!detail.MainMaterial.empty() && !detail.ObjectTexture && detail.MaterialObject.empty())
                faults.push_back(
                    {"bodyObjects",
                     where + ": a MainMaterial needs an ObjectTexture or a MaterialObject to copy from"});
        }
}

std::string StoreLook::who() const {
    return fmt::format("{} {}", engine::Registry::nameOf(*this), entity().path());
}
