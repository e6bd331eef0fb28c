#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reset.h"

#include <glm/vec4.hpp>
#include <span>
#include <vector>

namespace outline {

// The outline-highlight effect on one object. The object is "outlined" exactly while this component is
// enabled and its object active in the hierarchy; switching the component on or off is the whole effect.
// The outlined set is kept as it changes (no scan of the scene), in switch-on order, for the view to draw.
//
// Trace (kind "outline"): "on <path>" when an object becomes outlined, "off <path>" when it stops being
// outlined (component disabled, object inactive or destroyed).
class Outline : public engine::Component {
public:
    glm::vec4 color{1.0f, 0.6f, 0.0f, 1.0f}; // RGBA [Limit: 0..1]
    float width = 2.0f;                      // [Units: screen pixels] [Limit: >= 0]

    bool outlined() const { return index_ != npos; }

    // The outlined objects' components, oldest switch-on first. Valid until the next enable or disable of
    // any Outline; do not keep it across a call that can switch one.
    static std::span<Outline* const> all() { return set_; }

    // "Outline": color, width as fields.
    static void registerType();

protected:
    void onEnable() override;
    void onDisable() override;

private:
    static constexpr std::size_t npos = std::size_t(-1);
    // Raw pointers are safe here: a component leaves the set in onDisable, which runs before it is destroyed.
    static inline std::vector<Outline*> set_;
    static inline const bool registered_ = (engine::Reset::add([] { set_.clear(); }), true);
    std::size_t index_ = npos; // place in the outlined set
};

} // namespace outline
