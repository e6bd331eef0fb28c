#include "engine/ui/UiRaycaster.h"

#include "engine/core/Entity.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/UiRect.h"

#include <algorithm>

namespace engine {

namespace {
// Walks a canvas's tree in draw order, appending the graphics under the point bottom first.
void collect(const Entity& entity, const UiRect::Frame& frame, glm::vec2 point, std::vector<Graphic*>& out) {
    if (frame.box.contains(point))
        for (const auto& c : entity.components()) {
            auto* g = dynamic_cast<Graphic*>(c.get());
            if (g && g->raycastTarget() && g->isActiveAndEnabled() && !g->isDestroying() &&
                g->acceptsHit(frame.box.normalised(point)))
                out.push_back(g);
        }
    const auto& children = entity.transform().children();
    if (children.empty())
        return;
    // The slots of a layout group counted along the walk, as LayoutGroup::placementOf counts them. The
    // group is looked up at the first child with a UiRect: most parents of a hit test (buttons over their
    // labels) have none.
    const LayoutGroup* group = nullptr;
    bool groupKnown = false;
    std::size_t slot = 0;
    for (const Transform* child : children) {
        const Entity& e = child->entity();
        if (!e.activeInHierarchy() || e.isDestroying())
            continue;
        // A nested canvas is laid out on its own, over the whole screen.
        const Canvas* nested = nullptr;
        const UiRect* rect = nullptr;
        for (const auto& c : e.components()) {
            if (!nested)
                nested = dynamic_cast<const Canvas*>(c.get());
            if (!rect)
                rect = dynamic_cast<const UiRect*>(c.get());
        }
        if (rect && !groupKnown) {
            group = entity.getComponent<LayoutGroup>();
            if (group && !group->enabled())
                group = nullptr;
            groupKnown = true;
        }
        const bool inGroup = group && LayoutGroup::takesSlot(e);
        if (nested)
            collect(e, UiRect::canvasFrame(*nested), point, out);
        else
            collect(e, UiRect::childFrame(frame, e, rect, inGroup ? group : nullptr, slot), point, out);
        slot += inGroup ? 1 : 0;
    }
}

bool hasCanvasAbove(const Entity& entity) {
    for (const Transform* t = entity.transform().parent(); t; t = t->parent())
        if (t->entity().getComponent<Canvas>())
            return true;
    return false;
}
} // namespace

std::vector<Graphic*> UiRaycaster::raycastAll(glm::vec2 screenPoint) {
    std::vector<Canvas*> canvases;
    for (Canvas* c : Canvas::enabledCanvases())
        if (!c->isDestroying() && !hasCanvasAbove(c->entity()))
            canvases.push_back(c);
    // Listed in enabling order; a stable sort keeps it among equal orders.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder() < b->sortOrder(); });
    std::vector<Graphic*> hits;
    for (const Canvas* c : canvases)
        collect(c->entity(), UiRect::canvasFrame(*c), screenPoint, hits);
    std::reverse(hits.begin(), hits.end());
    return hits;
}

Graphic* UiRaycaster::raycast(glm::vec2 screenPoint) {
    std::vector<Graphic*> hits = raycastAll(screenPoint);
    return hits.empty() ? nullptr : hits.front();
}

} // namespace engine
