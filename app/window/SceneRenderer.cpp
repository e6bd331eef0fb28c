#include "app/window/SceneRenderer.h"

#include <cmath>
#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>
#include <vector>

namespace app {

namespace {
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
const char* fragmentShader = R"(#version 330 core
in vec3 vWorld;
in vec4 vColour;
uniform vec3 uLight;
uniform float uAmbient;
out vec4 fragColour;
void main() {
    vec3 n = normalize(cross(dFdy(vWorld), dFdx(vWorld)));
    float diffuse = max(dot(n, -uLight), 0.0);
    fragColour = vec4(vColour.rgb * (uAmbient + (1.0 - uAmbient) * diffuse), vColour.a);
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
        if (capsule && i == stacks / 2)
            rings.push_back({0.0f, 1.0f, 1.0f}), std::swap(rings[rings.size() - 1], rings[rings.size() - 2]);
    }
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

SceneRenderer::SceneRenderer() {
    const unsigned vs = compile(GL_VERTEX_SHADER, vertexShader, error_);
    const unsigned fs = compile(GL_FRAGMENT_SHADER, fragmentShader, error_);
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok && error_.empty())
        error_ = "shader program did not link";
    viewProjection_ = glGetUniformLocation(program_, "uViewProjection");
    light_ = glGetUniformLocation(program_, "uLight");
    ambient_ = glGetUniformLocation(program_, "uAmbient");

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

SceneRenderer::~SceneRenderer() {
    for (Mesh& m : meshes_) {
        glDeleteBuffers(1, &m.vertices);
        glDeleteBuffers(1, &m.indices);
        glDeleteBuffers(1, &m.instances);
        glDeleteVertexArrays(1, &m.vao);
    }
    glDeleteProgram(program_);
}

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
    glBindBuffer(GL_ARRAY_BUFFER, mesh.instances);
    constexpr GLsizei stride = sizeof(SceneView::Instance);
    for (unsigned i = 0; i < 6; ++i) {
        glEnableVertexAttribArray(2 + i);
        glVertexAttribPointer(2 + i, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(i * 4 * sizeof(float)));
        glVertexAttribDivisor(2 + i, 1);
    }
    glBindVertexArray(0);
}

void SceneRenderer::begin(const glm::mat4& viewProjection) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    glUseProgram(program_);
    glUniformMatrix4fv(viewProjection_, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3f(light_, SceneView::lightDirection.x, SceneView::lightDirection.y,
                SceneView::lightDirection.z);
    glUniform1f(ambient_, SceneView::ambient);
}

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

void SceneRenderer::draw(const glm::mat4& viewProjection, const SceneView::Instances& instances) {
    begin(viewProjection);
    for (int kind = 0; kind < SceneView::kindCount; ++kind)
        drawKind(kind, instances[std::size_t(kind)].data(), instances[std::size_t(kind)].size());
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_DEPTH_TEST);
}

} // namespace app
