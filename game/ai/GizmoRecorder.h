#pragma once

#include <glm/glm.hpp>
#include <string>
#include <vector>

// Editor drawing of the guards, kept as data: a guard's selected-object drawing records wire spheres here
// and the windowed view draws (and clears) them each frame. Main thread only; reset between runs.
class GizmoRecorder {
public:
    struct WireSphere {
        std::string owner; // the entity that drew it
        glm::vec3 centre{0.0f};
        float radius = 0;       // [Units: metres]
        glm::vec4 colour{1.0f}; // r, g, b, a in 0..1
    };

    GizmoRecorder() = delete;

    static void wireSphere(std::string owner, glm::vec3 centre, float radius, glm::vec4 colour);
    static const std::vector<WireSphere>& spheres();
    static void clear();
};
