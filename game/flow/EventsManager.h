#pragma once

#include "engine/core/Event.h"

#include <string>

namespace engine {
class Entity;
class RawImage;
class Texture;
} // namespace engine

// The game's event hub: process-wide events that a component raises and that whoever listens at that
// moment handles at once, in subscription order. Listeners subscribe when enabled and unsubscribe when
// disabled. Engine objects and transforms are passed as the entity (valid for the call only: a handler
// that keeps one holds it as engine::Ref). Each raise is traced as "event <member name> <arguments>".
// The lists live for the whole run and survive scene loads.
class EventsManager {
public:
    EventsManager() = delete;

    static engine::Event<> OnTaskCompleted;
    static engine::Event<> OnLevelCompleted;
    static engine::Event<> OnLevelFailed;
    // Task objects of the running level; 0 when no level runs.
    static int totalTasks;
    // (_hintObject, _currentObjectiveTxt, _currentHintTxt)
    static engine::Event<engine::Entity*, std::string, std::string> OnUpdateTaskData;
    static engine::Event<bool> ShowGameObject; // (state)
    static engine::Event<> OnShowInventoryBtn;
    static engine::Event<> OnInteractButtonPressed;
    static engine::Event<> OnControlDisable;
    // (_state). Its one listener replaces the whole list with itself (assign).
    static engine::Event<bool> DisableInteractionManagerEvent;
    static engine::Event<bool> PlayerComponentsDisabler; // (_state)
    static engine::Event<bool> PlayerHideState;          // (_state)
    static engine::Event<engine::Entity*> OnAlerted;     // (_target): the transform's entity
    static engine::Event<bool> PauseAiMovement;          // (_pause)
    // (_index, _startingTime, _delay) [Units: s for both times]
    static engine::Event<int, float, float> currentBgMusicEvent;
    static engine::Event<float> StopBgMusic; // (_delay) [Units: s]
    // (_index, _startingTime, _delay) [Units: s for both times]
    static engine::Event<int, float, float> currentEnemyNearbyMusicEvent;
    static engine::Event<float> StopEnemyNearbyMusic;           // (_delay) [Units: s]
    static engine::Event<bool, bool> PlayerBreathingSoundEvent; // (_canPlayer, _state)
    static engine::Event<> OnPlayerRun;
    static engine::Event<int> ConsumeEnegy;                         // (_giveStamina)
    static engine::Event<std::string, bool> DisableButton;          // (key, state)
    static engine::Event<engine::RawImage*> ImageTakenEvent;        // (_rawImage); not owned
    static engine::Event<bool> ShowGuardCamEvent;                   // (_state)
    static engine::Event<engine::Texture*> SetGuardCamTextureEvent; // (_currentTexture); not owned
    static engine::Event<bool> ResetCameraTextureUiEvent;           // (_state)
    static engine::Event<std::string> DoorCodeGenerator;            // (_codeText)
};
