/*
 * Implements scenario steps that tap a world object, type a text on on-screen keys, report an
 * entity's state, or load a scene file. A handler takes the step's value and returns an error
 * text, empty on success. The tap and report steps find their entities by path through entityAt
 * and use the pointers within the call. Taps go out through ScriptedInput, while report and
 * loadScene leave a line in the trace.
 */
#include "app/PuzzleSteps.h"

#include "engine/content/Content.h"
#include "engine/core/Entity.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scenario/Scenario.h"
#include "engine/ui/Text.h"

#include <filesystem>
#include <fmt/format.h>
#include <string>

namespace app {

namespace {

std::string vec3(glm::vec3 v) {
    // Two fixed decimals keep tiny float differences out of the trace: 1.0004 prints as 1.00.
    return fmt::format("({:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z);
}

std::string vec4(glm::vec4 v) {
    return fmt::format("({:.2f}, {:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z, v.w);
}

// The entity at the string member `key` of `step`, or an error.
std::string entityAt(const engine::Value& step, const char* key, engine::Entity*& out) {
    // A missing key, a value that is not a string and a path that leads nowhere all give an error;
    // out is then not usable, so callers return at once.
    const engine::Value* v = step.member(key);
    if (!v || !v->isString())
        return fmt::format("\"{}\" takes an object path", key);
    out = engine::World::get().findByPath(v->asString());
    if (!out)
        return fmt::format("\"{}\": no object at \"{}\"", key, v->asString());
    return {};
}

std::string tapObject(const engine::Value& step) {
    engine::Entity* target = nullptr;
    if (std::string error = entityAt(step, "tapObject", target); !error.empty())
        return error;
    engine::Camera* camera = engine::Camera::active();
    // The active camera is the default. A "camera" member replaces it even when the named entity
    // has no Camera component; the pointer is then null and the check below reports it.
    if (step.member("camera")) {
        engine::Entity* holder = nullptr;
        if (std::string error = entityAt(step, "camera", holder); !error.empty())
            return error;
        camera = holder->getComponent<engine::Camera>();
    }
    if (!camera)
        return "\"tapObject\" needs a camera: none is active or named";
    // The tap is aimed at the object's transform position, not at the middle of what is drawn for
    // it. A point behind the camera has no place on the screen to tap.
    const engine::Camera::ScreenPoint point = camera->worldToScreenPoint(target->transform().position());
    if (!point.inFront)
        return fmt::format("\"tapObject\": {} is behind the camera", target->path());
    engine::ScriptedInput::tap(point.position);
    return {};
}

std::string tapText(const engine::Value& step) {
    engine::Entity* holder = nullptr;
    if (std::string error = entityAt(step, "tapText", holder); !error.empty())
        return error;
    engine::Text* text = holder->getComponent<engine::Text>();
    if (!text)
        return fmt::format("\"tapText\": {} has no text", holder->path());
    const engine::Value* keys = step.member("keys");
    // The placeholder is checked here, so the split below can rely on finding it.
    if (!keys || !keys->isString() || keys->asString().find("{}") == std::string::npos)
        return "\"tapText\" takes \"keys\": an element path with {} where each character goes";
    const std::string& pattern = keys->asString();
    // Only the first "{}" is replaced, and + 2 skips its two braces. With the keys "Pad/Key{}" and
    // the text "42", the loop taps "Pad/Key4" and then "Pad/Key2".
    const std::size_t at = pattern.find("{}");
    // The text is walked byte by byte, so it must consist of one-byte characters. Taps made before
    // a failing character are not taken back, and an empty text succeeds without a tap.
    for (char c : text->text()) {
        const std::string path = pattern.substr(0, at) + c + pattern.substr(at + 2);
        if (!engine::ScriptedInput::tapElement(path))
            return fmt::format("\"tapText\": no element \"{}\" for the character '{}'", path, c);
    }
    return {};
}

std::string report(const engine::Value& step) {
    engine::Entity* target = nullptr;
    if (std::string error = entityAt(step, "report", target); !error.empty())
        return error;
    // The line grows part by part and is recorded once at the end, so a bad "globals" list leaves
    // no half report in the trace.
    const engine::Transform& t = target->transform();
    std::string line =
        fmt::format("{} position {} rotation {}", target->path(), vec3(t.position()), vec3(t.eulerAngles()));
    if (const engine::Light* light = target->getComponent<engine::Light>())
        line += fmt::format(" intensity {:.3f}", light->intensity);
    if (const engine::MeshRenderer* renderer = target->getComponent<engine::MeshRenderer>()) {
        line += fmt::format(" renderer {} material {}", renderer->enabled() ? "on" : "off",
                            renderer->material().empty() ? "none" : renderer->materialName());
        if (const std::string_view texture = renderer->mainTextureName(); !texture.empty())
            line += fmt::format(" texture {}", texture);
        // A skinned renderer is also a MeshRenderer, so the cast adds its blend shapes to the same
        // line, numbered from 0 as weight0, weight1 and so on.
        if (const auto* skinned = dynamic_cast<const engine::SkinnedMeshRenderer*>(renderer))
            for (std::size_t i = 0; i < skinned->blendShapeCount(); ++i)
                line += fmt::format(" weight{} {:.3f}", i, skinned->getBlendShapeWeight(i));
    }
    if (const engine::Value* globals = step.member("globals")) {
        if (!globals->isArray())
            return "\"globals\" is a list of shader global names";
        for (const engine::Value& name : globals->asArray()) {
            if (!name.isString())
                return "\"globals\" is a list of shader global names";
            const std::string& n = name.asString();
            // A name is tried as a float, then as a vector, then as a keyword. The first two tests
            // are for presence, so a float set to 0 prints as 0. A keyword that is off and a name
            // set nowhere both print "unset".
            if (auto f = engine::Shader::GetGlobalFloat(n))
                line += fmt::format(" {} {}", n, *f);
            else if (auto v = engine::Shader::GetGlobalVector(n))
                line += fmt::format(" {} {}", n, vec4(*v));
            else
                line += fmt::format(" {} {}", n, engine::Shader::IsKeywordEnabled(n) ? "on" : "unset");
        }
    }
    engine::Trace::record("report", line);
    return {};
}

std::string loadScene(const engine::Value& step) {
    const engine::Value* v = step.member("loadScene");
    if (!v || !v->isString())
        return "\"loadScene\" takes a scene file under the content folder";
    // Compared part by part, not as a substring, so a file called "a..b" passes while "x/../y" is
    // refused.
    const std::filesystem::path file(v->asString());
    for (const auto& part : file)
        if (part == "..")
            return "\"loadScene\": the scene file must stay inside the content folder (no \"..\")";
    if (file.is_absolute())
        return "\"loadScene\": the scene file must stay inside the content folder (not absolute)";
    // The old scene goes only after the path has been accepted. If loading then fails, it is
    // already gone, and the step returns the first fault alone.
    engine::World::get().unloadSceneEntities();
    engine::Content::Result r = engine::Content::loadScene(v->asString());
    if (!r.ok())
        return r.faults.front().text();
    engine::Trace::record("scene", fmt::format("loaded file {}", v->asString()));
    return {};
}

} // namespace

void addPuzzleSteps() {
    engine::Scenario::addStepKind("tapObject", tapObject);
    engine::Scenario::addStepKind("tapText", tapText);
    engine::Scenario::addStepKind("report", report);
    engine::Scenario::addStepKind("loadScene", loadScene);
}

} // namespace app
