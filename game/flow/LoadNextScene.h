#pragma once

#include "engine/core/Component.h"

// The start-up scene's hand-over: `Delay` seconds after its scene starts, it asks the game manager to
// load the scene of the chosen mode (the menu scene at start). A skip button hands over at once; the
// scheduled hand-over still comes and is then dropped while that load runs.
class LoadNextScene : public engine::Component {
public:
    int Delay = 0;         // [Units: s] set in content
    int SceneIDToLoad = 0; // set in content; the game manager chooses the scene

    void loadNextScene();
    void Skip();

    // "LoadNextScene": Delay and SceneIDToLoad as fields; loadNextScene and Skip as operations.
    static void registerType();

protected:
    void onStart() override;
};
