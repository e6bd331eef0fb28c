/*
 * Holds an image's sprite and its two 0..1 amounts, and narrows pointer hits by the sprite's
 * alpha.
 */
#include "engine/ui/Image.h"

#include "engine/core/Entity.h"
#include "engine/core/Trace.h"

#include <algorithm>
#include <fmt/format.h>

namespace engine {

void Image::setSprite(Sprite sprite) {
    // Setting the same sprite again stops here, so it leaves no trace record.
    if (sprite == sprite_)
        return;
    sprite_ = std::move(sprite);
    // Tested first so that the path and the text are built only when they will be used.
    if (Trace::keeps())
        Trace::record("ui", fmt::format("sprite {} {}", entity().path(),
                                        sprite_.empty() ? std::string("none") : sprite_.path().path));
}

// Content may write values outside the range; they read clamped.
float Image::fillAmount() const {
    return std::clamp(fillAmount_, 0.0f, 1.0f);
}
void Image::setFillAmount(float amount) {
    fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
}

float Image::alphaHitThreshold() const {
    return std::clamp(alphaHitThreshold_, 0.0f, 1.0f);
}
void Image::setAlphaHitThreshold(float threshold) {
    alphaHitThreshold_ = std::clamp(threshold, 0.0f, 1.0f);
}

bool Image::acceptsHit(glm::vec2 uv) const {
    const float threshold = alphaHitThreshold();
    // Settles the cases that need no pixel, so the texture is read only when there is a picture.
    // With a threshold of 0.5, alpha 0.4 lets the pointer through and 0.5 takes the hit.
    if (threshold <= 0.0f || !sprite_.hasPicture())
        return true;
    return sprite_.texture()->alphaAt(uv) >= threshold;
}

void Image::registerType() {
    auto type = Registry::add<Image>("Image");
    describeGraphic(type)
        .field("sprite", &Image::sprite_)
        .field("fillAmount", &Image::fillAmount_)
        .field("alphaHitThreshold", &Image::alphaHitThreshold_)
        .operation("SetFillAmount", &Image::setFillAmount);
}

} // namespace engine
