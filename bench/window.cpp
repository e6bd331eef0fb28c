/*
 * Times the drawing of a 3D scene and of a UI canvas through the app's renderers, each against a
 * baseline that makes similar draw calls from data prepared once. The scene benchmarks share one
 * hidden window and its GL state, which main opens before the runs and closes after them. The
 * canvas benchmarks each create an ImGui context, stop at its draw data and also report
 * allocations per frame, summed from operator new and ImGui's hooks. Each benchmark builds its own
 * world and resets it at the end, so they can run in any order.
 */
#include "app/window/CanvasRenderer.h"
#include "app/window/GameWindow.h"
#include "app/window/SceneRenderer.h"
#include "app/window/SceneView.h"
#include "bench/support/CountingAllocator.h"
#include "bench/support/Fastest.h"
#include "bench/support/Interleaved.h"
#include "engine/core/Reset.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "tests/app/window/VirtualDisplay.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <epoxy/gl.h>
#include <imgui.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace engine;

// ImGui allocates through its own hooks, not operator new: count those too.
std::size_t imguiAllocations = 0;
// Calls malloc directly, not operator new, so that an ImGui allocation is not counted twice. The
// counter is a plain integer, so ImGui must be used from one thread.
void* countedAlloc(std::size_t size, void*) {
    ++imguiAllocations;
    return std::malloc(size);
}
void countedFree(void* p, void*) {
    std::free(p);
}
// A running total since the program started; only the difference between two readings means
// anything.
std::size_t allAllocations() {
    return bench::allocationCount() + imguiAllocations;
}

// The window (and the virtual display when there is no desktop) live for the whole program.
struct Drawing {
    // Declared before the window so that it is destroyed after it: members go in reverse order.
    std::optional<testing_support::VirtualDisplay> display;
    // Null when opening failed; error then holds the reason shown for the skipped benchmarks.
    std::unique_ptr<app::GameWindow> window;
    std::string error;
    Drawing() {
        // The display has to exist before open() is called, as the window needs one to connect to.
        if (!std::getenv("DISPLAY"))
            display.emplace();
        app::WindowSettings settings;
        settings.width = 320;
        settings.height = 180;
        settings.hidden = true;
        // With vsync on, a frame could wait for the screen's refresh and the wait would be
        // measured.
        settings.vsync = false;
        settings.sound = false;
        window = app::GameWindow::open(settings, error);
    }
};
// Built on the first call and the same object from then on, so a failed opening is not tried
// again.
Drawing& drawing() {
    static Drawing d;
    return d;
}

// The boxes make 100 columns by 50 rows, the capsules 20 columns by 10 rows.
constexpr int boxCount = 5000, capsuleCount = 200;

// 5,000 boxes in a grid on the floor and 200 capsules walking among them, under a camera looking down.
void buildScene() {
    Reset::all();
    Screen::setSize(320, 180);
    World& world = World::get();
    for (int i = 0; i < boxCount; ++i) {
        Entity& e = world.createEntity("Box" + std::to_string(i));
        // One unit apart and centred near the origin: box 250 lands at x = 0, z = -23. The 0.8
        // width leaves gaps of 0.2, and i % 3 gives heights of 1, 1.5 and 2.
        e.transform().setPosition({float(i % 100) - 50.0f, 0.5f, float(i / 100) - 25.0f});
        e.addComponent<BoxCollider>().setSize({0.8f, 1.0f + float(i % 3) * 0.5f, 0.8f});
    }
    for (int i = 0; i < capsuleCount; ++i) {
        Entity& e = world.createEntity("Guard" + std::to_string(i));
        // Five units apart, with a half-unit shift that puts them between the box columns: capsule
        // 45 stands at x = -24.5, z = -14.5.
        e.transform().setPosition(
            {float(i % 20) * 5.0f - 50.0f + 0.5f, 0.9f, float(i / 20) * 5.0f - 25.0f + 0.5f});
        e.addComponent<CapsuleCollider>();
    }
    Entity& eye = world.createEntity("Camera");
    // As far back as it is high, 60 and 60, so a 45 degree pitch aims at the origin, the middle of
    // the grid.
    eye.transform().setPosition({0.0f, 60.0f, -60.0f});
    eye.transform().setRotation(glm::quat(glm::radians(glm::vec3(45.0f, 0.0f, 0.0f))));
    eye.addComponent<Camera>();
}

// Argument 1 draws into one pixel (scissored): the software rasteriser's fill, which is the same on both
// sides, drops out and what the CPU spends on each frame's calls and vertices shows.
void scissor(benchmark::State& state) {
    // The scissor is state of the shared GL context and outlasts a benchmark. Both branches must
    // set it, or a run with argument 0 that follows one with argument 1 would still draw into one
    // pixel. It limits glClear as well.
    if (state.range(0)) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 1, 1);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

// The scene built and the scissor set; false (the benchmark skipped) without a window.
bool prepareScene(benchmark::State& state) {
    // SkipWithError only marks the run as failed; the caller must still return on false, before it
    // makes any GL object.
    if (!drawing().window) {
        state.SkipWithError(drawing().error.c_str());
        return false;
    }
    buildScene();
    scissor(state);
    return true;
}

// Ours: read the world into instances, then one instanced draw per kind; finished so the GPU work counts.
void BM_DrawScene_Ours(benchmark::State& state) {
    if (!prepareScene(state))
        return;
    // Made after prepareScene, which has checked for the window, and outside the loop, so that its
    // setup is not timed.
    app::SceneRenderer renderer;
    app::SceneView::Instances instances;
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Collecting the instances and working out the view are repeated each frame; the baseline
        // does both once, before its loop.
        app::SceneView::collect(instances);
        renderer.draw(app::SceneView::viewProjection(*Camera::active()), instances);
        // GL may queue commands and return early; glFinish waits until they are done, so the time
        // covers the drawing itself.
        glFinish();
    }
    // Reported on both sides, so that a difference in the amount drawn would show.
    state.counters["shapes"] = double(instances[0].size() + instances[1].size() + instances[2].size());
    Reset::all();
}

// The baseline: the same instanced GL calls from plain arrays made once.
void BM_DrawScene_DirectGL(benchmark::State& state) {
    if (!prepareScene(state))
        return;
    app::SceneRenderer renderer;
    app::SceneView::Instances instances;
    app::SceneView::collect(instances);
    // Copied out before the loop, so the timed frames never read the world. Two kinds are enough,
    // as buildScene adds only box and capsule colliders.
    const std::vector<app::SceneView::Instance> boxes = instances[app::SceneView::Box];
    const std::vector<app::SceneView::Instance> capsules = instances[app::SceneView::Capsule];
    const glm::mat4 viewProjection = app::SceneView::viewProjection(*Camera::active());
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        renderer.begin(viewProjection);
        renderer.drawKind(app::SceneView::Box, boxes.data(), boxes.size());
        renderer.drawKind(app::SceneView::Capsule, capsules.data(), capsules.size());
        // Unbinds the vertex array and program by hand, so that each frame starts from the same
        // bindings.
        glBindVertexArray(0);
        glUseProgram(0);
        glFinish();
    }
    state.counters["shapes"] = double(boxes.size() + capsules.size());
    Reset::all();
}

// Laid out as 25 columns by 20 rows, which take 1900 by 1080 of the 1920 by 1080 screen.
constexpr int elementCount = 500;

// 500 images, each with a text label, on one canvas.
void buildCanvas() {
    Reset::all();
    Screen::setSize(1920, 1080);
    Entity& canvas = World::get().createEntity("Canvas");
    canvas.addComponent<Canvas>();
    for (int i = 0; i < elementCount; ++i) {
        Entity& cell = World::get().createEntity("Cell" + std::to_string(i), &canvas);
        auto& rect = cell.addComponent<UiRect>();
        rect.setAnchor({0, 0});
        // Cell 27 is in column 2, row 1, so it sits at (190, 81). Steps of 76 by 54 around cells
        // of 70 by 48 leave gaps of 6 both ways.
        rect.setPosition({float(i % 25) * 76.0f + 38.0f, float(i / 25) * 54.0f + 27.0f});
        rect.setSize({70.0f, 48.0f});
        cell.addComponent<Image>().setColor({0.2f, 0.4f, 0.8f, 1.0f});
        // The label must stay the cell's first child: two of the canvas benchmarks find it with
        // child(0).
        Entity& label = World::get().createEntity("Label", &cell);
        auto& text = label.addComponent<Text>();
        text.setText("Item " + std::to_string(i));
        text.setFontSize(20);
    }
}

struct Ui {
    ImGuiContext* context = nullptr;
    ImFont* font = nullptr;
    Ui() {
        // Set before CreateContext so that the context's own memory goes through the hooks too.
        ImGui::SetAllocatorFunctions(countedAlloc, countedFree);
        context = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        // Stops ImGui from reading or writing its settings file.
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(1920, 1080);
        io.DeltaTime = 1.0f / 60.0f;
        font = io.Fonts->AddFontFromFileTTF("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 48.0f);
        // Falls back to the built-in font when the file cannot be loaded. Text then has other
        // sizes, so compare figures only between runs with the same font.
        if (!font)
            font = io.Fonts->AddFontDefault();
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        // Called for its side effect of building the font atlas, which has to be ready before a
        // frame starts; the pixels themselves are not used.
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    }
    ~Ui() { ImGui::DestroyContext(context); }
};

// Three frames to warm up, then the timed ones; the allocations counted over those.
template <class Frame>
void measureFrames(benchmark::State& state, const Frame& frame) {
    // The first frames grow buffers that later ones reuse, so they run before the first reading of
    // the allocation count.
    for (int warm = 0; warm < 3; ++warm)
        frame();
    const std::size_t before = allAllocations();
    for (auto _ : state) {
        frame();
        benchmark::DoNotOptimize(ImGui::GetDrawData()->TotalVtxCount);
    }
    // kAvgIterations divides by the number of iterations: 300 allocations over 100 frames are
    // shown as 3.
    state.counters["allocs/frame"] =
        benchmark::Counter(double(allAllocations() - before), benchmark::Counter::kAvgIterations);
}

// Ours: the canvas walked and laid out as the raycaster does, into the draw list.
void BM_DrawCanvas_Ours(benchmark::State& state) {
    buildCanvas();
    Ui ui;
    app::CanvasRenderer renderer(ui.font);
    measureFrames(state, [&] {
        ImGui::NewFrame();
        renderer.draw(*ImGui::GetBackgroundDrawList(), 1080.0f);
        ImGui::Render();
    });
    Reset::all();
}

// Ours with every element changed before each frame: each cell moved and recoloured and each label
// rewritten, so no measured text is reused. The writes are timed too.
void BM_DrawCanvas_Ours_EveryElementChanged(benchmark::State& state) {
    buildCanvas();
    Ui ui;
    app::CanvasRenderer renderer(ui.font);
    // The pointers stay good because no entity is added or removed until the reset. Both label
    // texts are made in advance, so the frames time setting a text, not joining strings.
    struct Cell {
        UiRect* rect;
        Image* image;
        Text* text;
        std::string labels[2];
    };
    std::vector<Cell> cells;
    // Only the cells carry an Image, so this test passes over the canvas and the labels.
    for (const auto& owned : World::get().entities())
        if (auto* image = owned->getComponent<Image>()) {
            auto* text = owned->transform().child(0).entity().getComponent<Text>();
            cells.push_back(
                {owned->getComponent<UiRect>(), image, text, {text->text() + "a", text->text() + "b"}});
        }
    int flip = 0;
    const auto frame = [&] {
        // Alternates 1, 0, 1, and so on: one frame moves the cells right by 1 and shows the "b"
        // labels, the next moves them back and shows "a". The cells never drift, however many
        // frames run.
        flip ^= 1;
        const float step = flip ? 1.0f : -1.0f;
        for (Cell& c : cells) {
            c.rect->setPosition(c.rect->position() + glm::vec2(step, 0.0f));
            c.image->setColor({0.2f, 0.4f, flip ? 0.8f : 0.6f, 1.0f});
            c.text->setText(c.labels[flip]);
        }
        ImGui::NewFrame();
        renderer.draw(*ImGui::GetBackgroundDrawList(), 1080.0f);
        ImGui::Render();
    };
    measureFrames(state, frame);
    Reset::all();
}

// The baseline: the same draw-list calls from boxes, colours and texts laid out once.
void BM_DrawCanvas_DirectImGui(benchmark::State& state) {
    buildCanvas();
    Ui ui;
    struct Cell {
        ImVec2 min, max;
        ImU32 colour;
        std::string text;
        float size;
    };
    std::vector<Cell> cells;
    for (const auto& owned : World::get().entities())
        if (const auto* image = owned->getComponent<Image>()) {
            const UiBox box = *owned->getComponent<UiRect>()->screenBox();
            const Text* text = owned->transform().child(0).entity().getComponent<Text>();
            const float scale = Canvas::enabledCanvases().front()->scaleFactor();
            (void)image;
            // The world's y goes up and ImGui's goes down, so the edges swap as they flip: a box
            // from y = 3 to 51 becomes 1029 to 1077. The colour is buildCanvas's 0.2, 0.4, 0.8
            // times 255.
            cells.push_back({ImVec2(box.min.x, 1080.0f - box.max.y), ImVec2(box.max.x, 1080.0f - box.min.y),
                             IM_COL32(51, 102, 204, 255), text->text(), float(text->fontSize()) * scale});
        }
    const auto frame = [&] {
        ImGui::NewFrame();
        ImDrawList& list = *ImGui::GetBackgroundDrawList();
        for (const Cell& c : cells) {
            // Draw lists paint in the order of the calls, so the box must come before its text.
            list.AddRectFilled(c.min, c.max, c.colour);
            const char* begin = c.text.data();
            const char* end = begin + c.text.size();
            // The huge width and the zero wrap width keep the text on one line. It is measured
            // anew each frame, so that cost is in the baseline.
            const ImVec2 extent = ui.font->CalcTextSizeA(c.size, 1e9f, 0.0f, begin, end);
            // Centres the text: in a box from x = 3 to 73, a text 40 wide starts at (76 - 40) / 2
            // = 18, leaving 15 on each side.
            list.AddText(ui.font, c.size,
                         ImVec2((c.min.x + c.max.x - extent.x) * 0.5f, (c.min.y + c.max.y - extent.y) * 0.5f),
                         IM_COL32_WHITE, begin, end);
        }
        ImGui::Render();
    };
    measureFrames(state, frame);
    Reset::all();
}

} // namespace

// Runs twice: argument 0 fills the whole picture, argument 1 a single pixel.
BENCHMARK(BM_DrawScene_Ours)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", bench::fastest);
BENCHMARK(BM_DrawScene_DirectGL)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", bench::fastest);
BENCHMARK(BM_DrawCanvas_Ours)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ComputeStatistics("min", bench::fastest);
BENCHMARK(BM_DrawCanvas_Ours_EveryElementChanged)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ComputeStatistics("min", bench::fastest);
BENCHMARK(BM_DrawCanvas_DirectImGui)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ComputeStatistics("min", bench::fastest);

int main(int argc, char** argv) {
    // Bad arguments end the program here, before a window is opened.
    if (!bench::initializeInterleaved(argc, argv))
        return 1;
    // Opens the window now, so that the first scene benchmark does not pay for it.
    drawing();
    benchmark::RunSpecifiedBenchmarks();
    // Closed by hand while main is still running, the window first because it depends on the
    // display.
    drawing().window.reset();
    drawing().display.reset();
    benchmark::Shutdown();
    return 0;
}
