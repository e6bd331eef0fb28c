#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <functional>
#include <vector>

namespace Vex {

// The first-play tutorial's panels, one shown at a time. The controls advance the steps, not the
// manager: each control's own handling runs one row of the step table through AdvanceStep (hooks the
// game installs into the touch controls and the exploration kit, RegisterTutorial). The step reached is
// the int preference "Tutorial" (absent reads as 0), written without a flush, so the tutorial runs once
// per installation:
//   0 move panel shown or pending; 1 look panel shown; 2 run panel shown; 3 panels hidden, waiting for
//   the first item; 4 item panel shown, done.
//
// Trace rows (kind "tutorial"): "panel <i>" when panel i is shown, "hidden" when every panel is hidden
// and none shown. Main thread only; every operation is safe from inside any hook or callback.
class TutorialManager : public engine::Component {
public:
    std::vector<engine::Ref<engine::Entity>> TutorialSequenceList; // the panels in step order; content
    int Count = 0;                                                 // panels shown in this scene

    // The manager created last; empty once it is destroyed.
    static engine::Ref<TutorialManager> Instance;
    // Set to the created manager's ActiveTutorial. It holds the manager by handle: once the manager is
    // destroyed a call does nothing.
    static std::function<void(int index, bool show)> ShowTutorial;

    // Hides every panel; with `Show`, then shows panel `index` and counts it. An index outside the list
    // gives one error line and leaves every panel hidden.
    void ActiveTutorial(int index, bool Show);
    // Panel 0, when the store holds no "Tutorial" key.
    void CallTutorial();
    void ShowSpecificTutorial(int number);
    void DisableTutotials();
    void ExtraTaskCalls(int index);

    // One row of the step table: when the saved step is `required`, ActiveTutorial(index, show) on
    // Instance and saves `required` + 1. Nothing without a live Instance. Returns whether it advanced.
    static bool AdvanceStep(int required, int index, bool show);
    // The saved step as the controls read it: absent, or held under another type, reads as 0.
    static int SavedStep();

    // "Vex.TutorialManager": TutorialSequenceList; CallTutorial, ShowSpecificTutorial (int),
    // DisableTutotials and ExtraTaskCalls (int) for content to bind.
    static void registerType();

protected:
    void onCreate() override;
};

} // namespace Vex
