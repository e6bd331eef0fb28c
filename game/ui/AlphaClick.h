#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Image;
}

// Lets clicks through the see-through parts of its object's image: when it starts, the image takes hits
// only where its picture's alpha is 0.5 or more. Without an image on its object it does nothing.
class AlphaClick : public engine::Component {
public:
    engine::Ref<engine::Image> img; // the image on its own object, found when it starts

    static constexpr float MinimumAlpha = 0.5f;

    // "AlphaClick": no content fields.
    static void registerType();

protected:
    void onStart() override;
};
