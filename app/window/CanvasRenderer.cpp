#include "app/window/CanvasRenderer.h"

#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiOutline.h"

#include <algorithm>
#include <cstdio>
#include <epoxy/gl.h>
#include <imgui.h>

namespace app {

namespace {
ImU32 colourOf(glm::vec4 c) {
    const auto byte = [](float v) { return unsigned(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

bool hasCanvasAbove(const engine::Entity& entity) {
    for (const engine::Transform* t = entity.transform().parent(); t; t = t->parent())
        if (t->entity().getComponent<engine::Canvas>())
            return true;
    return false;
}
} // namespace

CanvasRenderer::CanvasRenderer(ImFont* font) : font_(font) {}

CanvasRenderer::~CanvasRenderer() {
    for (auto& [texture, gl] : textures_)
        glDeleteTextures(1, &gl.id);
}

void CanvasRenderer::reportMissing(const std::string& path) {
    if (reported_.insert(path).second)
        std::fprintf(stderr, "window: picture %s is missing; drawn as a plain rectangle\n", path.c_str());
}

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
        gl.source = texture.shared_from_this();
        glGenTextures(1, &gl.id);
        glBindTexture(GL_TEXTURE_2D, gl.id);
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

std::uint32_t CanvasRenderer::Part::packedColour(glm::vec4 now) {
    if (now != colour) {
        colour = now;
        packed = colourOf(now);
    }
    return packed;
}

CanvasRenderer::Visit& CanvasRenderer::visit(const engine::Entity& entity) {
    if (cursor_ == visits_.size())
        visits_.emplace_back();
    Visit& v = visits_[cursor_++];
    const auto& components = entity.components();
    bool same = v.entity == entity.id() && v.components.size() == components.size();
    for (std::size_t i = 0; same && i < components.size(); ++i)
        same = v.components[i].id == components[i]->id();
    if (same)
        return v;
    v.entity = entity.id();
    v.components.clear();
    for (const auto& component : components) {
        const engine::Component* c = component.get();
        Kind kind = Kind::Other;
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
        v.components.push_back({c->id(), kind});
    }
    return v;
}

void CanvasRenderer::draw(ImDrawList& list, float screenHeight) {
    cursor_ = 0;
    screenHeight_ = screenHeight;
    canvases_.clear();
    for (engine::Canvas* c : engine::Canvas::enabledCanvases())
        if (!c->isDestroying() && !hasCanvasAbove(c->entity()))
            canvases_.push_back(c);
    // Insertion sort: stable like the raycaster's, and it needs no scratch buffer.
    for (std::size_t i = 1; i < canvases_.size(); ++i)
        for (std::size_t j = i; j > 0 && canvases_[j - 1]->sortOrder() > canvases_[j]->sortOrder(); --j)
            std::swap(canvases_[j - 1], canvases_[j]);
    for (const engine::Canvas* c : canvases_)
        drawTree(list, c->entity(), nullptr);
}

void CanvasRenderer::drawTree(ImDrawList& list, const engine::Entity& entity,
                              const engine::UiRect::Frame* parent) {
    Visit& v = visit(entity);
    const auto& components = entity.components();
    // Laid out as the raycaster lays it out: a canvas over the whole screen, else inside the parent.
    const engine::Canvas* canvas = nullptr;
    const engine::UiRect* rect = nullptr;
    for (std::size_t i = 0; i < v.components.size(); ++i) {
        if (!canvas && v.components[i].kind == Kind::Canvas)
            canvas = static_cast<const engine::Canvas*>(components[i].get());
        if (!rect && v.components[i].kind == Kind::Rect)
            rect = static_cast<const engine::UiRect*>(components[i].get());
    }
    const engine::UiRect::Frame frame = canvas || !parent ? engine::UiRect::canvasFrame(*canvas)
                                                          : engine::UiRect::childFrame(*parent, entity, rect);
    drawEntity(list, entity, v, frame);
    for (const engine::Transform* child : entity.transform().children()) {
        const engine::Entity& e = child->entity();
        if (e.activeInHierarchy() && !e.isDestroying())
            drawTree(list, e, &frame);
    }
}

void CanvasRenderer::drawEntity(ImDrawList& list, const engine::Entity& entity, Visit& visit,
                                const engine::UiRect::Frame& frame) {
    const engine::UiBox& box = frame.box;
    const ImVec2 topLeft{box.min.x, screenHeight_ - box.max.y};
    const ImVec2 bottomRight{box.max.x, screenHeight_ - box.min.y};
    const auto& components = entity.components();
    for (std::size_t i = 0; i < components.size(); ++i) {
        const engine::Component* c = components[i].get();
        // The walk reaches only entities active in the hierarchy: enabled is enough.
        if (visit.components[i].kind == Kind::Other || !c->enabled() || c->isDestroying())
            continue;
        Part& part = visit.components[i];
        switch (part.kind) {
        case Kind::Outline: {
            const auto* outline = static_cast<const engine::UiOutline*>(c);
            const glm::vec2 d = glm::abs(outline->distance() * frame.scale);
            const float thickness = std::max(1.0f, std::max(d.x, d.y));
            list.AddRect(ImVec2{topLeft.x - thickness * 0.5f, topLeft.y - thickness * 0.5f},
                         ImVec2{bottomRight.x + thickness * 0.5f, bottomRight.y + thickness * 0.5f},
                         part.packedColour(outline->color()), 0.0f, 0, thickness);
            break;
        }
        case Kind::Image: {
            const auto* image = static_cast<const engine::Image*>(c);
            const float fill = image->fillAmount();
            if (fill <= 0.0f)
                break;
            const ImVec2 end{topLeft.x + (bottomRight.x - topLeft.x) * fill, bottomRight.y};
            const ImU32 tint = part.packedColour(image->color());
            engine::Texture* texture = image->sprite().texture();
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
            if (engine::Texture* texture = raw->texture())
                list.AddImage(reinterpret_cast<ImTextureID>(std::uintptr_t(textureOf(*texture, true))),
                              topLeft, bottomRight, ImVec2{0, 0}, ImVec2{1, 1},
                              part.packedColour(raw->color()));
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
            const ImVec2 extent = font_->CalcTextSizeA(size, 1e9f, 0.0f, begin, end);
            float x = (topLeft.x + bottomRight.x - extent.x) * 0.5f;
            if (text->alignment() == engine::TextAlignment::Left)
                x = topLeft.x;
            else if (text->alignment() == engine::TextAlignment::Right)
                x = bottomRight.x - extent.x;
            const ImVec2 at{x, (topLeft.y + bottomRight.y - extent.y) * 0.5f};
            list.AddText(font_, size, at, part.packedColour(text->color()), begin, end);
            break;
        }
        case Kind::Other:
        case Kind::Canvas:
        case Kind::Rect:
            break;
        }
    }
}

} // namespace app
