#pragma once

#include "app/window/SceneView.h"

#include <array>
#include <glm/glm.hpp>
#include <memory>
#include <string>

namespace engine {
class NavMesh;
} // namespace engine

namespace app {

// Draws SceneView instances with OpenGL 3.3: one instanced draw per shape kind, flat shading from the
// screen-space slope of each face, one directional light, an ambient term and the view's point lights
// (each also shown as a small unlit sphere in its colour). Over them it draws the debug navmesh, hidden
// where something stands in front of it, and the outline highlight's outlines, seen through whatever
// hides the outlined objects. Needs a current GL context for its whole life (made, used and destroyed on
// the thread that owns the context).
class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Empty when the shaders built; otherwise why not.
    const std::string& error() const { return error_; }

    // Uploads and draws every instance lit by `lights` (at most SceneView::maxLights are used).
    // `viewProjection` maps world to clip space.
    void draw(const glm::mat4& viewProjection, const SceneView::Instances& instances,
              const SceneView::Lights& lights = {});
    // The same for one kind from a plain array (what draw() does per kind), after begin().
    void drawKind(int kind, const SceneView::Instance* instances, std::size_t count);
    void begin(const glm::mat4& viewProjection, const SceneView::Lights& lights = {});

    // The navmesh's walkable surface, translucent blue with its edges, against the depth drawn so far.
    // Its triangles are read again only when `mesh` is another navmesh.
    void drawNavMesh(const glm::mat4& viewProjection, const std::shared_ptr<const engine::NavMesh>& mesh);

    // A band of each outline's width (SceneView::collectOutlined, at most 16 px) around the outlined
    // shapes' silhouette, in the outline's colour, over everything drawn so far. `target` is the
    // framebuffer being drawn and `size` its size. [Units: px]
    void drawOutlines(const glm::mat4& viewProjection, const SceneView::Instances& outlined, unsigned target,
                      glm::ivec2 size);
    static constexpr float maxOutlineWidth = 16.0f;

private:
    struct Mesh {
        unsigned vao = 0, vertices = 0, indices = 0, instances = 0;
        int indexCount = 0;
        std::size_t capacity = 0; // instances the instance buffer holds
    };
    void build(Mesh& mesh, const std::vector<float>& vertexData, const std::vector<unsigned>& indexData);

    std::array<Mesh, SceneView::kindCount> meshes_;
    unsigned program_ = 0;
    int viewProjection_ = -1, light_ = -1, ambient_ = -1, unlit_ = -1;
    int lightCount_ = -1, lightPositions_ = -1, lightColours_ = -1, lightRanges_ = -1;
    std::vector<SceneView::Instance> markers_; // the lights' spheres, kept for their capacity

    // Navmesh: positions, triangle and edge indices, one flat-colour program.
    unsigned navProgram_ = 0, navVao_ = 0, navVertices_ = 0, navTriangles_ = 0, navEdges_ = 0;
    int navViewProjection_ = -1, navColour_ = -1;
    int navTriangleIndices_ = 0, navEdgeIndices_ = 0;
    std::weak_ptr<const engine::NavMesh> navSource_;

    // Outlines: the outlined shapes' colours and widths drawn into a mask, then a screen pass around it.
    unsigned maskProgram_ = 0, compositeProgram_ = 0, maskFbo_ = 0, maskTexture_ = 0, screenVao_ = 0;
    int maskViewProjection_ = -1, compositeRadius_ = -1, compositeMask_ = -1;
    glm::ivec2 maskSize_{0};
    std::string error_;
};

} // namespace app
