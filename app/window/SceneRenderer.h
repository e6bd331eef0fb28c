#pragma once

#include "app/window/SceneView.h"

#include <array>
#include <glm/glm.hpp>
#include <string>

namespace app {

// Draws SceneView instances with OpenGL 3.3: one instanced draw per shape kind, flat shading from the
// screen-space slope of each face, one directional light and an ambient term. Needs a current GL
// context for its whole life (made, used and destroyed on the thread that owns the context).
class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Empty when the shaders built; otherwise why not.
    const std::string& error() const { return error_; }

    // Uploads and draws every instance. `viewProjection` maps world to clip space.
    void draw(const glm::mat4& viewProjection, const SceneView::Instances& instances);
    // The same for one kind from a plain array (what draw() does per kind).
    void drawKind(int kind, const SceneView::Instance* instances, std::size_t count);
    void begin(const glm::mat4& viewProjection);

private:
    struct Mesh {
        unsigned vao = 0, vertices = 0, indices = 0, instances = 0;
        int indexCount = 0;
        std::size_t capacity = 0; // instances the instance buffer holds
    };
    void build(Mesh& mesh, const std::vector<float>& vertexData, const std::vector<unsigned>& indexData);

    std::array<Mesh, SceneView::kindCount> meshes_;
    unsigned program_ = 0;
    int viewProjection_ = -1, light_ = -1, ambient_ = -1;
    std::string error_;
};

} // namespace app
