#include "engine/core/Reset.h"

#include <gtest/gtest.h>

namespace {
// Every test starts from a fresh program state: statics, log, trace, random source, time.
class FreshState : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { engine::Reset::all(); }
    void OnTestEnd(const testing::TestInfo&) override { engine::Reset::all(); }
};
} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshState);
    return RUN_ALL_TESTS();
}
