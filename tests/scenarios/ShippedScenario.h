#pragma once

#include "app/Setup.h"
#include "engine/content/Content.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/scenario/Scenario.h"
#include "platform/ads/AdUnitSettings.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

// The shipped program, headless on an in-memory store, with the ad network served as `ads` says.
class ShippedScenario : public testing::Test {
protected:
    explicit ShippedScenario(ads::AdOverride ads = ads::AdOverride::None) : ads_(ads) {}

    void SetUp() override { app::startProgram(options()); }
    void TearDown() override { app::stopProgram(); }

    app::Options options() const {
        app::Options o;
        o.memoryStore = true;
        o.headless = true;
        o.ads = ads_;
        return o;
    }

    // The cross-promotion address ships empty: every start logs this one error line.
    static constexpr const char* NoCrossPromotionAddress = "Error downloading file: no address";

    // Runs content/Scenarios/<name>: every fault of the file, a failed run and every error line fail the
    // test.
    static void run(const std::string& name) {
        engine::ContentFaults faults;
        auto settings = engine::Scenario::read(engine::Content::root() / "Scenarios" / name, faults);
        for (const auto& f : faults)
            ADD_FAILURE() << f.text();
        ASSERT_TRUE(settings);
        ASSERT_TRUE(engine::Scenario::run(*settings));
        for (const auto& line : engine::Log::lines())
            EXPECT_FALSE(line.error && line.text != NoCrossPromotionAddress) << line.text;
    }

    // The trace rows of `kind` starting with `prefix`, without their times.
    static std::vector<std::string> traceRows(std::string_view kind, std::string_view prefix) {
        std::vector<std::string> out;
        for (const auto& line : engine::Trace::find(kind, prefix))
            out.push_back(line.substr(line.find(' ') + 1));
        return out;
    }

    // The first T on the object at `path`; nullptr when either is missing.
    template <class T>
    static T* at(const char* path) {
        engine::Entity* e = engine::World::get().findByPath(path);
        return e ? e->getComponent<T>() : nullptr;
    }

private:
    ads::AdOverride ads_;
};
