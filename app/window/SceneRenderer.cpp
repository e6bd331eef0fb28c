/*
 * Draws SceneView instances with OpenGL: lit shapes, a translucent navigation mesh and outlines
 * around chosen shapes. Each shape kind has one fixed unit mesh, and the vertex shader applies the
 * matrix, sizes and colour of each instance. The navigation mesh is tested against the depth that
 * draw left behind, so it belongs after draw on the same framebuffer. Outlines take two passes, a
 * mask of the shapes in a texture of its own and a composite onto the target. A GL context must be
 * current from construction to destruction.
 */
#include "app/window/SceneRenderer.h"

#include "engine/navigation/NavMesh.h"

#include <algorithm>
#include <cmath>
#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <vector>

namespace app {

namespace {
// Scaling by iParams.xyz comes before the cap shift, so iParams.w is not multiplied by the radius.
// With params (0.5, 0.5, 0.5, 1), the top pole at y 1 with cap +1 ends at 0.5 + 1 = 1.5, and the
// bottom pole at -1.5. The mask pass uses this same shader, which makes its silhouettes match the
// lit shapes.
const char* vertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in float aCap;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec4 iParams;
layout(location = 7) in vec4 iColour;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec4 vColour;
void main() {
    vec3 local = aPosition * iParams.xyz + vec3(0.0, aCap * iParams.w, 0.0);
    vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(local, 1.0);
    vWorld = world.xyz;
    vColour = iColour;
    gl_Position = uViewProjection * world;
}
)";

// The face normal from the slopes of the world position across the pixel: flat shading without
// per-face vertices. The world is left-handed (+Z forward, +Y up, +X right), so screen right crossed with
// screen up points away from the viewer; the other order points out of the face.
// Point lights as SceneView::shade computes them.
const char* fragmentShader = R"(#version 330 core
in vec3 vWorld;
in vec4 vColour;
uniform vec3 uLight;
uniform float uAmbient;
uniform bool uUnlit;
uniform int uLightCount;
uniform vec3 uLightPosition[8];
uniform vec3 uLightColour[8];
uniform float uLightRange[8];
out vec4 fragColour;
void main() {
    if (uUnlit) {
        fragColour = vec4(vColour.rgb, 1.0);
        return;
    }
    vec3 n = normalize(cross(dFdy(vWorld), dFdx(vWorld)));
    vec3 light = vec3(uAmbient + (1.0 - uAmbient) * max(dot(n, -uLight), 0.0));
    for (int i = 0; i < uLightCount; ++i) {
        vec3 towards = uLightPosition[i] - vWorld;
        float distance = length(towards);
        if (distance <= 0.0 || distance >= uLightRange[i])
            continue;
        float falloff = 1.0 - distance / uLightRange[i];
        light += uLightColour[i] * max(dot(n, towards / distance), 0.0) * falloff * falloff;
    }
    fragColour = vec4(vColour.rgb * light, 1.0);
}
)";

const char* navVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uViewProjection;
void main() {
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";
const char* navFragmentShader = R"(#version 330 core
uniform vec4 uColour;
out vec4 fragColour;
void main() {
    fragColour = uColour;
}
)";

// The outlined shapes' colours, with alpha (width + 1) / 17 so that every covered pixel has some alpha.
const char* maskFragmentShader = R"(#version 330 core
in vec3 vWorld;
in vec4 vColour;
out vec4 fragColour;
void main() {
    fragColour = vec4(vColour.rgb, (min(vColour.a, 16.0) + 1.0) / 17.0);
}
)";

// One triangle over the whole screen.
const char* screenVertexShader = R"(#version 330 core
void main() {
    vec2 corner = vec2(float((gl_VertexID & 1) << 2), float((gl_VertexID & 2) << 1)) - 1.0;
    gl_Position = vec4(corner, 0.0, 1.0);
}
)";
// A pixel outside every outlined shape takes the colour of the nearest covered pixel whose outline
// reaches it (distance between pixel centres at most that outline's width).
const char* compositeFragmentShader = R"(#version 330 core
uniform sampler2D uMask;
uniform int uRadius;
out vec4 fragColour;
void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    ivec2 last = textureSize(uMask, 0) - 1;
    if (texelFetch(uMask, p, 0).a > 0.0)
        discard;
    float best = 1e9;
    vec3 colour = vec3(0.0);
    for (int dy = -uRadius; dy <= uRadius; ++dy)
        for (int dx = -uRadius; dx <= uRadius; ++dx) {
            vec4 m = texelFetch(uMask, clamp(p + ivec2(dx, dy), ivec2(0), last), 0);
            float distance = length(vec2(dx, dy));
            if (m.a > 0.0 && distance <= m.a * 17.0 - 1.0 + 0.05 && distance < best) {
                best = distance;
                colour = m.rgb;
            }
        }
    if (best > 1e8)
        discard;
    fragColour = vec4(colour, 1.0);
}
)";

unsigned compile(GLenum kind, const char* source, std::string& error) {
    unsigned shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = std::string("shader: ") + log;
    }
    return shader;
}

// Returns a program name even on failure; the caller has to look at `error`. A broken shader also
// makes the link fail, and the empty check then keeps the compile log instead of the vaguer link
// message. The constructor passes one string through all its links, so an earlier text survives a
// later plain link failure too.
unsigned link(const char* vertex, const char* fragment, std::string& error) {
    const unsigned vs = compile(GL_VERTEX_SHADER, vertex, error);
    const unsigned fs = compile(GL_FRAGMENT_SHADER, fragment, error);
    const unsigned program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok && error.empty())
        error = "shader program did not link";
    return program;
}

// Vertex layout: x, y, z, cap (-1 lower cap, 0 none, +1 upper cap).
void cube(std::vector<float>& v, std::vector<unsigned>& idx) {
    for (int axis = 0; axis < 3; ++axis)
        for (int sign = -1; sign <= 1; sign += 2) {
            const unsigned base = unsigned(v.size() / 4);
            const int u = (axis + 1) % 3, w = (axis + 2) % 3;
            for (int corner = 0; corner < 4; ++corner) {
                float p[3];
                p[axis] = float(sign);
                p[u] = (corner & 1) ? 1.0f : -1.0f;
                p[w] = (corner & 2) ? 1.0f : -1.0f;
                v.insert(v.end(), {p[0], p[1], p[2], 0.0f});
            }
            // Both windings turn the same way seen from outside the cube. For axis 0 and sign +1,
            // corners 0, 1, 3 are (1,-1,-1), (1,1,-1), (1,1,1): the edges run along y, then z, and
            // y cross z is +x. The face at -1 needs the reverse order.
            if (sign > 0)
                idx.insert(idx.end(), {base, base + 1, base + 3, base, base + 3, base + 2});
            else
                idx.insert(idx.end(), {base, base + 3, base + 1, base, base + 2, base + 3});
        }
}

// Rings from the top pole down; a capsule doubles the equator so the band between the copies is its
// cylinder.
void roundShape(std::vector<float>& v, std::vector<unsigned>& idx, bool capsule) {
    constexpr int slices = 24, stacks = 16;
    struct Ring {
        float y, r, cap;
    };
    std::vector<Ring> rings;
    for (int i = 0; i <= stacks; ++i) {
        const float a = float(M_PI) * float(i) / float(stacks);
        const float cap = capsule ? (i < stacks / 2 ? 1.0f : -1.0f) : 0.0f;
        rings.push_back({std::cos(a), std::sin(a), cap});
        // At i = 8 the ring just pushed has cap -1; the added copy has cap +1 and is swapped in
        // front of it. The order is then ring 7 (+1), equator (+1), equator (-1), ring 9 (-1), so
        // a single band joins the two caps and stretches when they move apart. Without the swap
        // the bands would cross over.
        if (capsule && i == stacks / 2)
            rings.push_back({0.0f, 1.0f, 1.0f}), std::swap(rings[rings.size() - 1], rings[rings.size() - 2]);
    }
    // Each ring repeats its first point at the end, 25 vertices for 24 slices, so the index
    // pattern below needs no wrap-around.
    for (const Ring& ring : rings)
        for (int s = 0; s <= slices; ++s) {
            const float a = 2.0f * float(M_PI) * float(s) / float(slices);
            v.insert(v.end(), {ring.r * std::cos(a), ring.y, ring.r * std::sin(a), ring.cap});
        }
    const unsigned row = slices + 1;
    for (unsigned i = 0; i + 1 < rings.size(); ++i)
        for (unsigned s = 0; s < unsigned(slices); ++s) {
            const unsigned a = i * row + s, b = a + row;
            idx.insert(idx.end(), {a, a + 1, b, a + 1, b + 1, b});
        }
}
} // namespace

// Prepares the four programs, their uniform locations and one mesh per shape kind; navigation mesh
// and mask objects wait for their first use. A shader failure does not stop it but leaves its text
// in error_.
SceneRenderer::SceneRenderer() {
    program_ = link(vertexShader, fragmentShader, error_);
    viewProjection_ = glGetUniformLocation(program_, "uViewProjection");
    light_ = glGetUniformLocation(program_, "uLight");
    ambient_ = glGetUniformLocation(program_, "uAmbient");
    unlit_ = glGetUniformLocation(program_, "uUnlit");
    lightCount_ = glGetUniformLocation(program_, "uLightCount");
    lightPositions_ = glGetUniformLocation(program_, "uLightPosition");
    lightColours_ = glGetUniformLocation(program_, "uLightColour");
    lightRanges_ = glGetUniformLocation(program_, "uLightRange");
    navProgram_ = link(navVertexShader, navFragmentShader, error_);
    navViewProjection_ = glGetUniformLocation(navProgram_, "uViewProjection");
    navColour_ = glGetUniformLocation(navProgram_, "uColour");
    maskProgram_ = link(vertexShader, maskFragmentShader, error_);
    maskViewProjection_ = glGetUniformLocation(maskProgram_, "uViewProjection");
    compositeProgram_ = link(screenVertexShader, compositeFragmentShader, error_);
    compositeRadius_ = glGetUniformLocation(compositeProgram_, "uRadius");
    compositeMask_ = glGetUniformLocation(compositeProgram_, "uMask");
    glGenVertexArrays(1, &screenVao_);

    for (int kind = 0; kind < SceneView::kindCount; ++kind) {
        std::vector<float> v;
        std::vector<unsigned> idx;
        if (kind == SceneView::Box)
            cube(v, idx);
        else
            roundShape(v, idx, kind == SceneView::Capsule);
        build(meshes_[kind], v, idx);
    }
}

// GL ignores the name 0 on deletion, so the navigation and mask objects need no check for whether
// they were ever created.
SceneRenderer::~SceneRenderer() {
    for (Mesh& m : meshes_) {
        glDeleteBuffers(1, &m.vertices);
        glDeleteBuffers(1, &m.indices);
        glDeleteBuffers(1, &m.instances);
        glDeleteVertexArrays(1, &m.vao);
    }
    glDeleteProgram(program_);
    glDeleteBuffers(1, &navVertices_);
    glDeleteBuffers(1, &navTriangles_);
    glDeleteBuffers(1, &navEdges_);
    glDeleteVertexArrays(1, &navVao_);
    glDeleteProgram(navProgram_);
    glDeleteFramebuffers(1, &maskFbo_);
    glDeleteTextures(1, &maskTexture_);
    glDeleteVertexArrays(1, &screenVao_);
    glDeleteProgram(maskProgram_);
    glDeleteProgram(compositeProgram_);
}

// Records the vertex setup in the mesh's vertex array. The index buffer binding is part of that
// array, which is why it is unbound at the end: a later bind of another index buffer would
// otherwise replace this mesh's.
void SceneRenderer::build(Mesh& mesh, const std::vector<float>& vertexData,
                          const std::vector<unsigned>& indexData) {
    glGenVertexArrays(1, &mesh.vao);
    glBindVertexArray(mesh.vao);
    glGenBuffers(1, &mesh.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertexData.size() * sizeof(float)), vertexData.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 1, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glGenBuffers(1, &mesh.indices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indexData.size() * sizeof(unsigned)), indexData.data(),
                 GL_STATIC_DRAW);
    mesh.indexCount = int(indexData.size());
    glGenBuffers(1, &mesh.instances);
    // An attribute pointer captures the array buffer bound at that moment, so the instance buffer
    // has to be bound before attributes 2 to 7 are set. It gets its storage in drawKind.
    glBindBuffer(GL_ARRAY_BUFFER, mesh.instances);
    constexpr GLsizei stride = sizeof(SceneView::Instance);
    // Reads an Instance as six consecutive vec4: four matrix columns, params, colour. For i = 4,
    // attribute 6 (iParams) starts at byte 64. Reordering the struct's fields means changing the
    // shader's locations too.
    for (unsigned i = 0; i < 6; ++i) {
        glEnableVertexAttribArray(2 + i);
        glVertexAttribPointer(2 + i, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(i * 4 * sizeof(float)));
        glVertexAttribDivisor(2 + i, 1);
    }
    glBindVertexArray(0);
}

// Leaves program_ in use with its uniforms set, ready for drawKind. It neither binds nor clears a
// framebuffer; colour and depth go to what the caller has bound.
void SceneRenderer::begin(const glm::mat4& viewProjection, const SceneView::Lights& lights) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    glUseProgram(program_);
    glUniformMatrix4fv(viewProjection_, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3f(light_, SceneView::lightDirection.x, SceneView::lightDirection.y,
                SceneView::lightDirection.z);
    glUniform1f(ambient_, SceneView::ambient);
    // draw leaves this at 1 after the light markers, so it has to be reset every time.
    glUniform1i(unlit_, 0);
    // Lights past maxLights are dropped, the earliest in the list winning. The shader's arrays
    // have 8 entries, so maxLights must not go above that without changing them. Slots past the
    // count are sent as zeros, and the shader does not read them.
    const std::size_t count = std::min(lights.size(), SceneView::maxLights);
    std::array<glm::vec3, SceneView::maxLights> positions{}, colours{};
    std::array<float, SceneView::maxLights> ranges{};
    for (std::size_t i = 0; i < count; ++i) {
        positions[i] = lights[i].position;
        colours[i] = lights[i].colour;
        ranges[i] = lights[i].range;
    }
    glUniform1i(lightCount_, GLint(count));
    glUniform3fv(lightPositions_, GLsizei(SceneView::maxLights), glm::value_ptr(positions[0]));
    glUniform3fv(lightColours_, GLsizei(SceneView::maxLights), glm::value_ptr(colours[0]));
    glUniform1fv(lightRanges_, GLsizei(SceneView::maxLights), ranges.data());
}

// Draws with the program the caller has in use. The buffer grows to the largest count seen and is
// otherwise refilled in place: after 10 instances, a call with 4 overwrites the first 4 and draws
// just those. A kind may be drawn more than once per frame, since GL runs the earlier draw with
// the data it had then.
void SceneRenderer::drawKind(int kind, const SceneView::Instance* instances, std::size_t count) {
    if (count == 0)
        return;
    Mesh& m = meshes_[std::size_t(kind)];
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.instances);
    const auto bytes = GLsizeiptr(count * sizeof(SceneView::Instance));
    if (count > m.capacity) {
        glBufferData(GL_ARRAY_BUFFER, bytes, instances, GL_STREAM_DRAW);
        m.capacity = count;
    } else {
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instances);
    }
    glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(count));
}

void SceneRenderer::draw(const glm::mat4& viewProjection, const SceneView::Instances& instances,
                         const SceneView::Lights& lights) {
    begin(viewProjection, lights);
    for (int kind = 0; kind < SceneView::kindCount; ++kind)
        drawKind(kind, instances[std::size_t(kind)].data(), instances[std::size_t(kind)].size());
    if (!lights.empty()) {
        // A bulb: small enough not to hide what the light shines on.
        constexpr float bulb = 0.1f;
        markers_.clear();
        for (std::size_t i = 0; i < std::min(lights.size(), SceneView::maxLights); ++i) {
            SceneView::Instance marker;
            marker.model = glm::translate(glm::mat4(1.0f), lights[i].position);
            marker.params = glm::vec4(bulb, bulb, bulb, 0.0f);
            marker.colour = glm::vec4(glm::min(lights[i].colour, glm::vec3(1.0f)), 1.0f);
            markers_.push_back(marker);
        }
        glUniform1i(unlit_, 1);
        drawKind(SceneView::Sphere, markers_.data(), markers_.size());
    }
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_DEPTH_TEST);
}

void SceneRenderer::drawNavMesh(const glm::mat4& viewProjection,
                                const std::shared_ptr<const engine::NavMesh>& mesh) {
    if (!mesh)
        return;
    // The uploaded buffers are reused while the same mesh object comes in. The weak pointer does
    // not keep an old mesh alive, and once that mesh is gone it locks to null, so a new mesh at
    // the same address still counts as different.
    if (navSource_.lock() != mesh) {
        navSource_ = mesh;
        const engine::NavMeshTriangles tris = mesh->triangles();
        std::vector<unsigned> edges;
        edges.reserve(tris.indices.size() * 2);
        for (std::size_t t = 0; t < tris.triangleCount(); ++t)
            for (std::size_t k = 0; k < 3; ++k)
                edges.insert(edges.end(), {tris.indices[t * 3 + k], tris.indices[t * 3 + (k + 1) % 3]});
        if (!navVao_) {
            glGenVertexArrays(1, &navVao_);
            glGenBuffers(1, &navVertices_);
            glGenBuffers(1, &navTriangles_);
            glGenBuffers(1, &navEdges_);
        }
        glBindVertexArray(navVao_);
        glBindBuffer(GL_ARRAY_BUFFER, navVertices_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(tris.vertices.size() * sizeof(glm::vec3)),
                     tris.vertices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3), nullptr);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, navTriangles_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(tris.indices.size() * sizeof(std::uint32_t)),
                     tris.indices.data(), GL_STATIC_DRAW);
        navTriangleIndices_ = int(tris.indices.size());
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, navEdges_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(edges.size() * sizeof(unsigned)), edges.data(),
                     GL_STATIC_DRAW);
        navEdgeIndices_ = int(edges.size());
        glBindVertexArray(0);
    }
    if (navTriangleIndices_ == 0)
        return;
    // The surface lies on the floor it was built from: pulled toward the eye in depth so the floor does
    // not hide it, while anything standing in front still does.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // The offset puts the fill nearer than the edges, so writing its depth would make the edges
    // drawn after it fail the test.
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Negative means nearer: twice the surface's depth slope plus 8 of the smallest depth steps,
    // so the shift grows on floors seen at a flat angle.
    glPolygonOffset(-2.0f, -8.0f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(navProgram_);
    glUniformMatrix4fv(navViewProjection_, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glBindVertexArray(navVao_);
    glUniform4f(navColour_, 40.0f / 255.0f, 160.0f / 255.0f, 1.0f, 70.0f / 255.0f);
    // One vertex array serves both index buffers, so each draw binds its own first; after an
    // upload the edges are the ones left bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, navTriangles_);
    glDrawElements(GL_TRIANGLES, navTriangleIndices_, GL_UNSIGNED_INT, nullptr);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glUniform4f(navColour_, 40.0f / 255.0f, 160.0f / 255.0f, 1.0f, 200.0f / 255.0f);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, navEdges_);
    glDrawElements(GL_LINES, navEdgeIndices_, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_BLEND);
    // Clearing the depth buffer obeys this mask, so leaving it off would make the next depth clear
    // do nothing.
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glDisable(GL_DEPTH_TEST);
}

// An instance's colour.a is its outline width in pixels, capped at 16 by the mask shader. The mask
// is drawn without a depth test, so an outline also shows where its shape is behind others. On
// return `target` is bound with the viewport at `size`, unless there was no width above 0 or the
// size was empty: then no GL state is touched.
void SceneRenderer::drawOutlines(const glm::mat4& viewProjection, const SceneView::Instances& outlined,
                                 unsigned target, glm::ivec2 size) {
    float widest = 0.0f;
    for (const auto& list : outlined)
        for (const SceneView::Instance& instance : list)
            widest = std::max(widest, instance.colour.a);
    if (widest <= 0.0f || size.x <= 0 || size.y <= 0)
        return;
    if (size != maskSize_) {
        maskSize_ = size;
        if (!maskFbo_) {
            glGenFramebuffers(1, &maskFbo_);
            glGenTextures(1, &maskTexture_);
        }
        glBindTexture(GL_TEXTURE_2D, maskTexture_);
        // Eight bits of alpha are enough: a width of 4 is stored as 5/17 = 75/255, and the
        // composite gets back 75/255 * 17 - 1 = 4. A fractional width is off by about half a step,
        // 1/30 px, which the composite's 0.05 px allowance covers.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, maskFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, maskTexture_, 0);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, maskFbo_);
    glViewport(0, 0, size.x, size.y);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    // Blending would mix the alpha that carries the width with what is already in the mask.
    glDisable(GL_BLEND);
    glUseProgram(maskProgram_);
    glUniformMatrix4fv(maskViewProjection_, 1, GL_FALSE, glm::value_ptr(viewProjection));
    for (int kind = 0; kind < SceneView::kindCount; ++kind)
        drawKind(kind, outlined[std::size_t(kind)].data(), outlined[std::size_t(kind)].size());

    // The target is bound before the mask is sampled, since a texture must not be read while it is
    // attached to the framebuffer being drawn to.
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, size.x, size.y);
    glUseProgram(compositeProgram_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, maskTexture_);
    glUniform1i(compositeMask_, 0);
    // A width of 2.5 gives radius 3, so 7 x 7 mask texels are read for each uncovered pixel; the
    // cost grows with the square of the widest outline.
    glUniform1i(compositeRadius_, GLint(std::ceil(std::min(widest, maxOutlineWidth))));
    // The corners come from gl_VertexID: (-1,-1), (3,-1), (-1,3), a triangle that contains the
    // whole screen square. No attributes are read, but a core profile still wants a vertex array
    // bound.
    glBindVertexArray(screenVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
}

} // namespace app
