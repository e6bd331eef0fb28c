/*
 * Shows one tutorial panel at a time and keeps the step reached in the preference store.
 * CallTutorial opens panel 0 on a fresh store; after that AdvanceStep checks the saved step,
 * switches panels through ActiveTutorial and saves the next step. The static Instance and
 * ShowTutorial lead callers to the current manager, and a reset empties both.
 */
#include "game/flow/TutorialManager.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Reset.h"
#include "engine/core/Trace.h"
#include "engine/prefs/Prefs.h"
#include "game/flow/PrefKeys.h"
#include "game/flow/Singleton.h"

#include <fmt/format.h>

namespace Vex {

engine::Ref<TutorialManager> TutorialManager::Instance;
std::function<void(int, bool)> TutorialManager::ShowTutorial;

namespace {
const bool registered = (engine::Reset::add([] {
                             TutorialManager::Instance.reset();
                             TutorialManager::ShowTutorial = nullptr;
                         }),
                         true);
} // namespace

void TutorialManager::onCreate() {
    (void)registered;
    Singleton::findOnly(Instance, *this);
    ShowTutorial = [manager = engine::Ref<TutorialManager>(*this)](int index, bool show) {
        if (TutorialManager* m = manager.get())
            m->ActiveTutorial(index, show);
    };
}

void TutorialManager::ActiveTutorial(int index, bool Show) {
    // Every panel goes off first, so the one switched on below is the only active one in the list.
    for (const engine::Ref<engine::Entity>& panel : TutorialSequenceList)
        if (engine::Entity* e = panel.get())
            e->setActive(false);
    if (!Show) {
        engine::Trace::record("tutorial", "hidden");
        return;
    }
    // The sign test comes before the cast, since -1 would turn into a huge unsigned index. A
    // listed panel that no longer exists also gives null and takes the error path.
    engine::Entity* panel = index >= 0 && std::size_t(index) < TutorialSequenceList.size()
                                ? TutorialSequenceList[std::size_t(index)].get()
                                : nullptr;
    if (!panel) {
        engine::Log::error(fmt::format("TutorialManager {}: no tutorial panel {} (the list holds {}); "
                                       "every panel stays hidden",
                                       entity().path(), index, TutorialSequenceList.size()));
        engine::Trace::record("tutorial", "hidden");
        return;
    }
    panel->setActive(true);
    ++Count;
    engine::Trace::record("tutorial", fmt::format("panel {}", index));
}

void TutorialManager::CallTutorial() {
    // Tests for the key, not its value: the first AdvanceStep writes it, and while it exists this
    // call does nothing.
    if (!engine::Prefs::hasKey(PrefKeys::Tutorial))
        ActiveTutorial(0, true);
}

void TutorialManager::ShowSpecificTutorial(int number) {
    // Empty until a manager is created and again after a reset; calling an empty std::function
    // would throw.
    if (ShowTutorial)
        ShowTutorial(number, true);
}

void TutorialManager::DisableTutotials() {
    ActiveTutorial(0, false);
}

void TutorialManager::ExtraTaskCalls(int) {}

int TutorialManager::SavedStep() {
    return engine::Prefs::getInt(PrefKeys::Tutorial, 0);
}

bool TutorialManager::AdvanceStep(int required, int index, bool show) {
    TutorialManager* manager = Instance.get();
    // Controls can call this repeatedly: AdvanceStep(0, 1, true) shows panel 1 and saves 1, so the
    // same call then finds 1 instead of 0 and returns false.
    if (!manager || SavedStep() != required)
        return false;
    manager->ActiveTutorial(index, show);
    // Saved even when ActiveTutorial found no such panel, so a short list does not hold up later
    // steps.
    engine::Prefs::setInt(PrefKeys::Tutorial, required + 1);
    return true;
}

void TutorialManager::registerType() {
    engine::Registry::add<TutorialManager>("Vex.TutorialManager")
        .field("TutorialSequenceList", &TutorialManager::TutorialSequenceList)
        .operation("CallTutorial", &TutorialManager::CallTutorial)
        .operation("ShowSpecificTutorial", &TutorialManager::ShowSpecificTutorial)
        .operation("DisableTutotials", &TutorialManager::DisableTutotials)
        .operation("ExtraTaskCalls", &TutorialManager::ExtraTaskCalls);
}

} // namespace Vex
