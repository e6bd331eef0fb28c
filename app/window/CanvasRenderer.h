#pragma once

#include "engine/core/Object.h"
#include "engine/ui/UiRect.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

struct ImDrawList;
struct ImFont;

namespace engine {
class Canvas;
class Component;
class Entity;
class Texture;
} // namespace engine

namespace app {

// Draws every enabled canvas, in the order the UI raycaster stacks them (sort order, then enabling order;
// depth first within a canvas), into a Dear ImGui draw list, laid out by UiRect exactly as pointer hits
// are: images (colour, sprite, fill from the left), raw images, texts (centred vertically, aligned across
// their box as the text says, the size in canvas px scaled to the screen) and outlines. Screen points are
// bottom-left based; the draw list's are top-left based, `screenHeight` apart. Needs a current GL context
// (sprites become GL textures, once per texture). After the first frames it allocates nothing per frame.
class CanvasRenderer {
public:
    // `font` (not owned, from the ImGui font atlas; nullptr draws no text) draws every text.
    explicit CanvasRenderer(ImFont* font);
    ~CanvasRenderer();
    CanvasRenderer(const CanvasRenderer&) = delete;
    CanvasRenderer& operator=(const CanvasRenderer&) = delete;

    void draw(ImDrawList& list, float screenHeight);

private:
    // What a component is to the drawing. Type tests for every component every frame would cost more
    // than the drawing, so the walk keeps, in visiting order, each entity's components and their kinds,
    // and tests again only where an entity or its components are not the ones it saw there last frame.
    // The kinds of all visits sit in one array, in visiting order, so the walk reads them as a stream.
    enum class Kind : unsigned char { Other, Canvas, Rect, Image, RawImage, Text, Outline, Group };
    static constexpr bool drawn(Kind kind) {
        return kind == Kind::Image || kind == Kind::RawImage || kind == Kind::Text || kind == Kind::Outline;
    }
    // A colour as last packed for the draw list: packing costs more than the compare that finds the
    // same bits again.
    struct Packed {
        glm::vec4 colour{0.0f};
        std::uint32_t packed = 0;
        bool valid = false;
        std::uint32_t of(glm::vec4 c);
    };
    struct Part {
        engine::ObjectId id;
        Kind kind = Kind::Other;
        std::uint32_t text = 0; // texts: into texts_
        Packed colour;          // drawn kinds: their colour
    };
    // A text as last measured: measuring costs more than the compare that finds it unchanged.
    struct Measured {
        std::string text;
        float size = -1.0f;
        glm::vec2 extent{0.0f};
    };
    static constexpr std::uint32_t none = ~0u;
    // An entity's visit: its parts, and where among them the first of each kind the layout asks for is
    // (none when there is none), so the walk looks for them only in what changed.
    struct Visit {
        engine::ObjectId entity;
        std::uint32_t first = 0; // into parts_
        std::uint32_t count = 0;
        std::uint32_t canvas = none, rect = none, group = none;
        bool draws = false; // a part is an image, raw image, text or outline
    };
    // This frame's visit of `entity`, its parts described again when they are not the ones seen last.
    // The copy stays valid; its parts only until the next visit.
    Visit visit(const engine::Entity& entity);
    // The visit when the parts are not the ones seen last (or the walk goes further than last frame): kept
    // out of the visit, which finds them unchanged nearly always.
    [[gnu::noinline]] Visit describe(const engine::Entity& entity);
    // The first component from part `from` on that is of its kind and not being destroyed, or nullptr.
    const engine::Component* firstLive(const engine::Entity& entity, const Visit& v,
                                       std::uint32_t from) const;

    struct GlTexture {
        std::weak_ptr<engine::Texture> source;
        unsigned id = 0;
    };
    // `entity`, visited as `v`, laid out in `frame`; then its children.
    void drawTree(ImDrawList& list, const engine::Entity& entity, const Visit& v,
                  const engine::UiRect::Frame& frame);
    // The drawn parts of `entity`, visited as `v`, laid out in `frame`.
    void drawEntity(ImDrawList& list, const engine::Entity& entity, const Visit& v,
                    const engine::UiRect::Frame& frame);
    // The GL texture showing `texture`, uploaded on first use (and every frame when `live`).
    unsigned textureOf(engine::Texture& texture, bool live);
    void reportMissing(const std::string& path);

    ImFont* font_;
    float screenHeight_ = 0;
    std::vector<engine::Canvas*> canvases_;
    std::unordered_map<const engine::Texture*, GlTexture> textures_;
    std::vector<Visit> visits_;
    std::vector<Part> parts_;     // visits whose component count changed leave their old range unused
    std::size_t unusedParts_ = 0; // parts in such ranges
    std::vector<Measured> texts_;
    std::size_t cursor_ = 0; // the next visit of this frame
    std::set<std::string> reported_;
};

} // namespace app
