/*
 * Runs the program in a real SDL window on a virtual X display and checks the pixels it draws, the
 * trace it writes and the sound it plays. The display is shared by the whole suite, while a
 * program is started for each test and the window session, where one is opened, must go before
 * that program stops. Input is pushed into SDL's event queue for the following frames to take up,
 * and time moves in steps of frameTime. The trace tests give the same input to a second program
 * without a window after restart() and compare the lines.
 */
#include "app/Setup.h"
#include "app/window/SceneView.h"
#include "app/window/WindowSteps.h"
#include "app/window/WindowedPlay.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Content.h"
#include "engine/content/Scenes.h"
#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "engine/core/Reset.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/device/Network.h"
#include "engine/input/ScriptedInput.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/SceneNavigation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scenario/Scenario.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/Texture.h"
#include "engine/ui/UiRect.h"
#include "game/ai/EnemyAI.h"
#include "platform/indicators/IndicatorRegistry.h"
#include "platform/outline/Outline.h"
#include "tests/app/window/VirtualDisplay.h"

#include <SDL.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr float frameTime = 1.0f / 60.0f;
// 492 / 60 = 8.2 s, about ten frames past the hand-over, so the menu is up when
// frames(framesToMainMenu) returns.
constexpr int framesToMainMenu = 492; // the start-up's loading screen hands over to the main menu at 8.033 s
const char* playButton = "UIManager/Canvas/Menus/MainMenu/Play";

class Window : public testing::Test {
protected:
    // Started and ended by the suite's own hooks, so that one server serves every test and DISPLAY
    // is put back once the last of them is done.
    static void SetUpTestSuite() { display = new testing_support::VirtualDisplay(); }
    static void TearDownTestSuite() {
        delete display;
        display = nullptr;
    }

    void SetUp() override {
        // Without a server no window can open; the fatal failure skips the test body and prints
        // the server's reason.
        ASSERT_TRUE(display->error().empty()) << display->error();
        start();
    }
    void TearDown() override {
        // The session goes before the program it was opened in. Tests that restart the program
        // halfway keep the same order by resetting the session themselves first.
        session.reset();
        app::stopProgram();
    }

    static void start() {
        app::Options options;
        options.memoryStore = true;
        options.headless = true;
        app::startProgram(options);
        // The user agreement was given before, and the network is there (simulated, never reached): the
        // consent form and the offline panel would cover the menus.
        engine::Prefs::setInt("UserAgreement", 1);
        engine::Network::setSimulated(true);
    }
    // A fresh program, as a second run of the same input starts from.
    static void restart() {
        app::stopProgram();
        // The tests that compare whole traces after a restart need this between stop and start: a
        // line left over from the first run would stand in front of the second run's.
        engine::Reset::all();
        start();
    }

    app::WindowSession& open(int width, int height) {
        app::WindowSettings settings;
        settings.width = width;
        settings.height = height;
        settings.vsync = false;
        settings.sound = false;
        std::string error;
        session = app::WindowSession::open(settings, error);
        EXPECT_TRUE(session) << error;
        return *session;
    }

    void frames(int count, bool draw = false) {
        // One frame per call, so a failure stops the stepping at the frame it happens in. The
        // ASSERT leaves only this helper, not the test that called it.
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(session->run(1, frameTime));
        if (draw)
            session->present();
    }

    // The pushed event's point is a screen point (bottom-left origin) turned into window coordinates.
    void pushMouse(Uint32 type, glm::vec2 screenPoint) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = int(screenPoint.x);
        // SDL counts y from the top: in a window 720 high, screen y 100 becomes 620.
        e.button.y = engine::Screen::height() - int(screenPoint.y);
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    // Like pushMouse, only queues the event, which needs a frames() call to take effect. Of the
    // key's codes just the scancode is filled in; the keycode stays 0.
    static void pushKey(Uint32 type, SDL_Scancode key) {
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = key;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    static glm::vec4 colourOfImage(const engine::Entity& e) {
        return e.getComponent<engine::Image>()->color();
    }
    // The largest difference on one channel counts. A tolerance of 0.02 is about 5 of the 255
    // steps of an 8-bit channel.
    static bool near(glm::vec3 a, glm::vec3 b, float tolerance) {
        return glm::all(glm::lessThanEqual(glm::abs(a - b), glm::vec3(tolerance)));
    }
    // Whether `pixel` is `base` lit by some amount of the view's light (the same factor on every channel).
    static bool litFrom(glm::vec3 pixel, glm::vec3 base) {
        // The factor that brings `base` closest to `pixel`: {0.3, 0.15, 0} against {0.6, 0.3, 0}
        // gives 0.225 / 0.45 = 0.5. The last condition then rejects another hue, which no single
        // factor can match.
        const float factor = glm::dot(pixel, base) / glm::dot(base, base);
        return factor >= app::SceneView::ambient - 0.03f && factor <= 1.03f &&
               near(pixel, base * factor, 0.03f);
    }

    // A floor 20 m square with its top at y = 0 and a camera above and behind the origin looking at it.
    static engine::Entity& floorAndCamera() {
        engine::Entity& floor = engine::World::get().createEntity("Floor");
        floor.transform().setPosition({0.0f, -0.5f, 0.0f});
        floor.addComponent<engine::BoxCollider>().setSize({20.0f, 1.0f, 20.0f});
        engine::Entity& eye = engine::World::get().createEntity("Eye");
        eye.transform().setPosition({0.0f, 6.0f, -8.0f});
        eye.transform().lookAt({0.0f, 0.0f, 0.0f});
        eye.addComponent<engine::Camera>();
        return floor;
    }
    static engine::Entity& box(const char* name, glm::vec3 at, glm::vec3 size) {
        engine::Entity& e = engine::World::get().createEntity(name);
        e.transform().setPosition(at);
        e.addComponent<engine::BoxCollider>().setSize(size);
        return e;
    }
    // Needs an active camera. A point behind it has no meaningful place on the screen, so that is
    // reported as a failure along with the result.
    glm::vec2 screenOf(glm::vec3 world) const {
        const engine::Camera::ScreenPoint p = engine::Camera::active()->worldToScreenPoint(world);
        EXPECT_TRUE(p.inFront);
        return glm::vec2(p.position);
    }
    // Reads the picture last presented, so a change to the world needs a present() before it shows
    // here.
    glm::vec3 pixelAt(glm::vec3 world) const {
        const glm::vec2 p = screenOf(world);
        return glm::vec3(session->window().pixel(int(p.x), int(p.y)));
    }

    // A walkable triangle's centre well right of the overlay's window, which opens at the top left; none
    // without a navmesh or a camera.
    static std::optional<glm::vec3> navMeshPointRightOfTheOverlay() {
        const auto mesh = engine::SceneNavigation::mesh();
        const engine::Camera* camera = engine::Camera::active();
        if (!mesh || !camera)
            return std::nullopt;
        const engine::NavMeshTriangles tris = mesh->triangles();
        // The first centre inside the limits is taken. The limits leave a margin to the edges of a
        // 1280 by 720 window, so a caller has to open that size.
        for (std::size_t t = 0; t < tris.triangleCount(); ++t) {
            glm::vec3 centre{0.0f};
            for (int k = 0; k < 3; ++k)
                centre += tris.vertices[tris.indices[t * 3 + std::size_t(k)]] / 3.0f;
            const engine::Camera::ScreenPoint p = camera->worldToScreenPoint(centre);
            if (p.inFront && p.position.x > 700 && p.position.x < 1260 && p.position.y > 20 &&
                p.position.y < 700)
                return centre;
        }
        return std::nullopt;
    }

    // A canvas at the root, and an element under `parent` whose centre is `at` from the parent's
    // bottom-left corner. [Units: canvas px]
    static engine::Entity& canvasAtTheRoot() {
        engine::Entity& canvas = engine::World::get().createEntity("Canvas");
        canvas.addComponent<engine::Canvas>();
        return canvas;
    }
    static engine::UiRect& element(engine::Entity& parent, const std::string& name, glm::vec2 at,
                                   glm::vec2 size) {
        // Position and size are canvas units, not window pixels: widths of 1500 are used in a
        // window of 640, so the pixel checks go through screenBox() or screenCentreOf().
        auto& rect = engine::World::get().createEntity(name, &parent).addComponent<engine::UiRect>();
        rect.setAnchor({0, 0});
        rect.setPosition(at);
        rect.setSize(size);
        return rect;
    }

    static std::vector<std::string> linesFrom(std::size_t from) {
        // The caller gets a copy, since the trace goes on growing and a restart empties it. If it
        // holds fewer than `from` lines, the result is empty.
        const auto& lines = engine::Trace::lines();
        return {lines.begin() + std::ptrdiff_t(std::min(from, lines.size())), lines.end()};
    }

    static testing_support::VirtualDisplay* display;
    std::unique_ptr<app::WindowSession> session;
};
testing_support::VirtualDisplay* Window::display = nullptr;

TEST_F(Window, TheMainMenuDrawsEachButtonWhereTheRaycasterPutsItAtEverySize) {
    for (glm::ivec2 size : {glm::ivec2(1280, 720), glm::ivec2(800, 600)}) {
        SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
        // Each size starts from a fresh program, as framesToMainMenu counts from the start of the
        // first scene.
        restart();
        open(size.x, size.y);
        ASSERT_TRUE(engine::Scenes::loadFirst());
        frames(framesToMainMenu, true);
        ASSERT_EQ(engine::Screen::width(), size.x);
        ASSERT_EQ(engine::Screen::height(), size.y);
        const engine::Entity* menu = engine::World::get().findByPath("UIManager/Canvas/Menus/MainMenu");
        ASSERT_TRUE(menu && menu->activeInHierarchy());
        const glm::vec3 background = colourOfImage(*menu);
        int buttons = 0;
        for (const engine::Transform* child : menu->transform().children()) {
            const engine::Entity& button = child->entity();
            if (!button.activeInHierarchy() || !button.getComponent<engine::Button>())
                continue;
            SCOPED_TRACE(button.name());
            ++buttons;
            const auto box = button.getComponent<engine::UiRect>()->screenBox();
            ASSERT_TRUE(box);
            const glm::vec3 colour = colourOfImage(button);
            // Just inside each corner: the button's own colour (its label sits in the middle).
            for (glm::vec2 corner :
                 {box->min + 3.0f, box->max - 3.0f, glm::vec2(box->min.x + 3, box->max.y - 3)}) {
                // Three corners, each 3 px inside. A button drawn smaller or shifted by more than
                // that leaves one of them uncovered, and one reaching too far left covers the
                // point tested outside.
                const glm::vec3 pixel = session->window().pixel(int(corner.x), int(corner.y));
                EXPECT_TRUE(near(pixel, colour, 0.02f)) << "at " << corner.x << "," << corner.y << ": "
                                                        << pixel.r << " " << pixel.g << " " << pixel.b;
            }
            // Just outside: the menu's background.
            const glm::vec3 outside = session->window().pixel(int(box->min.x - 3), int(box->centre().y));
            EXPECT_TRUE(near(outside, background, 0.02f));
            // The label: some pixels along the middle row are neither the button's colour nor the background.
            int labelPixels = 0;
            for (int x = int(box->min.x); x < int(box->max.x); ++x) {
                const glm::vec3 p = session->window().pixel(x, int(box->centre().y));
                labelPixels += !near(p, colour, 0.15f) && !near(p, background, 0.15f);
            }
            EXPECT_GT(labelPixels, 3);
        }
        // Guards against a loop that checked nothing because no button was active.
        EXPECT_GE(buttons, 4);
        session.reset();
    }
}

TEST_F(Window, TheGuardDemoShowsTheFloorAndEachGuardInItsStatesColour) {
    open(1280, 720);
    engine::Content::Result loaded = engine::Content::loadScene("Scenes/GuardDemo.json");
    ASSERT_TRUE(loaded.ok());
    frames(2, true);
    const engine::Camera* camera = engine::Camera::active();
    ASSERT_TRUE(camera);
    const auto pixelAt = [&](glm::vec3 world) {
        const engine::Camera::ScreenPoint p = camera->worldToScreenPoint(world);
        EXPECT_TRUE(p.inFront);
        return glm::vec3(session->window().pixel(int(p.position.x), int(p.position.y)));
    };

    // An open stretch of floor: its top face, lit from above.
    const engine::Entity* floor = engine::World::get().findByPath("Level/Floor");
    ASSERT_TRUE(floor);
    const glm::vec3 floorColour = app::SceneView::colourOf(*floor);
    EXPECT_TRUE(near(pixelAt({2.0f, 0.0f, 2.0f}), app::SceneView::shade(floorColour, {0, 1, 0}), 0.02f));

    engine::Entity* guard = engine::World::get().find("StationaryGuard");
    ASSERT_TRUE(guard);
    auto* ai = guard->getComponent<EnemyAI>();
    // 0.9 m up from the guard's position, which aims the pixel at its body and not at the floor it
    // stands on.
    const glm::vec3 middle = guard->transform().position() + glm::vec3(0.0f, 0.9f, 0.0f);
    const glm::vec3 wander = app::SceneView::colourOf(*guard);
    ASSERT_EQ(ai->currentState, EnemyAI::State::Wander);
    EXPECT_TRUE(litFrom(pixelAt(middle), wander));

    // Calls the state change by its registered name, with the enum passed as an int. Only
    // present() follows: with no step in between, the guard's own update has no chance to leave
    // Attack before the picture is read.
    ASSERT_TRUE(engine::Registry::call(*ai, "UpdateState", engine::Argument(int(EnemyAI::State::Attack))));
    session->present();
    const glm::vec3 attack = app::SceneView::colourOf(*guard);
    // The two colours must differ clearly, or the litFrom checks below could not tell the states
    // apart.
    EXPECT_FALSE(near(attack, wander, 0.1f));
    const glm::vec3 now = pixelAt(guard->transform().position() + glm::vec3(0.0f, 0.9f, 0.0f));
    EXPECT_TRUE(litFrom(now, attack)) << now.r << " " << now.g << " " << now.b;
    EXPECT_FALSE(litFrom(now, wander));

    // An inactive guard is not drawn: the floor shows where it stood.
    guard->setActive(false);
    session->present();
    EXPECT_FALSE(litFrom(pixelAt(middle), attack));

    // The debug overlay opens over the top-left corner and leaves it as it was when closed.
    const glm::vec4 corner = session->window().pixel(60, 720 - 60);
    session->window().setOverlayShown(true);
    frames(1, true);
    // pixel() counts y from the bottom, so 720 - 60 is 60 px below the top edge. The comparisons
    // are exact because nothing but the overlay is meant to change this corner.
    EXPECT_NE(session->window().pixel(60, 720 - 60), corner);
    session->window().setOverlayShown(false);
    frames(1, true);
    EXPECT_EQ(session->window().pixel(60, 720 - 60), corner);
}

TEST_F(Window, DirectionIndicatorsDrawARingOnAGoalInViewAndAnArrowOnTheEdgeOtherwise) {
    open(1280, 720);
    engine::Content::Result loaded = engine::Content::loadScene("Scenes/RouteDemo.json");
    ASSERT_TRUE(loaded.ok());
    frames(2, true);
    const auto* registry = indicators::IndicatorRegistry::instance();
    ASSERT_TRUE(registry);
    const indicators::DirectionIndicator* gate = nullptr;
    for (const indicators::DirectionIndicator* i : registry->indicators())
        if (i->targetPath() == "RouteDemo/Tasks/ReachTheGate/Marker")
            gate = i;
    ASSERT_TRUE(gate);
    const glm::vec3 yellow(1.0f, 214.0f / 255.0f, 64.0f / 255.0f);
    // The ring around the goal ahead: its right-hand side, 22 pixels from the goal's pixel.
    ASSERT_TRUE(gate->placement().onScreen);
    glm::vec2 at = gate->placement().position;
    // The goal's own pixel is not yellow, which tells a hollow ring from a filled disc.
    EXPECT_FALSE(near(glm::vec3(session->window().pixel(int(at.x), int(at.y))), yellow, 0.1f));
    const glm::vec3 ring(session->window().pixel(int(at.x) + 22, int(at.y)));
    EXPECT_TRUE(near(ring, yellow, 0.1f)) << ring.r << " " << ring.g << " " << ring.b;

    // Turned right, the goal is to the left: an arrow on the left edge.
    engine::World::get().findByPath("PlayerRig/Player")->transform().setEulerAngles({0, 90, 0});
    frames(2, true);
    ASSERT_FALSE(gate->placement().onScreen);
    at = gate->placement().position;
    // 60 px is the distance the arrow keeps from the left edge; a pixel either way is allowed for.
    EXPECT_NEAR(at.x, 60, 1);
    const glm::vec3 arrow(session->window().pixel(int(at.x), int(at.y)));
    EXPECT_TRUE(near(arrow, yellow, 0.1f)) << arrow.r << " " << arrow.g << " " << arrow.b;
}

TEST_F(Window, TheOverlayDrawsTheNavmeshOverTheFloor) {
    open(1280, 720);
    ASSERT_TRUE(engine::Content::loadScene("Scenes/GuardDemo.json").ok());
    frames(1);
    // The navmesh has to be there before a point on it is asked for, as
    // navMeshPointRightOfTheOverlay() returns nothing without it.
    ASSERT_TRUE(engine::SceneNavigation::sceneLoaded(0, "Scenes/GuardDemo.json"));
    const std::optional<glm::vec3> world = navMeshPointRightOfTheOverlay();
    ASSERT_TRUE(world) << "no navmesh triangle in view";
    const glm::vec2 point = screenOf(*world);
    frames(1, true);
    // The yardstick is blue minus red: setting the difference against that of the plain floor
    // shows the tint whatever the floor's own colour is.
    const glm::vec4 before = session->window().pixel(int(point.x), int(point.y));
    session->window().setOverlayShown(true);
    frames(1, true);
    const glm::vec4 shown = session->window().pixel(int(point.x), int(point.y));
    // Tinted toward the navmesh's blue.
    EXPECT_GT(shown.b - shown.r, before.b - before.r + 0.05f)
        << before.r << " " << before.g << " " << before.b << " -> " << shown.r << " " << shown.g << " "
        << shown.b;
    session->window().setOverlayShown(false);
    frames(1, true);
    EXPECT_EQ(session->window().pixel(int(point.x), int(point.y)), before);
}

TEST_F(Window, ALeftClickOnPlayGivesTheTraceOfTappingIt) {
    open(1280, 720);
    ASSERT_TRUE(engine::Scenes::loadFirst());
    frames(framesToMainMenu);
    const auto centre = engine::UiRect::screenCentreOf(playButton);
    ASSERT_TRUE(centre);
    // Everything up to here is start-up; only the lines the click adds are compared.
    const std::size_t before = engine::Trace::lines().size();
    pushMouse(SDL_MOUSEBUTTONDOWN, *centre);
    frames(1);
    pushMouse(SDL_MOUSEBUTTONUP, *centre);
    frames(120);
    const std::vector<std::string> clicked = linesFrom(before);
    ASSERT_FALSE(clicked.empty());
    EXPECT_NE(clicked.front().find("ui click " + std::string(playButton)), std::string::npos)
        << clicked.front();
    session.reset();

    restart();
    // No window sets the screen size in this run, so it is given by hand; the Play button then
    // lies where it was clicked.
    engine::Screen::setSize(1280, 720);
    ASSERT_TRUE(engine::Scenes::loadFirst());
    engine::World::get().advance(framesToMainMenu * double(frameTime), frameTime);
    const std::size_t tapped = engine::Trace::lines().size();
    ASSERT_TRUE(engine::ScriptedInput::tapElement(playButton));
    // 121 steps: the one after the press and the 120 after the release.
    engine::World::get().advance(121 * double(frameTime), frameTime);
    EXPECT_EQ(linesFrom(tapped), clicked);
}

TEST_F(Window, AScenarioRunInAWindowTracesAsItDoesHeadless) {
    engine::ContentFaults faults;
    auto settings = engine::Scenario::read(engine::Content::root() / "Scenarios/menus_to_story.json", faults);
    ASSERT_TRUE(settings);
    app::WindowSettings window;
    window.sound = false;
    std::string error;
    // Two answers in one: no value means the window run did not take place, with the reason in
    // `error`, and the value inside is what Scenario::run returned.
    const std::optional<bool> ran = app::runWithWindow(
        window, [&] { return engine::Scenario::run(*settings); }, error);
    ASSERT_TRUE(ran) << error;
    EXPECT_TRUE(*ran);
    const std::vector<std::string> windowed = engine::Trace::lines();
    // Two nearly empty traces would match too easily.
    EXPECT_GT(windowed.size(), 20u);

    // The same screen: what sits where on it (a direction indicator's pixel) is part of the trace.
    restart();
    engine::Screen::setSize(window.width, window.height);
    ASSERT_TRUE(engine::Scenario::run(*settings));
    EXPECT_EQ(engine::Trace::lines(), windowed);
}

TEST_F(Window, ARecordedSessionReplaysHeadlessToTheSameTrace) {
    open(1280, 720);
    // Starts before the first scene is loaded, so that the recording holds the run from its first
    // frame and the replay passes through the same ones.
    session->record({}, 1, frameTime);
    ASSERT_TRUE(engine::Scenes::loadFirst());
    frames(framesToMainMenu);
    // Play, then hold W with Shift for a while, press Escape, lose and regain focus.
    const glm::vec2 play = *engine::UiRect::screenCentreOf(playButton);
    pushMouse(SDL_MOUSEBUTTONDOWN, play);
    frames(1);
    pushMouse(SDL_MOUSEBUTTONUP, play);
    frames(30);
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_W);
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT);
    frames(20);
    pushKey(SDL_KEYUP, SDL_SCANCODE_W);
    pushKey(SDL_KEYUP, SDL_SCANCODE_LSHIFT);
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
    frames(30);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    ASSERT_EQ(SDL_PushEvent(&focus), 1);
    // Frames between the loss and the return keep the two changes apart; pushed together they
    // would both wait for the same frame.
    frames(10);
    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    ASSERT_EQ(SDL_PushEvent(&focus), 1);
    frames(60);
    const std::vector<std::string> played = engine::Trace::lines();
    // The trace and the recording are both taken here, before the session goes and the restart
    // clears the trace.
    const std::string recording = session->recorder()->text(session->framesStepped());
    // Checked before the replay, so a kind of input that was not recorded is named here and not
    // just seen as a difference between two traces.
    for (const char* step : {"\"touchDown\"", "\"touchUp\"", "\"moveInput\": [0, 1]", "\"run\": true",
                             "\"back\"", "\"focus\": false", "\"focus\": true", "\"screen\": [1280, 720]"})
        EXPECT_NE(recording.find(step), std::string::npos) << step << " in\n" << recording;
    session.reset();

    const std::filesystem::path file = std::filesystem::path(testing::TempDir()) / "recorded.json";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before Scenario::read opens it.
    std::ofstream(file) << recording;
    restart();
    engine::ContentFaults faults;
    auto settings = engine::Scenario::read(file, faults);
    for (const auto& f : faults)
        ADD_FAILURE() << f.text();
    ASSERT_TRUE(settings);
    ASSERT_TRUE(engine::Scenario::run(*settings));
    EXPECT_EQ(engine::Trace::lines(), played);
}

TEST_F(Window, AMissingPictureIsAPlainRectangleAndARawImageShowsItsTexture) {
    open(640, 360);
    engine::Entity& canvas = engine::World::get().createEntity("Canvas");
    canvas.addComponent<engine::Canvas>();
    const auto element = [&](const char* name, glm::vec2 at) -> engine::Entity& {
        engine::Entity& e = engine::World::get().createEntity(name, &canvas);
        auto& rect = e.addComponent<engine::UiRect>();
        rect.setAnchor({0, 0});
        rect.setPosition(at);
        rect.setSize({400, 400});
        return e;
    };
    // The two centres are 1000 canvas px apart with sides of 400, so neither element covers the
    // other and each centre shows one of them alone.
    auto& missing = element("Missing", {400, 540}).addComponent<engine::Image>();
    missing.setSprite(engine::Sprite(engine::ResourcePath{"ItemsImage/NoSuchPicture"}));
    missing.setColor({0.9f, 0.1f, 0.2f, 1.0f});
    // If a picture of that name existed, the plain rectangle would not be what is tested, hence
    // this check first.
    ASSERT_FALSE(missing.sprite().hasPicture());
    // A picture drawn at run time, as a security camera fills its view: the window shows its pixels.
    auto view = engine::Texture::create("CameraView", 4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            view->setPixel(x, y, {0.1f, 0.8f, 0.3f, 1.0f});
    element("View", {1400, 540}).addComponent<engine::RawImage>().setTexture(view);
    frames(1, true);

    const auto at = [&](const char* path) {
        const glm::vec2 c = *engine::UiRect::screenCentreOf(path);
        return glm::vec3(session->window().pixel(int(c.x), int(c.y)));
    };
    EXPECT_TRUE(near(at("Canvas/Missing"), {0.9f, 0.1f, 0.2f}, 0.02f));
    EXPECT_TRUE(near(at("Canvas/View"), {0.1f, 0.8f, 0.3f}, 0.02f));
    // Drawn again when it changes.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            view->setPixel(x, y, {0.2f, 0.2f, 0.9f, 1.0f});
    // No step in between: the changed pixels must be picked up by the drawing itself.
    session->present();
    EXPECT_TRUE(near(at("Canvas/View"), {0.2f, 0.2f, 0.9f}, 0.02f));
}

TEST_F(Window, TextsSitLeftCentredOrRightInTheirBoxAsTheyAsk) {
    open(640, 360);
    engine::Entity& canvas = engine::World::get().createEntity("Canvas");
    canvas.addComponent<engine::Canvas>();
    const engine::TextAlignment alignments[] = {engine::TextAlignment::Left, engine::TextAlignment::Centre,
                                                engine::TextAlignment::Right};
    for (int row = 0; row < 3; ++row) {
        engine::Entity& e = engine::World::get().createEntity("Row" + std::to_string(row), &canvas);
        auto& rect = e.addComponent<engine::UiRect>();
        rect.setAnchor({0, 0});
        // Row centres at y = 900, 600 and 300 with a height of 200 leave 100 between the rows, so
        // one row's box never meets another's.
        rect.setPosition({960, 900 - 300 * float(row)});
        rect.setSize({1500, 200});
        // Black behind white text, so a green value above 0.5 marks a label pixel.
        e.addComponent<engine::Image>().setColor({0.0f, 0.0f, 0.0f, 1.0f});
        auto& text = e.addComponent<engine::Text>();
        text.setText("Label");
        text.setFontSize(90);
        text.setColor({1.0f, 1.0f, 1.0f, 1.0f});
        text.setAlignment(alignments[row]);
    }
    frames(1, true);

    // The leftmost and rightmost lit pixel along a row's middle.
    const auto spanOf = [&](int row) {
        const engine::Entity* e = engine::World::get().findByPath("Canvas/Row" + std::to_string(row));
        const engine::UiBox box = *e->getComponent<engine::UiRect>()->screenBox();
        // Starts inside out; if no pixel is lit it stays so, and ASSERT_LT(span.x, span.y) below
        // reports it.
        glm::vec2 span{1e9f, -1e9f};
        // Nine pixel rows around the middle are looked at, so that a letter whose stroke misses
        // the exact middle row still counts.
        for (int x = int(box.min.x) + 1; x < int(box.max.x) - 1; ++x)
            for (int dy = -4; dy <= 4; ++dy)
                if (session->window().pixel(x, int(box.centre().y) + dy).g > 0.5f) {
                    span.x = std::min(span.x, float(x));
                    span.y = std::max(span.y, float(x));
                }
        return std::pair(box, span);
    };
    std::vector<glm::vec2> spans;
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        const auto [box, span] = spanOf(row);
        ASSERT_LT(span.x, span.y) << "the label is drawn";
        // A tenth of the box. Flush left means less than that before the label and more than half
        // the box after it; flush right is the mirror image.
        const float slack = 0.1f * box.size().x;
        switch (row) {
        case 0:
            EXPECT_LT(span.x - box.min.x, slack);
            EXPECT_GT(box.max.x - span.y, box.size().x * 0.5f);
            break;
        case 1:
            EXPECT_NEAR((span.x + span.y) * 0.5f, box.centre().x, 3.0f);
            break;
        default:
            EXPECT_LT(box.max.x - span.y, slack);
            EXPECT_GT(span.x - box.min.x, box.size().x * 0.5f);
        }
        spans.push_back(span);
    }
    // The same label, only moved: its width does not change with the alignment.
    EXPECT_NEAR(spans[0].y - spans[0].x, spans[2].y - spans[2].x, 2.0f);

    // A longer text, then a smaller size: measured again each time, so the label stays centred.
    auto* centred = engine::World::get().findByPath("Canvas/Row1")->getComponent<engine::Text>();
    centred->setText("A longer label");
    session->present();
    const auto [box, longer] = spanOf(1);
    EXPECT_GT(longer.y - longer.x, spans[1].y - spans[1].x + 20.0f);
    EXPECT_NEAR((longer.x + longer.y) * 0.5f, box.centre().x, 3.0f);
    centred->setFontSize(45);
    session->present();
    const glm::vec2 smaller = spanOf(1).second;
    // Half the font size should give about half the width; 0.75 leaves room for rounding.
    EXPECT_LT(smaller.y - smaller.x, (longer.y - longer.x) * 0.75f);
    EXPECT_NEAR((smaller.x + smaller.y) * 0.5f, box.centre().x, 3.0f);
}

TEST_F(Window, AColourFillOrComponentChangedShowsInTheNextFrame) {
    open(640, 360);
    engine::World& world = engine::World::get();
    auto& rect = element(canvasAtTheRoot(), "Box", {960, 540}, {1500, 600});
    engine::Entity& box = rect.entity();
    const glm::vec4 blue{0.1f, 0.2f, 0.9f, 1.0f}, green{0.1f, 0.8f, 0.2f, 1.0f}, red{0.9f, 0.1f, 0.1f, 1.0f};
    // A pointer and not a reference, because it is moved on to a second image after the first is
    // destroyed.
    auto* image = &box.addComponent<engine::Image>();
    image->setColor(blue);
    auto& label = world.createEntity("Label", &box).addComponent<engine::Text>();
    label.setText("Label");
    label.setFontSize(120);
    label.setColor({1.0f, 1.0f, 1.0f, 1.0f});

    const engine::UiBox at = *rect.screenBox();
    // Samples 5 px above the box's lower edge, clear of the label in the middle; x runs from 0 at
    // the left side to 1 at the right.
    const auto pixel = [&](float x) {
        return glm::vec3(session->window().pixel(int(at.min.x + x * at.size().x), int(at.min.y + 5)));
    };
    // How many pixels along the label's middle row are near `colour`.
    const auto labelPixels = [&](glm::vec3 colour) {
        int count = 0;
        for (int x = int(at.min.x); x < int(at.max.x); ++x)
            count += near(glm::vec3(session->window().pixel(x, int(at.centre().y))), colour, 0.1f);
        return count;
    };
    // Here and after the property changes below, present() comes without a step, so the picture
    // must be renewed by the change itself and not by the passing of a frame.
    session->present();
    EXPECT_TRUE(near(pixel(0.1f), glm::vec3(blue), 0.02f));
    EXPECT_GT(labelPixels(glm::vec3(1.0f)), 3);

    image->setColor(green);
    label.setColor(red);
    session->present();
    EXPECT_TRUE(near(pixel(0.1f), glm::vec3(green), 0.02f));
    EXPECT_EQ(labelPixels(glm::vec3(1.0f)), 0);
    EXPECT_GT(labelPixels(glm::vec3(red)), 3);

    image->setFillAmount(0.5f);
    session->present();
    // Half filled, the left end at 0.1 is still covered and the right end at 0.9 is not.
    EXPECT_TRUE(near(pixel(0.1f), glm::vec3(green), 0.02f));
    EXPECT_FALSE(near(pixel(0.9f), glm::vec3(green), 0.1f));

    image->setEnabled(false);
    session->present();
    EXPECT_FALSE(near(pixel(0.1f), glm::vec3(green), 0.1f));

    // Another image in the place of the one destroyed, in the colour the first had at first.
    world.destroy(*image);
    image = &box.addComponent<engine::Image>();
    image->setColor(blue);
    session->present();
    // The destroyed image goes only at the end of a frame, so both are on the box at this moment.
    // The blue must show now and again after the step that removes the old one.
    EXPECT_TRUE(near(pixel(0.9f), glm::vec3(blue), 0.02f));
    frames(1);
    EXPECT_TRUE(near(pixel(0.9f), glm::vec3(blue), 0.02f));
    // A further colour shows that the picture follows the second image and no longer the first.
    image->setColor(green);
    session->present();
    EXPECT_TRUE(near(pixel(0.9f), glm::vec3(green), 0.02f));

    // The label, drawn as a leaf until now, gets a child over the whole box; then loses it again.
    engine::Entity& cover = world.createEntity("Cover", &label.entity());
    cover.addComponent<engine::Image>().setColor(red);
    session->present();
    EXPECT_TRUE(near(pixel(0.9f), glm::vec3(red), 0.02f));
    world.destroy(cover);
    frames(1);
    session->present();
    EXPECT_TRUE(near(pixel(0.9f), glm::vec3(green), 0.02f));
}

TEST_F(Window, ALayoutGroupsCellsAreDrawnWhereTheRaycasterPutsThemAfterEveryChange) {
    open(640, 360);
    engine::World& world = engine::World::get();
    engine::Entity& grid = element(canvasAtTheRoot(), "Grid", {960, 540}, {1800, 960}).entity();
    auto& group = grid.addComponent<engine::LayoutGroup>();
    // Three columns take 3 * 400 + 2 * 50 = 1300 of the 1800 across, and the two rows for five
    // cells 2 * 300 + 50 = 650 of the 960 up, so the cells fit inside the grid.
    group.columns = 3;
    group.cellSize = {400, 300};
    group.spacing = {50, 50};
    // Without a UiRect it fills the grid and takes no cell; the cells draw over it.
    grid.addComponent<engine::Image>();
    world.createEntity("Backdrop", &grid).addComponent<engine::Image>().setColor({0.1f, 0.1f, 0.1f, 1.0f});
    const glm::vec4 colours[] = {{0.9f, 0.1f, 0.1f, 1.0f},
                                 {0.1f, 0.9f, 0.1f, 1.0f},
                                 {0.1f, 0.1f, 0.9f, 1.0f},
                                 {0.9f, 0.9f, 0.1f, 1.0f},
                                 {0.1f, 0.9f, 0.9f, 1.0f}};
    std::vector<engine::Entity*> cells;
    for (int i = 0; i < 5; ++i) {
        // Its own place, used while the group is off: a row along the bottom.
        engine::Entity& cell =
            element(grid, "Cell" + std::to_string(i), {150.0f + 330.0f * float(i), 150.0f}, {200, 200})
                .entity();
        cell.addComponent<engine::Image>().setColor(colours[i]);
        cells.push_back(&cell);
    }
    grid.getComponent<engine::Image>()->setColor({0.5f, 0.5f, 0.5f, 1.0f});

    // Each cell that shows is drawn in its own colour at the centre the raycaster's layout gives it.
    const auto expectCellsWhereTheLayoutPutsThem = [&](const char* step) {
        SCOPED_TRACE(step);
        // Draws without a step, so a change made just before the call has to reach the picture and
        // the layout at once.
        session->present();
        int shown = 0;
        for (int i = 0; i < 5; ++i) {
            const engine::Entity& cell = *cells[std::size_t(i)];
            // A cell without a UiRect has no slot of its own, so there is no place to compare.
            if (!cell.activeInHierarchy() || !cell.getComponent<engine::UiRect>())
                continue;
            ++shown;
            // The expected place comes from the layout code itself. What is tested is that drawing
            // and raycasting agree, not where a cell ought to be; the EXPECT_NE checks between the
            // steps see to it that cells did move.
            const glm::vec2 c = *engine::UiRect::screenCentreOf(cell.path());
            const glm::vec3 pixel = session->window().pixel(int(c.x), int(c.y));
            EXPECT_TRUE(near(pixel, glm::vec3(colours[i]), 0.02f))
                << cell.name() << " at " << c.x << "," << c.y << ": " << pixel.r << " " << pixel.g << " "
                << pixel.b;
        }
        EXPECT_GT(shown, 0);
    };
    expectCellsWhereTheLayoutPutsThem("first frame");
    const glm::vec2 firstOfCell2 = *engine::UiRect::screenCentreOf("Canvas/Grid/Cell2");

    cells[1]->setActive(false);
    expectCellsWhereTheLayoutPutsThem("a cell switched off");
    // The cells after it moved up one slot.
    EXPECT_NE(*engine::UiRect::screenCentreOf("Canvas/Grid/Cell2"), firstOfCell2);

    group.cellSize = {500, 250};
    // The fields are plain members with no setter to announce a change. Four cells are active now,
    // so two columns make two rows.
    group.columns = 2;
    expectCellsWhereTheLayoutPutsThem("the group's fields written directly");

    // A UiRect being destroyed takes no slot at once: the next cell moves into the place it left.
    const glm::vec2 cell4 = *engine::UiRect::screenCentreOf("Canvas/Grid/Cell4");
    // Of the active cells 0, 2, 3 and 4 the last moves from the fourth slot to the third.
    world.destroy(*cells[3]->getComponent<engine::UiRect>());
    expectCellsWhereTheLayoutPutsThem("a cell's UiRect being destroyed");
    EXPECT_NE(*engine::UiRect::screenCentreOf("Canvas/Grid/Cell4"), cell4);
    // Gone at the end of the frame, the cell fills the grid and would hide those before it.
    frames(1);
    cells[3]->setActive(false);
    expectCellsWhereTheLayoutPutsThem("a cell's UiRect destroyed");

    cells[0]->transform().setParent(nullptr, false);
    // Taken out and put back, Cell0 becomes the last child, and the slots follow the order of the
    // children.
    cells[0]->transform().setParent(&grid.transform(), false);
    expectCellsWhereTheLayoutPutsThem("the first cell moved to the end");

    group.setEnabled(false);
    expectCellsWhereTheLayoutPutsThem("the group switched off");
    group.setEnabled(true);
    cells[1]->setActive(true);
    expectCellsWhereTheLayoutPutsThem("the group and the cell back on");

    // The group being destroyed lays nothing out; a second group after it takes over.
    auto& second = grid.addComponent<engine::LayoutGroup>();
    second.layout = engine::LayoutKind::Row;
    second.cellSize = {300, 300};
    world.destroy(group);
    expectCellsWhereTheLayoutPutsThem("a second group under the one being destroyed");
    frames(1);
    expectCellsWhereTheLayoutPutsThem("the first group gone");
}

// SDL's disk driver writes what the device would play to a file, at the speed of the clock.
TEST_F(Window, TheMenuMusicComesOutOfTheDeviceUntilItIsMuted) {
    const std::filesystem::path out = std::filesystem::path(testing::TempDir()) / "device.raw";
    // A file left by an earlier run would be measured in place of this one's if the device never
    // opened.
    std::filesystem::remove(out);
    // SDL reads both variables when the audio is opened, so they have to be set before the session
    // is.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    // The fixture's open() is not used here, as it switches the sound off.
    app::WindowSettings settings;
    settings.width = 320;
    settings.height = 180;
    settings.vsync = false;
    std::string error;
    session = app::WindowSession::open(settings, error);
    ASSERT_TRUE(session) << error;
    ASSERT_TRUE(engine::Content::loadScene("Scenes/Menu.json").ok());
    engine::AudioSource* music = engine::World::get().find("MenuMusic")->getComponent<engine::AudioSource>();
    frames(2, true);
    ASSERT_TRUE(music->isPlaying());
    // Real time, not stepped time: the device runs by the clock and plays on while no frame is
    // stepped.
    SDL_Delay(400);
    music->setMute(true);
    frames(1, true);
    SDL_Delay(400);
    session.reset(); // closes the device: the file is complete
    // Cleared so that a later session in this process does not write to the file too.
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");

    std::ifstream in(out, std::ios::binary);
    std::vector<float> samples;
    for (float f; in.read(reinterpret_cast<char*>(&f), sizeof f);)
        samples.push_back(f);
    // The length also keeps samples.size() - 8820 below from wrapping around, the type being
    // unsigned.
    ASSERT_GT(samples.size(), 44100u); // more than half a second of stereo frames
    const auto loudest = [&](std::size_t from, std::size_t to) {
        float peak = 0;
        for (std::size_t i = from; i < to; ++i)
            peak = std::max(peak, std::abs(samples[i]));
        return peak;
    };
    // The first stretch carries the theme at its volume; the last, after muting, is silent.
    EXPECT_GT(loudest(0, samples.size() / 3), 0.05f);
    // 8820 floats are 4410 stereo frames, the last 0.1 s at 44.1 kHz and well within the 0.4 s
    // after the mute.
    EXPECT_EQ(loudest(samples.size() - 8820, samples.size()), 0.0f);
}

TEST_F(Window, MeshRenderersDrawInTheirMaterialAndLightsLightWhatIsNearThem) {
    open(1280, 720);
    const engine::Entity& floor = floorAndCamera();
    const glm::vec3 floorColour = app::SceneView::colourOf(floor);
    engine::Entity& status = box("Status", {3.0f, 0.5f, 0.0f}, glm::vec3(1.0f));
    // One material for both renderers. The test keeps this pointer and later changes the colour
    // through it, with no call on either renderer.
    auto okay = std::make_shared<engine::Material>();
    okay->name = "StatusOkay";
    okay->color = {0.1f, 0.9f, 0.2f, 1.0f};
    auto& renderer = status.addComponent<engine::MeshRenderer>();
    renderer.setMaterial(engine::DataAsset<engine::Material>(okay, "Materials/StatusOkay"));
    // A renderer with no collider: a box of its scale.
    engine::Entity& sign = engine::World::get().createEntity("Sign");
    sign.transform().setPosition({-3.0f, 0.5f, 2.0f});
    sign.addComponent<engine::MeshRenderer>().setMaterial(
        engine::DataAsset<engine::Material>(okay, "Materials/StatusOkay"));
    frames(1, true);
    const glm::vec3 up{0.0f, 1.0f, 0.0f};
    // Both boxes are 1 m high and centred at y = 0.5, so y = 1 is the top face, whose normal
    // points up.
    EXPECT_TRUE(near(pixelAt({3.0f, 1.0f, 0.0f}), app::SceneView::shade(okay->color, up), 0.02f));
    EXPECT_TRUE(near(pixelAt({-3.0f, 1.0f, 2.0f}), app::SceneView::shade(okay->color, up), 0.02f));
    const glm::vec3 plainFloor = pixelAt({-3.0f, 0.0f, -0.5f});
    EXPECT_TRUE(near(plainFloor, app::SceneView::shade(floorColour, up), 0.02f));
    // Another material is drawn at once; switched off, the box takes the level's grey again.
    okay->color = {0.9f, 0.1f, 0.1f, 1.0f};
    session->present();
    EXPECT_TRUE(near(pixelAt({3.0f, 1.0f, 0.0f}), app::SceneView::shade(okay->color, up), 0.02f));
    renderer.setEnabled(false);
    session->present();
    EXPECT_TRUE(near(pixelAt({3.0f, 1.0f, 0.0f}), app::SceneView::shade(app::SceneView::colourOf(status), up),
                     0.02f));

    // A warm lamp over the floor: the floor under it brightens as the view's shading says, the lamp shows
    // as a bulb in its colour, and the far floor stays as it was.
    engine::Entity& lamp = engine::World::get().createEntity("Lamp");
    lamp.transform().setPosition({-3.0f, 1.5f, -0.5f});
    auto& light = lamp.addComponent<engine::Light>();
    light.color = {1.0f, 0.5f, 0.2f, 1.0f};
    light.range = 4.0f;
    session->present();
    // The lamp written out by hand as the view should see it: position, range and colour. Its
    // intensity is left at the default and adds no factor here.
    const app::SceneView::Lights lights{{lamp.transform().position(), 4.0f, glm::vec3(1.0f, 0.5f, 0.2f)}};
    // 1.5 m below the lamp, inside its range of 4. The computed shade can go past 1, which a pixel
    // cannot, hence the min with 1 in the comparison.
    const glm::vec3 lit = pixelAt({-3.0f, 0.0f, -0.5f});
    EXPECT_TRUE(near(
        lit, glm::min(app::SceneView::shade(floorColour, up, {-3.0f, 0.0f, -0.5f}, lights), 1.0f), 0.03f))
        << lit.r << " " << lit.g << " " << lit.b;
    EXPECT_GT(lit.r, plainFloor.r + 0.1f);
    EXPECT_TRUE(near(pixelAt(lamp.transform().position()), {1.0f, 0.5f, 0.2f}, 0.02f));
    // About 10 m from the lamp, far outside its range.
    EXPECT_TRUE(near(pixelAt({6.0f, 0.0f, 4.0f}), app::SceneView::shade(floorColour, up), 0.02f));
    light.setEnabled(false);
    session->present();
    EXPECT_TRUE(near(pixelAt({-3.0f, 0.0f, -0.5f}), plainFloor, 0.01f));
}

TEST_F(Window, AnOutlinedObjectHasABandOfItsOutlinesWidthSeenThroughWhatHidesIt) {
    open(1280, 720);
    floorAndCamera();
    engine::Entity& crate = box("Crate", {0.0f, 0.5f, 0.0f}, glm::vec3(1.0f));
    frames(1, true);
    // The row through the crate's middle, from its centre to the right.
    const glm::vec2 centre = screenOf({0.0f, 0.5f, 0.0f});
    const glm::vec3 magenta{1.0f, 0.0f, 1.0f};
    // The number of outline pixels among the 200 to the right of the crate's centre, and the x of
    // the first; {0, -1} when there are none. Starting at the centre, it meets only the right-hand
    // side of the outline.
    const auto band = [&] {
        int count = 0, first = -1;
        for (int x = int(centre.x); x < int(centre.x) + 200; ++x)
            if (near(glm::vec3(session->window().pixel(x, int(centre.y))), magenta, 0.02f)) {
                ++count;
                first = first < 0 ? x : first;
            }
        return std::pair(count, first);
    };
    // Nothing in the plain scene may pass for magenta, or the counts below would mean nothing.
    ASSERT_EQ(band().first, 0);

    auto& highlight = crate.addComponent<outline::Outline>();
    highlight.color = {1.0f, 0.0f, 1.0f, 1.0f};
    highlight.width = 4.0f;
    session->present();
    const auto [width, edge] = band();
    // Four pixels wide as asked, with one more allowed for where the edge falls between pixels.
    EXPECT_GE(width, 4);
    EXPECT_LE(width, 5);
    // Inside the band's edge the crate itself, beyond it the floor.
    EXPECT_FALSE(near(glm::vec3(session->window().pixel(edge - 1, int(centre.y))), magenta, 0.2f));
    // `edge` is the first band pixel, so edge + width is the first one past the band.
    EXPECT_FALSE(near(glm::vec3(session->window().pixel(edge + width, int(centre.y))), magenta, 0.2f));
    EXPECT_TRUE(near(pixelAt({0.0f, 1.0f, 0.0f}),
                     app::SceneView::shade(app::SceneView::colourOf(crate), {0, 1, 0}), 0.02f));

    // A wall in front hides the crate, not its outline.
    box("Wall", {0.0f, 2.0f, -4.0f}, {6.0f, 4.0f, 0.2f});
    // The line of sight from the eye at {0, 6, -8} to the crate's centre crosses z = -4 at a
    // height of 3.25, and the wall reaches from 0 to 4 there, so it does stand in the way.
    session->present();
    EXPECT_EQ(band(), std::pair(width, edge));
    // Wider, then switched off.
    highlight.width = 8.0f;
    session->present();
    EXPECT_GE(band().first, 8);
    EXPECT_LE(band().first, 9);
    highlight.setEnabled(false);
    session->present();
    EXPECT_EQ(band().first, 0);
}

TEST_F(Window, TheNavmeshIsHiddenBehindWhatStandsInFrontOfIt) {
    open(1280, 720);
    ASSERT_TRUE(engine::Content::loadScene("Scenes/GuardDemo.json").ok());
    frames(1);
    const std::optional<glm::vec3> point = navMeshPointRightOfTheOverlay();
    ASSERT_TRUE(point) << "no navmesh triangle in view";
    // A crate on the way from the eye to that point.
    const glm::vec3 eye = engine::Camera::active()->entity().transform().position();
    // Centred on the line of sight and 0.6 m wide, so it covers the pixel that the point projects
    // to.
    box("Crate", eye + (*point - eye) * 0.5f, glm::vec3(0.6f));
    frames(1, true);
    const glm::vec2 at = screenOf(*point);
    const glm::vec4 hidden = session->window().pixel(int(at.x), int(at.y));
    session->window().setOverlayShown(true);
    frames(1, true);
    // Exactly equal: a navmesh drawn through the crate would tint it as it tints the floor in
    // TheOverlayDrawsTheNavmeshOverTheFloor. The point was chosen right of the overlay's window,
    // so the window itself does not cover the pixel.
    EXPECT_EQ(session->window().pixel(int(at.x), int(at.y)), hidden);
}

} // namespace
