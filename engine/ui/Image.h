#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {

// A picture element: a sprite tinted by the colour, filled up to a fill amount, and optionally taking
// pointer hits only where the sprite is opaque enough.
class Image : public Graphic {
public:
    const Sprite& sprite() const { return sprite_; }
    // A different sprite is recorded as "ui sprite <path> <sprite path>" ("none" for no sprite).
    void setSprite(Sprite sprite);

    // How much of the picture shows. [Limit: 0..1, clamped] default 1
    float fillAmount() const;
    void setFillAmount(float amount);

    // Minimum alpha of the sprite's pixel under the pointer for a hit. 0 (the default) takes hits on the
    // whole box; above 0, transparent parts let the pointer through to what lies below. An image without
    // a picture takes hits on its whole box. [Limit: 0..1, clamped]
    float alphaHitThreshold() const;
    void setAlphaHitThreshold(float threshold);

    bool acceptsHit(glm::vec2 uv) const override;

    static void registerType();

private:
    Sprite sprite_;
    float fillAmount_ = 1.0f;
    float alphaHitThreshold_ = 0.0f;
};

} // namespace engine
