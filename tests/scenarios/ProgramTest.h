#pragma once

#include "app/Setup.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

// The whole program as `stealth run` starts it, headless, on an in-memory store.
class ProgramTest : public testing::Test {
protected:
    void SetUp() override {
        app::Options options;
        options.memoryStore = true;
        options.headless = true;
        app::startProgram(options);
    }
    void TearDown() override { app::stopProgram(); }

    // The first T on the object at `path`; nullptr when either is missing.
    template <class T>
    static T* at(const char* path) {
        engine::Entity* e = engine::World::get().findByPath(path);
        return e ? e->getComponent<T>() : nullptr;
    }
};
