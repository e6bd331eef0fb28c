/*
 * Checks the guard camera view from trigger to picture. A player entering a trigger zone, or an
 * event raised directly, switches the cameras, and the HUD shows or hides its panel to match. The
 * tests build cameras, HUD and zones by hand, advance time so that overlaps and delays take
 * effect, then read the render target, the picture and the trace.
 */
#include "game/ai/GuardCamera.h"

#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraRenderTarget.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Texture.h"
#include "game/ai/GuardCamTrigger.h"
#include "game/ai/GuardCameraUI.h"
#include "game/ai/RegisterAi.h"
#include "game/flow/EventsManager.h"

#include <gtest/gtest.h>

namespace {

class GuardCameraTest : public testing::Test {
public:
    engine::World& world = engine::World::get();
    void SetUp() override { registerAi(); }
    void run(double s) { world.advance(s, 1.0 / 60.0); }

    // A camera at the origin looking along +Z, off until shown.
    engine::Entity& camera(const std::string& name, engine::RawImage* display) {
        // The display is filled in before the batch closes. A null display leaves the target
        // without a picture, as for camera B below.
        world.beginBatch();
        engine::Entity& e = world.createEntity(name);
        e.addComponent<engine::Camera>().setEnabled(false);
        auto& target = e.addComponent<engine::CameraRenderTarget>();
        if (display)
            target.display = engine::Ref<engine::RawImage>(*display);
        e.addComponent<GuardCamera>();
        world.endBatch();
        return e;
    }

    // The UI component sits on the root and not on the panel, because the panel is what gets
    // switched off and starts inactive. The panel comes back through the reference parameter. The
    // names form the path Hud/CamPanel/Picture that a trace check relies on.
    engine::RawImage& hud(engine::Entity*& panel) {
        engine::Entity& root = world.createEntity("Hud");
        panel = &world.createEntity("CamPanel", &root);
        engine::Entity& picture = world.createEntity("Picture", panel);
        auto& image = picture.addComponent<engine::RawImage>();
        panel->setActive(false);
        world.beginBatch();
        auto& ui = root.addComponent<GuardCameraUI>();
        ui.GuardCamTexture = engine::Ref<engine::RawImage>(image);
        ui.GuardCamUIParent = engine::Ref<engine::Entity>(*panel);
        world.endBatch();
        return image;
    }

    // The box reaches 1 unit to each side of its position, so zones at x = 10 and x = -10 cannot
    // overlap and the player is in one at most.
    GuardCamTrigger& zone(glm::vec3 at, bool show) {
        engine::Entity& e = world.createEntity(show ? "CamOn" : "CamOff");
        e.transform().setPosition(at);
        auto& box = e.addComponent<engine::BoxCollider>();
        box.setSize({2, 2, 2});
        box.setTrigger(true);
        auto& t = e.addComponent<GuardCamTrigger>();
        t.showCam = show;
        return t;
    }
};

TEST_F(GuardCameraTest, TriggersFollowTheLastEventAndTheCameraRendersWhatItSees) {
    engine::Entity* panel = nullptr;
    engine::RawImage& picture = hud(panel);
    engine::Entity& cam = camera("Cam", &picture);
    engine::Entity& guard = world.createEntity("Guard");
    // Six units down the camera's line of sight, so the guard is what the camera should report
    // first.
    guard.transform().setPosition({0, 0, 6});
    guard.addComponent<engine::BoxCollider>();
    zone({10, 0, 0}, true);
    zone({-10, 0, 0}, false);
    engine::Entity& player = world.createEntity("Player");
    player.setTag("Player");
    player.addComponent<engine::CharacterController>();
    player.transform().setPosition({10, 0, 0});
    run(0.1);
    auto& target = *cam.getComponent<engine::CameraRenderTarget>();
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_TRUE(target.rendering());
    EXPECT_GT(target.framesRendered(), 0);
    EXPECT_EQ(picture.texture(), target.texture());
    ASSERT_FALSE(target.seen().empty());
    EXPECT_EQ(target.seen().front().get(), &guard);
    EXPECT_FALSE(engine::Trace::find("camera", "Cam sees Guard").empty());
    // Entering the same showing trigger again leaves the view on.
    player.transform().setPosition({0, 0, -20});
    // The stop far from both zones needs its own run. Without it the move away and back would fall
    // between two steps and there would be no second entry.
    run(0.1);
    player.transform().setPosition({10, 0, 0});
    run(0.1);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_TRUE(target.rendering());
    // A trigger with showCam false stops the cameras and hides the panel.
    player.transform().setPosition({-10, 0, 0});
    run(0.1);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(target.rendering());
    // Comparing the count 0.2 s later shows that frames have really stopped, beyond the rendering
    // flag being false.
    const std::int64_t frames = target.framesRendered();
    run(0.2);
    EXPECT_EQ(target.framesRendered(), frames);
    EXPECT_FALSE(engine::Trace::find("camera", "Cam render off").empty());
}

// Switching off a camera that feeds the picture turns it black at once, even while another camera
// still renders. White returns in two ways: immediately through the reset event, or with a delay
// after a texture is set.
TEST_F(GuardCameraTest, DisablingOneCameraBlackensThePictureUntilResetOrATexture) {
    engine::Entity* panel = nullptr;
    engine::RawImage& picture = hud(panel);
    engine::Entity& a = camera("A", &picture);
    camera("B", nullptr);
    run(0.1);
    EventsManager::ShowGuardCamEvent.raise(true);
    a.setActive(false);
    EXPECT_EQ(picture.color(), glm::vec4(0, 0, 0, 1));
    EXPECT_TRUE(world.find("B")->getComponent<engine::Camera>()->enabled()); // others still render
    // The picture is restored although the event carries false.
    EventsManager::ResetCameraTextureUiEvent.raise(false);
    EXPECT_EQ(picture.color(), glm::vec4(1, 1, 1, 1));
    // Off and on again, to make the picture black a second time for the texture case.
    a.setActive(true);
    a.setActive(false);
    // Kept in a local because the event passes a raw pointer, and the texture must still exist
    // when it is compared about a second later.
    const std::shared_ptr<engine::Texture> view = engine::Texture::create("View", 4, 4);
    EventsManager::SetGuardCamTextureEvent.raise(view.get());
    // The two runs bracket the delay: still black after 0.9 s, white after 1.1 s.
    run(0.9);
    EXPECT_EQ(picture.color(), glm::vec4(0, 0, 0, 1));
    run(0.2);
    EXPECT_EQ(picture.color(), glm::vec4(1, 1, 1, 1));
    EXPECT_EQ(picture.texture(), view.get());
    EXPECT_FALSE(engine::Trace::find("ui", "texture Hud/CamPanel/Picture View").empty());
}

} // namespace
