/*
 * Tracks, once per late update, which entities the camera on the same entity can see, and traces
 * the changes. A physics query gathers nearby colliders, the camera's box test filters them, and
 * the result replaces the stored list only when it differs. While the camera is off, the frame
 * count and the list keep their last values.
 */
#include "engine/render/CameraRenderTarget.h"

#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "engine/core/Trace.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/WorldShape.h"
#include "engine/render/Camera.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Texture.h"

#include <algorithm>

namespace engine {

CameraRenderTarget::CameraRenderTarget() {
    wantHooks(HookLateUpdate);
}

void CameraRenderTarget::onCreate() {
    // The size is read once here; changing width or height later leaves this texture as it is.
    texture_ = Texture::create(entity().name() + " view", width, height);
    if (RawImage* image = display.get())
        image->setTexture(texture_);
}

void CameraRenderTarget::onLateUpdate() {
    const Camera* camera = entity().getComponent<Camera>();
    const bool on = camera && camera->isActiveAndEnabled();
    // Traces only on a change; rendering_ starts false, so a camera that is off from the start
    // traces nothing.
    if (on != rendering_) {
        rendering_ = on;
        Trace::record("camera", entity().name() + (on ? " render on" : " render off"));
    }
    if (on)
        render(*camera);
}

void CameraRenderTarget::render(const Camera& camera) {
    // The smaller limit sets the radius: range 50 with a far plane at 1000 searches 50 metres.
    ++frames_;
    Physics::overlapSphere(transform().position(), std::min(range, camera.farClipPlane()), found_, kAllLayers,
                           false);
    std::vector<Ref<Entity>> now;
    for (Collider* c : found_) {
        Entity& e = c->entity();
        if (&e == &entity() || !camera.isVisible(c->worldShape().bounds()))
            continue;
        // An entity with several visible colliders is listed once, at the place of its first.
        if (std::none_of(now.begin(), now.end(), [&](const Ref<Entity>& r) { return r.get() == &e; }))
            now.emplace_back(e);
    }
    // A reference whose entity is gone reads null and matches no entity in the new list, so its
    // loss counts as a change.
    const bool same =
        now.size() == seen_.size() &&
        std::equal(now.begin(), now.end(), seen_.begin(),
                   [](const Ref<Entity>& a, const Ref<Entity>& b) { return a.get() == b.get(); });
    if (same)
        return;
    seen_ = std::move(now);
    std::string text = entity().name() + " sees";
    for (const Ref<Entity>& r : seen_)
        if (const Entity* e = r.get())
            text += " " + e->name();
    Trace::record("camera", text);
}

void CameraRenderTarget::registerType() {
    // The static initialiser runs once, so repeated calls register the type a single time.
    static const bool done = [] {
        Registry::add<CameraRenderTarget>("CameraRenderTarget")
            .field("width", &CameraRenderTarget::width)
            .field("height", &CameraRenderTarget::height)
            .field("range", &CameraRenderTarget::range)
            .field("display", &CameraRenderTarget::display)
            .check([](const CameraRenderTarget& t, std::vector<ContentCheck>& faults) {
                if (t.width < 1 || t.width > 4096)
                    faults.push_back({"width", "must be 1 to 4096"});
                if (t.height < 1 || t.height > 4096)
                    faults.push_back({"height", "must be 1 to 4096"});
                if (!(t.range > 0))
                    faults.push_back({"range", "must be more than 0"});
            });
        return true;
    }();
    (void)done;
}

} // namespace engine
