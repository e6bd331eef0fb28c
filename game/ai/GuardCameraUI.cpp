/*
 * Connects three global events to the guard camera picture for as long as the component is
 * enabled. Texture changes go through textureSequence, a task that blanks the picture, waits and
 * then reveals the new one, while the reset event reaches the same tint helper directly. Both
 * wired references are looked up at each use, and a missing one turns that step into a no-op.
 */
#include "game/ai/GuardCameraUI.h"

#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "engine/core/Trace.h"
#include "engine/ui/Texture.h"
#include "game/flow/EventsManager.h"

#include <fmt/format.h>

void GuardCameraUI::onEnable() {
    // Each subscription binds to this object, so one added here needs its counterpart in
    // onDisable.
    EventsManager::SetGuardCamTextureEvent.subscribe<&GuardCameraUI::SetCameraTexture>(*this);
    EventsManager::ShowGuardCamEvent.subscribe<&GuardCameraUI::ShowGuardCamUI>(*this);
    EventsManager::ResetCameraTextureUiEvent.subscribe<&GuardCameraUI::ResetCameraTexture>(*this);
}

void GuardCameraUI::onDisable() {
    EventsManager::SetGuardCamTextureEvent.unsubscribe<&GuardCameraUI::SetCameraTexture>(*this);
    EventsManager::ShowGuardCamEvent.unsubscribe<&GuardCameraUI::ShowGuardCamUI>(*this);
    EventsManager::ResetCameraTextureUiEvent.unsubscribe<&GuardCameraUI::ResetCameraTexture>(*this);
}

void GuardCameraUI::ShowGuardCamUI(bool _state) {
    engine::Entity* panel = GuardCamUIParent.get();
    // An unchanged state returns early, so the trace holds only real changes.
    if (!panel || panel->activeSelf() == _state)
        return;
    panel->setActive(_state);
    engine::Trace::record("ui", fmt::format("show {} {}", panel->path(), _state));
}

void GuardCameraUI::tint(bool black) {
    engine::RawImage* image = GuardCamTexture.get();
    if (!image)
        return;
    const glm::vec4 colour = black ? glm::vec4(0, 0, 0, 1) : glm::vec4(1, 1, 1, 1);
    if (image->color() == colour)
        return;
    image->setColor(colour);
    engine::Trace::record("ui", fmt::format("color {} {:g} {:g} {:g} {:g}", image->entity().path(), colour.r,
                                            colour.g, colour.b, colour.a));
}

void GuardCameraUI::ResetCameraTexture(bool _state) {
    tint(_state);
}

void GuardCameraUI::SetCameraTexture(engine::Texture* _currentTexture) {
    // The raw pointer becomes a shared one before the task starts, which keeps the texture alive
    // through the one-second wait. Null is passed on and reaches setTexture as null.
    startSequence(textureSequence(_currentTexture ? _currentTexture->shared_from_this() : nullptr));
}

engine::Task GuardCameraUI::textureSequence(std::shared_ptr<engine::Texture> texture) {
    tint(true);
    co_await engine::wait(1.0);
    tint(false);
    // Looked up after the wait because the image may have been destroyed meanwhile.
    if (engine::RawImage* image = GuardCamTexture.get()) {
        image->setTexture(texture);
        engine::Trace::record("ui", fmt::format("texture {} {}", image->entity().path(),
                                                texture ? texture->name() : std::string("null")));
    }
}

void GuardCameraUI::registerType() {
    static const bool done = [] {
        engine::Registry::add<GuardCameraUI>("GuardCameraUI")
            .field("GuardCamTexture", &GuardCameraUI::GuardCamTexture)
            .field("GuardCamUIParent", &GuardCameraUI::GuardCamUIParent)
            .operation("ShowGuardCamUI", &GuardCameraUI::ShowGuardCamUI)
            .operation("ResetCameraTexture", &GuardCameraUI::ResetCameraTexture);
        return true;
    }();
    (void)done;
}
