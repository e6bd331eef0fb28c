#include "engine/render/RegisterRender.h"

#include "engine/render/Camera.h"

namespace engine {

void registerRender() {
    static bool done = false;
    if (done)
        return;
    done = true;
    Camera::registerType();
}

} // namespace engine
