#include "engine/audio/AudioComponents.h"

#include "engine/audio/AudioSource.h"

namespace engine {

void registerAudioComponents() {
    // Registrations are program wiring: they survive resets, and a name may be registered only once.
    static const bool done = [] {
        AudioSource::registerType();
        return true;
    }();
    (void)done;
}

} // namespace engine
