/*
 * Waits the configured delay and then asks GameManager for the gameplay scene, with Skip making
 * the same request at once.
 */
#include "game/flow/LoadNextScene.h"

#include "engine/core/Registry.h"
#include "game/flow/GameManager.h"

void LoadNextScene::onStart() {
    invoke("loadNextScene", Delay, [this] { loadNextScene(); });
}

void LoadNextScene::loadNextScene() {
    // Without a GameManager the call does nothing and is not retried.
    if (GameManager* manager = GameManager::instance.get())
        manager->LoadGamePlayScene();
}

void LoadNextScene::Skip() {
    loadNextScene();
}

void LoadNextScene::registerType() {
    engine::Registry::add<LoadNextScene>("LoadNextScene")
        .field("Delay", &LoadNextScene::Delay)
        .field("SceneIDToLoad", &LoadNextScene::SceneIDToLoad)
        .operation("loadNextScene", &LoadNextScene::loadNextScene)
        .operation("Skip", &LoadNextScene::Skip);
}
