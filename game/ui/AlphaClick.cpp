/*
 * Sets the alpha hit threshold on the image of its own object at start, so that clicks pass
 * through the picture's faint parts.
 */
#include "game/ui/AlphaClick.h"

#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "engine/ui/Image.h"

void AlphaClick::onStart() {
    img = engine::Ref<engine::Image>(entity().getComponent<engine::Image>());
    if (engine::Image* image = img.get())
        image->setAlphaHitThreshold(MinimumAlpha);
}

void AlphaClick::registerType() {
    engine::Registry::add<AlphaClick>("AlphaClick");
}
