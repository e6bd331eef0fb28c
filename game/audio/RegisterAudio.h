#pragma once

// Registers the audio folder's component types with the engine's registry: "AudioManager", "Audio",
// "TurnOffAudios", "PlayerSounds", "Background3dAudio", "BackgroundAudioTrigger" and "EnemyNearAudio".
// Program wiring: call once at start-up; later calls do nothing.
void registerAudio();
