/*
 * Owns the SDL window, its OpenGL context and the Dear ImGui state, and turns the engine's world
 * into a picture. Opening builds everything in dependency order and hands back either a complete
 * window or an error text. Events go through the overlay first and what it does not keep reaches
 * the input object, which holds it until the caller flushes it for a frame. Drawing renders scene,
 * canvases, indicators and overlay into an offscreen framebuffer, then copies that to the window.
 * Pixel reads and screenshots use the same framebuffer, so they show the last drawn frame.
 */
#include "app/window/GameWindow.h"

#include "app/window/CanvasRenderer.h"
#include "app/window/DebugOverlay.h"
#include "app/window/IndicatorView.h"
#include "app/window/SceneRenderer.h"
#include "app/window/SceneView.h"
#include "app/window/SoundMixer.h"
#include "app/window/WindowInput.h"
#include "engine/content/Content.h"
#include "engine/device/Application.h"
#include "engine/navigation/SceneNavigation.h"
#include "engine/render/Camera.h"
#include "engine/ui/Screen.h"

#include <SDL.h>
#include <cstdio>
#include <epoxy/gl.h>
#include <fmt/format.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif
#include <stb_image_write.h>

namespace app {

namespace {
// SDL's desktop-bus connection and the GL driver keep a few allocations to the end of the process (the
// driver is unloaded before the leak check runs); what they allocate while the window opens is theirs.
struct ForeignAllocations {
#if defined(__SANITIZE_ADDRESS__)
    ForeignAllocations() {
        // LeakSanitizer counts these calls per thread, so guards may nest, as when a failed open
        // destroys its Impl under its own guard. Each disable needs its enable on the same thread.
        __lsan_disable();
    }
    ~ForeignAllocations() {
        __lsan_enable();
    }
#else
    ForeignAllocations() {}
    ~ForeignAllocations() {}
#endif
};

constexpr float fontPixels = 48.0f; // baked size of the canvases' font; texts scale from it
const char* systemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
} // namespace

// Holds whatever has been created so far. Handles start null and flags false, so the destructor
// can take down an Impl abandoned at any stage of opening.
struct GameWindow::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    ImGuiContext* imgui = nullptr;
    ImFont* canvasFont = nullptr;
    std::unique_ptr<SceneRenderer> scene;
    std::unique_ptr<CanvasRenderer> canvases;
    std::unique_ptr<DebugOverlay> overlay;
    std::unique_ptr<SoundMixer> sound;
    WindowInput input;
    SceneView::Instances instances;
    SceneView::Lights lights;
    SceneView::Instances outlined;
    unsigned fbo = 0, colour = 0, depth = 0;
    glm::ivec2 fboSize{0};
    // Size of the window in pixels, (0, 0) while minimised. It can differ from fboSize, which
    // changes only when a frame is drawn.
    glm::ivec2 drawable{0};
    bool imguiSdl = false, imguiGl = false;

    // Takes things down in reverse dependency order: objects holding GL names while the context
    // lives, the ImGui back ends before the ImGui context they belong to, the GL context before
    // its window, and SDL last.
    ~Impl() {
        const ForeignAllocations foreign;
        sound.reset();
        if (context) {
            canvases.reset();
            scene.reset();
            overlay.reset();
            // Names still zero because no frame was drawn are ignored by these GL delete calls.
            glDeleteFramebuffers(1, &fbo);
            glDeleteTextures(1, &colour);
            glDeleteRenderbuffers(1, &depth);
            // A back end is shut down only if its init succeeded, as opening can fail between the
            // two.
            if (imguiGl)
                ImGui_ImplOpenGL3_Shutdown();
            if (imguiSdl)
                ImGui_ImplSDL2_Shutdown();
            if (imgui)
                ImGui::DestroyContext(imgui);
            SDL_GL_DeleteContext(context);
        }
        if (window)
            SDL_DestroyWindow(window);
        // All of SDL: its desktop-bus connection goes only with the last subsystem.
        SDL_Quit();
    }

    // Creates the offscreen target on the first frame and reallocates its storage when the size
    // changes. The GL names stay the same, so the attachments are simply set again. Callers pass a
    // non-empty size; (0, 0) would match the initial fboSize and create nothing.
    void resizeTarget(glm::ivec2 size) {
        if (size == fboSize)
            return;
        fboSize = size;
        if (!fbo) {
            glGenFramebuffers(1, &fbo);
            glGenTextures(1, &colour);
            glGenRenderbuffers(1, &depth);
        }
        glBindTexture(GL_TEXTURE_2D, colour);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, size.x, size.y);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    void updateDrawable() {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        // SDL may still report the old size for a minimised window, so the flag decides and the
        // size is forced to zero.
        const bool minimised = (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) != 0;
        drawable = minimised ? glm::ivec2(0) : glm::ivec2(w, h);
        // An empty window keeps the last size: the canvases need a screen to lay out on.
        if (drawable.x > 0 && drawable.y > 0)
            engine::Screen::setSize(drawable.x, drawable.y);
    }

    // Ratio between drawable pixels and the window units SDL reports mouse positions in: a 1280
    // wide window with a 2560 wide drawable gives 2. A zero window size falls back to 1 instead of
    // dividing by zero.
    glm::vec2 pixelsPerPoint() const {
        int w = 0, h = 0, dw = 0, dh = 0;
        SDL_GetWindowSize(window, &w, &h);
        SDL_GL_GetDrawableSize(window, &dw, &dh);
        return {w > 0 ? float(dw) / float(w) : 1.0f, h > 0 ? float(dh) / float(h) : 1.0f};
    }
};

GameWindow::GameWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defaulted here, where Impl is complete, because unique_ptr must see the whole type to delete it.
GameWindow::~GameWindow() = default;

std::unique_ptr<GameWindow> GameWindow::open(const WindowSettings& settings, std::string& error) {
    const ForeignAllocations foreign;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = fmt::format("no display ({})", SDL_GetError());
        return nullptr;
    }
    // From here on each early return destroys this Impl, which releases what was built up to that
    // point. It is declared after the guard, so it is destroyed while leak tracking is still off.
    auto impl = std::make_unique<Impl>();
    // SDL reads these attributes when it creates the window and context, so they have to be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    impl->window = SDL_CreateWindow("Stealth", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width,
                                    settings.height, flags);
    if (!impl->window) {
        error = fmt::format("no window ({})", SDL_GetError());
        return nullptr;
    }
    impl->context = SDL_GL_CreateContext(impl->window);
    if (!impl->context) {
        error = fmt::format("no OpenGL 3.3 context ({})", SDL_GetError());
        return nullptr;
    }
    SDL_GL_MakeCurrent(impl->window, impl->context);
    // Epoxy encodes the version as ten times the major plus the minor, so 3.3 is 33 and a driver
    // giving 3.1 is refused with 31. The query needs the context made current just above.
    if (epoxy_gl_version() < 33) {
        error = fmt::format("no OpenGL 3.3 context (the driver gives {}.{})", epoxy_gl_version() / 10,
                            epoxy_gl_version() % 10);
        return nullptr;
    }
    SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0);

    IMGUI_CHECKVERSION();
    impl->imgui = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Without a file name ImGui neither loads nor saves window positions, so the overlay's layout
    // starts afresh in each run.
    io.IniFilename = nullptr;
    // Added first, so it is Fonts[0]: ImGui's default for the overlay, and the stand-by for
    // canvases when no font file loads.
    io.Fonts->AddFontDefault();
    // The content's own font when it ships one, else the system's.
    const std::filesystem::path contentFont = engine::Content::root() / "Fonts/Default.ttf";
    const std::string fontFile = std::filesystem::exists(contentFont) ? contentFont.string() : systemFont;
    if (std::filesystem::exists(fontFile))
        impl->canvasFont = io.Fonts->AddFontFromFileTTF(fontFile.c_str(), fontPixels);
    if (!impl->canvasFont)
        std::fprintf(stderr, "window: font %s is missing; texts use the built-in font\n", fontFile.c_str());
    impl->imguiSdl = ImGui_ImplSDL2_InitForOpenGL(impl->window, impl->context);
    impl->imguiGl = ImGui_ImplOpenGL3_Init("#version 330 core");
    if (!impl->imguiSdl || !impl->imguiGl) {
        error = "the UI back ends did not start";
        return nullptr;
    }
    // Compiles against the current context and reports failure through error() rather than a null
    // pointer, so the text has to be checked before going on.
    impl->scene = std::make_unique<SceneRenderer>();
    if (!impl->scene->error().empty()) {
        error = impl->scene->error();
        return nullptr;
    }
    impl->canvases =
        std::make_unique<CanvasRenderer>(impl->canvasFont ? impl->canvasFont : io.Fonts->Fonts[0]);
    impl->overlay = std::make_unique<DebugOverlay>();
    if (settings.sound)
        impl->sound = SoundMixer::open();
    // Gives the engine a screen size before the first frame is drawn.
    impl->updateDrawable();
    return std::unique_ptr<GameWindow>(new GameWindow(std::move(impl)));
}

// Empties the SDL queue and returns false once a quit or close event was in it. The loop does not
// stop there, so events queued behind it are still handled.
bool GameWindow::pollEvents() {
    Impl& m = *impl_;
    bool open = true;
    // A game that locks the cursor looks with the bare mouse, as a captured pointer.
    const bool captured = engine::Application::cursorLock() == engine::Application::CursorLock::Locked;
    // Switches the mode only when it differs from what the game asks for, so the call is not
    // repeated on each poll.
    if (bool(SDL_GetRelativeMouseMode()) != captured)
        SDL_SetRelativeMouseMode(captured ? SDL_TRUE : SDL_FALSE);
    SDL_Event e;
    const glm::vec2 scale = m.pixelsPerPoint();
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE))
            open = false;
        // The toggle is swallowed, so neither ImGui nor the game sees this press. Key repeats are
        // excluded, or holding F1 would make the overlay flicker.
        if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_F1 && !e.key.repeat) {
            m.overlay->setShown(!m.overlay->shown());
            continue;
        }
        if (e.type == SDL_WINDOWEVENT)
            m.updateDrawable();
        if (m.overlay->shown()) {
            ImGui_ImplSDL2_ProcessEvent(&e);
            const ImGuiIO& io = ImGui::GetIO();
            const bool mouse = e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP ||
                               e.type == SDL_MOUSEMOTION || e.type == SDL_MOUSEWHEEL;
            const bool key = e.type == SDL_KEYDOWN || e.type == SDL_KEYUP || e.type == SDL_TEXTINPUT;
            // The overlay keeps what it is used for; a button let go over it still reaches the game.
            if ((mouse && io.WantCaptureMouse && e.type != SDL_MOUSEBUTTONUP) ||
                (key && io.WantCaptureKeyboard))
                continue;
        }
        // While minimised the drawable height is zero, so the engine's screen height, which keeps
        // the last real size, stands in.
        m.input.handle(e, scale, m.drawable.y > 0 ? m.drawable.y : engine::Screen::height());
    }
    return open;
}

void GameWindow::feedInput(std::int64_t frame, InputRecorder* recorder) {
    impl_->input.flush(frame, recorder);
}

void GameWindow::draw() {
    const ForeignAllocations foreign;
    Impl& m = *impl_;
    m.updateDrawable();
    // Returns before the buffer swap too, so with vsync on nothing here paces the caller while the
    // window is minimised.
    if (m.drawable.x <= 0 || m.drawable.y <= 0)
        return;
    m.resizeTarget(m.drawable);
    // Drawing goes offscreen because a window's back buffer is undefined after a swap, while this
    // target stays readable for pixel() and saveScreenshot().
    glBindFramebuffer(GL_FRAMEBUFFER, m.fbo);
    glViewport(0, 0, m.drawable.x, m.drawable.y);
    glClearColor(0.08f, 0.09f, 0.11f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Without an active camera the 3D passes are skipped, but canvases, indicators and overlay are
    // still drawn over the clear colour.
    const engine::Camera* camera = engine::Camera::active();
    if (camera) {
        const glm::mat4 viewProjection = SceneView::viewProjection(*camera);
        SceneView::collect(m.instances, &m.lights);
        m.scene->draw(viewProjection, m.instances, m.lights);
        if (m.overlay->navMeshShown())
            m.scene->drawNavMesh(viewProjection, engine::SceneNavigation::mesh());
        SceneView::collectOutlined(m.outlined);
        m.scene->drawOutlines(viewProjection, m.outlined, m.fbo, m.drawable);
    }

    // Both back ends have to start their frame before ImGui::NewFrame. The SDL one writes the
    // display size in window units, so the override below has to come after it and before
    // NewFrame.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    // Canvases are laid out in drawable pixels; the UI frame uses the same units.
    io.DisplaySize = ImVec2(float(m.drawable.x), float(m.drawable.y));
    io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
    ImGui::NewFrame();
    // Both calls share the background list, so indicators land over the canvases and the overlay's
    // windows over both.
    m.canvases->draw(*ImGui::GetBackgroundDrawList(), float(m.drawable.y));
    drawIndicators(*ImGui::GetBackgroundDrawList(), float(m.drawable.y));
    m.overlay->draw(camera, m.instances);
    ImGui::Render();
    // ImGui renders into whichever framebuffer is bound, so the scene passes above have to leave
    // m.fbo bound.
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());

    glBindFramebuffer(GL_READ_FRAMEBUFFER, m.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Source and destination rectangles are equal, so each pixel is copied unscaled.
    glBlitFramebuffer(0, 0, m.drawable.x, m.drawable.y, 0, 0, m.drawable.x, m.drawable.y, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    SDL_GL_SwapWindow(m.window);
}

void GameWindow::updateSound() {
    // Stays null when the settings asked for no sound, which makes this a no-op.
    if (impl_->sound)
        impl_->sound->update();
}

// Reads one pixel of the last drawn frame, with (0, 0) at the bottom left. Bytes are scaled to
// 0..1, so 51 becomes 0.2. Before the first frame, or outside the target, the result is all zeros,
// alpha included. The GL context has to be current.
glm::vec4 GameWindow::pixel(int x, int y) const {
    const Impl& m = *impl_;
    if (!m.fbo || x < 0 || y < 0 || x >= m.fboSize.x || y >= m.fboSize.y)
        return glm::vec4(0.0f);
    unsigned char rgba[4] = {};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return glm::vec4(rgba[0], rgba[1], rgba[2], rgba[3]) / 255.0f;
}

bool GameWindow::saveScreenshot(const std::filesystem::path& file, std::string& error) const {
    const Impl& m = *impl_;
    if (!m.fbo) {
        error = "nothing has been drawn yet";
        return false;
    }
    // Uses the target's own size, not `drawable`, which may have changed or become zero since the
    // frame was drawn.
    const int w = m.fboSize.x, h = m.fboSize.y;
    std::vector<unsigned char> rgba(std::size_t(w) * std::size_t(h) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL rows go bottom up, PNG rows top down; the image is opaque.
    std::vector<unsigned char> rows(rgba.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // At height 720, output row 0 takes GL row 719 and row 719 takes row 0. Widening to
            // size_t before multiplying keeps large images from overflowing int.
            const std::size_t from = (std::size_t(h - 1 - y) * std::size_t(w) + std::size_t(x)) * 4;
            const std::size_t to = (std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4;
            rows[to] = rgba[from];
            rows[to + 1] = rgba[from + 1];
            rows[to + 2] = rgba[from + 2];
            rows[to + 3] = 255;
        }
    // The last argument is the row stride in bytes, four per pixel with no padding. A zero result
    // means the file was not written.
    if (!stbi_write_png(file.string().c_str(), w, h, 4, rows.data(), w * 4)) {
        error = fmt::format("cannot write the screenshot {}", file.string());
        return false;
    }
    return true;
}

glm::ivec2 GameWindow::size() const {
    return impl_->drawable;
}

bool GameWindow::paused() const {
    return impl_->overlay->paused();
}
// Consumes one queued step, so call it once for each step the caller is ready to run.
bool GameWindow::takeSingleStep() {
    return impl_->overlay->takeSingleStep();
}
bool GameWindow::overlayShown() const {
    return impl_->overlay->shown();
}
void GameWindow::setOverlayShown(bool shown) {
    impl_->overlay->setShown(shown);
}

} // namespace app
