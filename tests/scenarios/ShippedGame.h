#pragma once

#include "app/Setup.h"

#include <gtest/gtest.h>

// The whole program on the shipped content, its stores in memory: every component type registered.
class ShippedGame : public testing::Test {
protected:
    void SetUp() override { app::startProgram(options()); }
    void TearDown() override { app::stopProgram(); }

    static app::Options options() {
        app::Options o;
        o.memoryStore = true;
        return o;
    }
};
