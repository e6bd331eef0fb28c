#pragma once

namespace engine {

// Registers the audio components with the Registry under their content names: "AudioSource".
// Idempotent; called once by the app, and by tests.
void registerAudioComponents();

} // namespace engine
