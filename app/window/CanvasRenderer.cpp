/*
 * Draws the enabled UI canvases into an ImGui draw list, walking each entity tree from the parent
 * down and laying out the children on the way. Much of the work is kept between frames: visits_
 * and parts_ remember, in the order of the walk, which components an entity has, and the parts
 * lead to packed colours and measured texts. cursor_ is the place in that memory, so visit must be
 * called once per entity drawn or walked, in walk order. The renderer also owns the GL copies of
 * textures, so a GL context must be current while it draws and when it is destroyed.
 */
#include "app/window/CanvasRenderer.h"

#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiOutline.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <epoxy/gl.h>
#include <imgui.h>

namespace app {

namespace {
ImU32 colourOf(glm::vec4 c) {
    // The clamp keeps a channel within a byte, and the added 0.5 makes the conversion round
    // instead of cutting off: 0.5 becomes 127.5 + 0.5 = 128, and 1.0 becomes 255.5, cut to 255.
    const glm::uvec4 b(glm::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f);
    return IM_COL32(b.r, b.g, b.b, b.a);
}

// Labels are short: compared eight bytes at a time, inline, rather than through a call to memcmp.
bool sameText(const std::string& a, const std::string& b) {
    const std::size_t n = a.size();
    if (n != b.size())
        return false;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t x, y;
        // memcpy reads eight bytes from an address of whatever alignment. A text of 20 bytes takes
        // two such blocks, and the loop below compares the last 4 one by one.
        std::memcpy(&x, a.data() + i, 8);
        std::memcpy(&y, b.data() + i, 8);
        if (x != y)
            return false;
    }
    for (; i < n; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// Looks at all ancestors, not just the parent. A canvas below another is drawn in the walk of the
// outer one, so draw must not start from it as well.
bool hasCanvasAbove(const engine::Entity& entity) {
    for (const engine::Transform* t = entity.transform().parent(); t; t = t->parent())
        if (t->entity().getComponent<engine::Canvas>())
            return true;
    return false;
}
} // namespace

inline std::uint32_t CanvasRenderer::Packed::of(glm::vec4 c) {
    // Comparing the bytes and not the values lets a colour holding a NaN match itself; with == it
    // would be packed again each time. The valid flag covers the first use, when colour holds
    // nothing yet.
    if (!valid || std::memcmp(&c, &colour, sizeof c) != 0) {
        colour = c;
        packed = colourOf(c);
        valid = true;
    }
    return packed;
}

CanvasRenderer::CanvasRenderer(ImFont* font) : font_(font) {}

CanvasRenderer::~CanvasRenderer() {
    for (auto& [texture, gl] : textures_)
        glDeleteTextures(1, &gl.id);
}

void CanvasRenderer::reportMissing(const std::string& path) {
    // insert tells whether the path is new, so a missing picture is named once and not in each
    // frame.
    if (reported_.insert(path).second)
        std::fprintf(stderr, "window: picture %s is missing; drawn as a plain rectangle\n", path.c_str());
}

// Returns the GL name for a texture, creating it on first use. With live set the pixels are
// uploaded at each call, for raw images whose content may change between frames; sprites pass
// false and are uploaded when the entry is made.
unsigned CanvasRenderer::textureOf(engine::Texture& texture, bool live) {
    auto it = textures_.find(&texture);
    // A texture freed and another made at the same address: the weak pointer tells them apart.
    if (it != textures_.end() && it->second.source.expired()) {
        glDeleteTextures(1, &it->second.id);
        textures_.erase(it);
        it = textures_.end();
    }
    const bool fresh = it == textures_.end();
    if (fresh) {
        GlTexture gl;
        // The weak pointer does not keep the engine's texture alive. shared_from_this requires
        // that the texture is owned by a shared_ptr.
        gl.source = texture.shared_from_this();
        glGenTextures(1, &gl.id);
        glBindTexture(GL_TEXTURE_2D, gl.id);
        // No mipmaps are uploaded, so the filter must be one that needs none; with GL's default
        // the texture would be incomplete and could not be sampled.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        it = textures_.emplace(&texture, gl).first;
    }
    if ((fresh || live) && texture.width() > 0 && texture.height() > 0) {
        glBindTexture(GL_TEXTURE_2D, it->second.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width(), texture.height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, texture.pixels().data());
    }
    return it->second.id;
}

// Returns what is known about an entity. The remembered visit at the cursor is used when the
// entity id, the number of components and each component id in order still match, which in an
// unchanged tree holds throughout; otherwise describe writes that place anew. Both ways move the
// cursor on by one.
inline CanvasRenderer::Visit CanvasRenderer::visit(const engine::Entity& entity) {
    if (cursor_ < visits_.size()) {
        const Visit& v = visits_[cursor_];
        const auto& components = entity.components();
        if (v.entity == entity.id() && v.count == components.size()) {
            const Part* seen = parts_.data() + v.first;
            std::size_t i = 0;
            while (i < v.count && seen[i].id == components[i]->id())
                ++i;
            if (i == v.count) {
                ++cursor_;
                return v;
            }
        }
    }
    return describe(entity);
}

CanvasRenderer::Visit CanvasRenderer::describe(const engine::Entity& entity) {
    if (cursor_ == visits_.size())
        visits_.emplace_back();
    Visit& v = visits_[cursor_++];
    const auto& components = entity.components();
    v.entity = entity.id();
    // A range of the right length is filled again in place. Otherwise a new one is added at the
    // end and the old one is left unused: going from 3 components to 5 adds 3 to unusedParts_ and
    // 5 to parts_. draw clears up when too much is unused.
    if (v.count != components.size()) {
        unusedParts_ += v.count;
        v.first = std::uint32_t(parts_.size());
        v.count = std::uint32_t(components.size());
        parts_.resize(parts_.size() + components.size());
    }
    v.canvas = v.rect = v.group = none;
    v.draws = false;
    for (std::uint32_t i = 0; i < v.count; ++i) {
        const engine::Component* c = components[i].get();
        Kind kind = Kind::Other;
        // The first cast that fits decides the kind. The casts run only when a visit is described;
        // after that the stored kind allows the cheaper static_cast in drawTree and drawEntity.
        if (dynamic_cast<const engine::Canvas*>(c))
            kind = Kind::Canvas;
        else if (dynamic_cast<const engine::UiRect*>(c))
            kind = Kind::Rect;
        else if (dynamic_cast<const engine::Image*>(c))
            kind = Kind::Image;
        else if (dynamic_cast<const engine::RawImage*>(c))
            kind = Kind::RawImage;
        else if (dynamic_cast<const engine::Text*>(c))
            kind = Kind::Text;
        else if (dynamic_cast<const engine::UiOutline*>(c))
            kind = Kind::Outline;
        else if (dynamic_cast<const engine::LayoutGroup*>(c))
            kind = Kind::Group;
        std::uint32_t text = 0;
        if (kind == Kind::Text) {
            text = std::uint32_t(texts_.size());
            texts_.emplace_back();
        }
        // The empty last member drops the packed colour kept for whatever component had this place
        // before.
        parts_[v.first + i] = {c->id(), kind, text, {}};
        std::uint32_t* firstOfKind = kind == Kind::Canvas  ? &v.canvas
                                     : kind == Kind::Rect  ? &v.rect
                                     : kind == Kind::Group ? &v.group
                                                           : nullptr;
        // The index of the first component of the kind is kept; later ones are reached through
        // firstLive.
        if (firstOfKind && *firstOfKind == none)
            *firstOfKind = i;
        v.draws = v.draws || drawn(kind);
    }
    return v;
}

// Finds the first component not being destroyed among those of the same kind as the one at from,
// which may be that one itself. Whether it is enabled is left to the caller. Callers test for none
// before they pass an index.
const engine::Component* CanvasRenderer::firstLive(const engine::Entity& entity, const Visit& v,
                                                   std::uint32_t from) const {
    const auto& components = entity.components();
    const Part* parts = parts_.data() + v.first;
    for (std::uint32_t i = from; i < v.count; ++i)
        if (parts[i].kind == parts[from].kind && !components[i]->isDestroying())
            return components[i].get();
    return nullptr;
}

void CanvasRenderer::draw(ImDrawList& list, float screenHeight) {
    // Ranges left unused by changed visits: start over when they outweigh the used ones.
    if (unusedParts_ > parts_.size() / 2 + 64) {
        // These go together: visits hold positions in parts_, and parts hold positions in texts_.
        visits_.clear();
        parts_.clear();
        texts_.clear();
        unusedParts_ = 0;
    }
    // Back to the start, so that this frame's walk meets the visits in the order in which the last
    // one left them.
    cursor_ = 0;
    screenHeight_ = screenHeight;
    canvases_.clear();
    // Only top canvases are collected; nested ones come up in the walk below them.
    for (engine::Canvas* c : engine::Canvas::enabledCanvases())
        if (!c->isDestroying() && !hasCanvasAbove(c->entity()))
            canvases_.push_back(c);
    // Insertion sort: stable like the raycaster's, and it needs no scratch buffer.
    for (std::size_t i = 1; i < canvases_.size(); ++i)
        for (std::size_t j = i; j > 0 && canvases_[j - 1]->sortOrder() > canvases_[j]->sortOrder(); --j)
            std::swap(canvases_[j - 1], canvases_[j]);
    // Canvases with a higher sort order are drawn later and so cover the earlier ones.
    for (const engine::Canvas* c : canvases_)
        drawTree(list, c->entity(), visit(c->entity()), engine::UiRect::canvasFrame(*c));
}

void CanvasRenderer::drawTree(ImDrawList& list, const engine::Entity& entity, const Visit& v,
                              const engine::UiRect::Frame& frame) {
    // The entity is drawn before its children, so they lie on top of it. The frame passed in is
    // already its own.
    if (v.draws)
        drawEntity(list, entity, v, frame);
    const auto& children = entity.transform().children();
    if (children.empty())
        return;
    // The children are laid out here, where the walk over them counts the slots of a layout group as
    // LayoutGroup::placementOf does: the first group not being destroyed, when enabled.
    const auto* group =
        v.group == none ? nullptr : static_cast<const engine::LayoutGroup*>(firstLive(entity, v, v.group));
    // A disabled group means no group layout at all; a second, enabled group on the same entity is
    // not tried.
    if (group && !group->enabled())
        group = nullptr;
    std::size_t slot = 0;
    for (const engine::Transform* child : children) {
        const engine::Entity& e = child->entity();
        // A skipped child takes neither a layout slot nor a visit. Switching one on or off
        // therefore shifts the visits that follow, and those that no longer match are described
        // anew.
        if (!e.activeInHierarchy() || e.isDestroying())
            continue;
        // This must be a copy: the walk into the children may add to visits_, which can move its
        // elements and leave a reference dangling.
        const Visit cv = visit(e);
        const auto& components = e.components();
        // Laid out as the raycaster lays it out: a nested canvas over the whole screen, else inside this
        // frame by its first UiRect; it takes a slot when it has a UiRect not being destroyed.
        const auto* rect =
            cv.rect == none ? nullptr : static_cast<const engine::UiRect*>(components[cv.rect].get());
        const bool inGroup = group && rect && firstLive(e, cv, cv.rect);
        const engine::UiRect::Frame childFrame =
            cv.canvas != none ? engine::UiRect::canvasFrame(
                                    *static_cast<const engine::Canvas*>(components[cv.canvas].get()))
                              : engine::UiRect::childFrame(frame, e, rect, inGroup ? group : nullptr, slot);
        // The slot is the number of earlier children that took one. With A and C having a UiRect
        // and B having none, A gets slot 0, B gets none and C gets slot 1.
        slot += inGroup ? 1 : 0;
        // Most elements are leaves (labels, icons): drawn here, without a call for their own walk.
        if (!e.transform().children().empty())
            drawTree(list, e, cv, childFrame);
        else if (cv.draws)
            drawEntity(list, e, cv, childFrame);
    }
}

void CanvasRenderer::drawEntity(ImDrawList& list, const engine::Entity& entity, const Visit& v,
                                const engine::UiRect::Frame& frame) {
    const engine::UiBox& box = frame.box;
    // Frames count y upwards from the bottom of the screen, ImGui downwards from the top, so max.y
    // becomes the upper edge. On a screen 720 high, a box from 100 to 150 is drawn from 570 to
    // 620.
    const ImVec2 topLeft{box.min.x, screenHeight_ - box.max.y};
    const ImVec2 bottomRight{box.max.x, screenHeight_ - box.min.y};
    // The visit checked the components are the ones its parts describe; drawing does not change them.
    const std::unique_ptr<engine::Component>* components = entity.components().data();
    Part* parts = parts_.data() + v.first;
    // Components are drawn in the order in which the entity holds them, so a later one covers an
    // earlier one.
    for (std::uint32_t i = 0; i < v.count; ++i) {
        const engine::Component* c = components[i].get();
        // The walk reaches only entities active in the hierarchy: enabled is enough.
        if (!drawn(parts[i].kind) || !c->enabled() || c->isDestroying())
            continue;
        switch (parts[i].kind) {
        case Kind::Outline: {
            const auto* outline = static_cast<const engine::UiOutline*>(c);
            const glm::vec2 d = glm::abs(outline->distance() * frame.scale);
            // The larger of the two distances counts, with at least one pixel: a distance of (1,
            // -2) at scale 1.5 gives 1.5 and 3, so 3. The stroke lies around the path it is given,
            // so the rectangle is moved out by half the thickness to run along the outside of the
            // box.
            const float thickness = std::max(1.0f, std::max(d.x, d.y));
            list.AddRect(ImVec2{topLeft.x - thickness * 0.5f, topLeft.y - thickness * 0.5f},
                         ImVec2{bottomRight.x + thickness * 0.5f, bottomRight.y + thickness * 0.5f},
                         parts[i].colour.of(outline->color()), 0.0f, 0, thickness);
            break;
        }
        case Kind::Image: {
            const auto* image = static_cast<const engine::Image*>(c);
            const float fill = image->fillAmount();
            if (fill <= 0.0f)
                break;
            // The fill cuts the image from the right, and the texture coordinates below end at the
            // same fraction, so the picture is cropped and not squeezed. A box 200 wide with a
            // fill of 0.25 shows its left 50 pixels.
            const ImVec2 end{topLeft.x + (bottomRight.x - topLeft.x) * fill, bottomRight.y};
            const ImU32 tint = parts[i].colour.of(image->color());
            engine::Texture* texture = image->sprite().texture();
            // A path without a texture means a missing picture, which is reported. An image
            // without a path is a plain coloured rectangle, and nothing is said about it.
            if (!texture && !image->sprite().path().empty())
                reportMissing(image->sprite().path().path);
            if (texture)
                list.AddImage(reinterpret_cast<ImTextureID>(std::uintptr_t(textureOf(*texture, false))),
                              topLeft, end, ImVec2{0, 0}, ImVec2{fill, 1}, tint);
            else
                list.AddRectFilled(topLeft, end, tint);
            break;
        }
        case Kind::RawImage: {
            const auto* raw = static_cast<const engine::RawImage*>(c);
            // Without a texture a raw image draws nothing, where an Image would draw a rectangle.
            if (engine::Texture* texture = raw->texture())
                list.AddImage(reinterpret_cast<ImTextureID>(std::uintptr_t(textureOf(*texture, true))),
                              topLeft, bottomRight, ImVec2{0, 0}, ImVec2{1, 1},
                              parts[i].colour.of(raw->color()));
            break;
        }
        case Kind::Text: {
            const auto* text = static_cast<const engine::Text*>(c);
            const std::string& s = text->text();
            if (s.empty() || !font_)
                break;
            const float size = float(text->fontSize()) * frame.scale.y;
            const char* begin = s.data();
            const char* end = begin + s.size();
            // The entry was set aside for this component in describe, so two labels do not
            // overwrite each other's measurement.
            Measured& measured = texts_[parts[i].text];
            // Measuring goes through the glyphs, so the extent is kept until the text or its
            // scaled size changes.
            if (measured.size != size || !sameText(measured.text, s)) {
                // The huge width limit and the wrap width of 0 measure the text on its own lines,
                // neither cut nor wrapped.
                const ImVec2 e = font_->CalcTextSizeA(size, 1e9f, 0.0f, begin, end);
                measured.text.assign(s);
                measured.size = size;
                measured.extent = {e.x, e.y};
            }
            const ImVec2 extent{measured.extent.x, measured.extent.y};
            // Centred unless the alignment says otherwise; a text wider than its box then sticks
            // out equally on both sides. For a box from 100 to 200 and a text 40 wide, x is 130
            // when centred, 100 at the left and 160 at the right.
            float x = (topLeft.x + bottomRight.x - extent.x) * 0.5f;
            if (text->alignment() == engine::TextAlignment::Left)
                x = topLeft.x;
            else if (text->alignment() == engine::TextAlignment::Right)
                x = bottomRight.x - extent.x;
            // The alignment moves the text sideways only; vertically it is centred in the box.
            const ImVec2 at{x, (topLeft.y + bottomRight.y - extent.y) * 0.5f};
            list.AddText(font_, size, at, parts[i].colour.of(text->color()), begin, end);
            break;
        }
        default:
            break;
        }
    }
}

} // namespace app
