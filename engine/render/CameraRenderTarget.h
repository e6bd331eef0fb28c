#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Camera;
class Collider;
class RawImage;
class Texture;

// Renders the Camera on its entity into a texture of its own each frame the camera is enabled: the frame
// is counted and the entities whose collider bounds meet the camera's view (between the clip planes, no
// occlusion) are recorded. `display`, when set, is given the texture when the target is created, so that
// raw image shows the view.
//
// Traced as "camera <entity> render on|off" when the camera starts or stops rendering and "camera <entity>
// sees <names...>" (or "sees" alone) when the set of entities seen changes. [Units: px, metres]
class CameraRenderTarget : public Component {
public:
    CameraRenderTarget();
    static void registerType();

    int width = 256;  // [Limit: 1..4096]
    int height = 144; // [Limit: 1..4096]
    float range = 50; // only colliders this close are considered [Limit: > 0]
    Ref<RawImage> display;

    Texture* texture() const { return texture_.get(); }
    bool rendering() const { return rendering_; }
    std::int64_t framesRendered() const { return frames_; }
    // Entities seen in the last frame rendered, in the order the collision world gave them.
    const std::vector<Ref<Entity>>& seen() const { return seen_; }

protected:
    void onCreate() override;
    void onLateUpdate() override;

private:
    void render(const Camera& camera);

    std::shared_ptr<Texture> texture_;
    bool rendering_ = false;
    std::int64_t frames_ = 0;
    std::vector<Ref<Entity>> seen_;
    std::vector<Collider*> found_; // reused every frame
};

} // namespace engine
