#pragma once

// Registers the audio folder's component types with the engine's registry: "AudioManager", "Audio" and
// "TurnOffAudios". Program wiring: call once at start-up; later calls do nothing.
void registerAudio();
