/*
 * Registers the scenario steps that stand in for window actions, and holds the functions a live
 * window can call for the same effects. A step handler checks its JSON value, then calls the
 * shared function or engine setter; it returns an empty string on success and an error text
 * otherwise. Screenshots go through one installed function, so this code needs no window of its
 * own.
 */
#include "app/window/WindowSteps.h"

#include "engine/core/Value.h"
#include "engine/scenario/Scenario.h"
#include "engine/ui/Screen.h"
#include "game/services/AdsManager.h"
#include "game/ui/UIManager.h"

#include <cstdio>

namespace app {

namespace {
// Built on first use, so it exists whichever caller comes first; it starts empty, which means no
// window.
ScreenshotTaker& taker() {
    static ScreenshotTaker t;
    return t;
}
} // namespace

void pressBack() {
    if (UIManager* ui = UIManager::instance.get())
        ui->BackButtonClick();
}

// The flag flips on the way: losing focus (false) arrives as OnApplicationPause(true).
void setFocus(bool focused) {
    if (AdsManager* ads = AdsManager::instance.get())
        ads->OnApplicationPause(!focused);
}

void setScreenshotTaker(ScreenshotTaker t) {
    taker() = std::move(t);
}

std::string takeScreenshot(const std::filesystem::path& file) {
    if (!taker())
        return "no window is open";
    return taker()(file);
}

void addWindowSteps() {
    static bool done = false;
    if (done)
        return;
    // Set before registering, so a second call adds no duplicate step kinds.
    done = true;
    engine::Scenario::addStepKind("back", [](const engine::Value& step) -> std::string {
        const engine::Value* v = step.member("back");
        if (!v || !v->isBool() || !v->asBool())
            return "\"back\" takes true";
        pressBack();
        return {};
    });
    engine::Scenario::addStepKind("focus", [](const engine::Value& step) -> std::string {
        const engine::Value* v = step.member("focus");
        if (!v || !v->isBool())
            return "\"focus\" takes true or false";
        setFocus(v->asBool());
        return {};
    });
    engine::Scenario::addStepKind("screen", [](const engine::Value& step) -> std::string {
        const engine::Value* v = step.member("screen");
        // The size is tested before the elements are indexed, so a short array gives the error
        // text.
        if (!v || !v->isArray() || v->asArray().size() != 2 || !v->asArray()[0].isInt() ||
            !v->asArray()[1].isInt())
            return "\"screen\" takes [width, height] in pixels, 1 to 16384 each";
        const std::int64_t w = v->asArray()[0].asInt(), h = v->asArray()[1].asInt();
        // Checked while still 64-bit: 4294967297 would otherwise narrow to 1 and pass.
        if (w < 1 || h < 1 || w > 16384 || h > 16384)
            return "\"screen\" takes [width, height] in pixels, 1 to 16384 each";
        engine::Screen::setSize(int(w), int(h));
        return {};
    });
    engine::Scenario::addStepKind("screenshot", [](const engine::Value& step) -> std::string {
        const engine::Value* v = step.member("screenshot");
        if (!v || !v->isString() || v->asString().empty())
            return "\"screenshot\" takes a PNG file name";
        if (!taker()) {
            // A headless run has nothing to photograph; the rest of the scenario still runs.
            std::fprintf(stderr, "stealth: screenshot %s skipped: no window (stealth run --window)\n",
                         v->asString().c_str());
            return {};
        }
        return takeScreenshot(v->asString());
    });
}

} // namespace app
