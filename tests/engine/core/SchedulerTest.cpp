/*
 * Drives named calls and coroutine sequences through simulated frames and checks when they run, in
 * what order, and what ends them. One component owns the work: tests start calls or sequences on
 * it, move the clock with step or advance, then read what was appended to shared vectors. A
 * sequence runs at once up to its first wait and is resumed by later frames. The later tests cover
 * reused records, long waits, ties within a frame and clearing the scheduler while it is running.
 */
#include "engine/core/Scheduler.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace engine {
namespace {

// An empty component is enough, as calls and sequences need only an owner whose life and state can
// end them.
class Host : public Component {};

class SchedulerTest : public testing::Test {
protected:
    // Members are initialised in declaration order: the entity needs the world and the component
    // needs the entity, so these three lines can't be reordered.
    World& world = World::get();
    Entity& entity = world.createEntity("Host");
    Host& host = entity.addComponent<Host>();
    std::vector<std::string> seen;
    std::vector<double> times;
};

TEST_F(SchedulerTest, NamedCallRunsOnceAfterItsDelayAndCanBeCancelled) {
    host.invoke("A", 1.0, [&] { times.push_back(Time::time()); });
    host.invoke("B", 0.5, [&] { seen.push_back("B"); });
    EXPECT_TRUE(host.isInvoking("A"));
    host.cancelInvoke("B");
    world.advance(2.0, 0.1f);
    ASSERT_EQ(times.size(), 1u);
    // 0.1f is slightly more than 0.1, so the tenth frame lands just past 1.0 and is the one that
    // runs the call.
    EXPECT_NEAR(times[0], 1.0, 1e-6);
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(host.isInvoking("A"));
}

TEST_F(SchedulerTest, RepeatingCallsAndScaledTime) {
    host.invokeRepeating("R", 0.5, 1.0, [&] { times.push_back(Time::time()); });
    world.advance(2.6, 0.1f);
    // Due at 0.5, 1.5 and 2.5, so three runs fit into 2.6 seconds; the fourth would come at 3.5.
    EXPECT_EQ(times.size(), 3u);
    Time::setTimeScale(0);
    world.advance(5.0, 0.1f);
    EXPECT_EQ(times.size(), 3u) << "a frozen clock runs no scheduled call";
}

TEST_F(SchedulerTest, CallsEndWithTheirComponentButNotWhenDisabled) {
    host.invoke("A", 0.5, [&] { seen.push_back("A"); });
    host.setEnabled(false);
    world.advance(1.0, 0.1f);
    EXPECT_EQ(seen.size(), 1u);
    host.invoke("A", 0.5, [&] { seen.push_back("A"); });
    // The destruction takes effect at the end of a frame, well before the call falls due at half a
    // second, so the call is dropped with its owner.
    world.destroy(host);
    world.advance(1.0, 0.1f);
    EXPECT_EQ(seen.size(), 1u);
}

// The coroutine frame keeps a reference to the vector, not a copy, so the vector must outlive the
// sequence; the fixture's member does.
Task waits(std::vector<std::string>& seen) {
    seen.push_back("begin");
    co_await nextFrame();
    seen.push_back("frame");
    co_await wait(1.0);
    seen.push_back("second");
}

TEST_F(SchedulerTest, SequenceRunsToFirstWaitThenResumesInLaterFrames) {
    auto id = host.startSequence(waits(seen));
    EXPECT_EQ(seen, (std::vector<std::string>{"begin"}));
    world.step(0.1f);
    EXPECT_EQ(seen.size(), 2u);
    // The one-second wait began at 0.1 and is due near 1.1. Another 0.85 seconds stays short of
    // that, and the 0.2 after it goes past.
    world.advance(0.85, 0.1f);
    EXPECT_EQ(seen.size(), 2u);
    world.advance(0.2, 0.1f);
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_FALSE(host.isSequenceRunning(id));
}

TEST_F(SchedulerTest, ZeroWaitResumesNoSoonerThanTheNextFrame) {
    bool done = false;
    // State goes in as parameters because a coroutine frame stores its parameters, while captures
    // stay in the lambda object and would dangle if that died before the sequence.
    auto task = [](bool& done) -> Task {
        co_await wait(0.0);
        done = true;
    };
    host.startSequence(task(done));
    EXPECT_FALSE(done);
    // The frame has no length, so the clock stands still; the wait ends because a new frame came,
    // not because time passed.
    world.step(0.0f);
    EXPECT_TRUE(done);
}

Task inner(std::vector<std::string>& seen) {
    seen.push_back("inner-begin");
    co_await wait(0.5);
    seen.push_back("inner-end");
}

Task outer(std::vector<std::string>& seen, bool& flag) {
    // The inner sequence starts at once, inside the outer one's start, and the outer continues
    // only when the inner has finished.
    co_await inner(seen);
    seen.push_back("after-inner");
    co_await until([&] { return flag; });
    seen.push_back("after-until");
}

TEST_F(SchedulerTest, AwaitingAnotherSequenceAndACondition) {
    bool flag = false;
    host.startSequence(outer(seen, flag));
    EXPECT_EQ(seen, (std::vector<std::string>{"inner-begin"}));
    world.advance(0.6, 0.1f);
    EXPECT_EQ(seen, (std::vector<std::string>{"inner-begin", "inner-end", "after-inner"}));
    // The condition stays false for a whole second of frames, so nothing is added; the first frame
    // after it turns true resumes the sequence.
    world.advance(1.0, 0.1f);
    EXPECT_EQ(seen.size(), 3u);
    flag = true;
    world.step(0.1f);
    EXPECT_EQ(seen.back(), "after-until");
}

TEST_F(SchedulerTest, SequencesEndWhenTheEntityGoesInactiveOrTheComponentDies) {
    auto forever = [](int& ticks) -> Task {
        for (;;) {
            co_await nextFrame();
            ++ticks;
        }
    };
    int ticks = 0;
    host.startSequence(forever(ticks));
    world.step(0.1f);
    EXPECT_EQ(ticks, 1);
    host.setEnabled(false);
    world.step(0.1f);
    EXPECT_EQ(ticks, 2) << "disabling the component alone does not stop it";
    // Off and on again with no frame between: the sequence ends at the moment of deactivation, and
    // reactivating doesn't bring it back.
    entity.setActive(false);
    entity.setActive(true);
    world.advance(0.5, 0.1f);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(Scheduler::runningCount(), 0u);

    host.startSequence(forever(ticks));
    EXPECT_EQ(Scheduler::runningCount(), 1u);
    // The entity lives until the end of the next frame, so the loop ticks once more, from 2 to 3,
    // before it is ended.
    world.destroy(entity);
    world.step(0.1f);
    EXPECT_EQ(ticks, 3) << "destruction waits for the end of the frame";
    EXPECT_EQ(Scheduler::runningCount(), 0u);
    world.advance(0.5, 0.1f);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(Scheduler::runningCount(), 0u);
}

TEST_F(SchedulerTest, ASequenceMayStopItself) {
    std::uint64_t id = 0;
    int after = 0;
    // The id is taken by reference because it is known only once startSequence returns. The first
    // wait lets that assignment happen before the id is used.
    auto selfStop = [](Host& h, std::uint64_t& id, int& after) -> Task {
        co_await nextFrame();
        h.stopSequence(id);
        ++after; // the frame is still alive until it next suspends
        co_await nextFrame();
        ++after;
    };
    id = host.startSequence(selfStop(host, id, after));
    world.advance(0.5, 0.1f);
    // The line after the stop still ran, but the second wait never resumes, so the count stays at
    // 1 and not 2.
    EXPECT_EQ(after, 1);
    EXPECT_FALSE(host.isSequenceRunning(id));
}

TEST_F(SchedulerTest, AStoppedWaitsRecordReusedByANewSequenceIsNotWokenAtTheOldTime) {
    auto waiter = [](double seconds, std::vector<double>& times) -> Task {
        co_await wait(seconds);
        times.push_back(Time::time());
    };
    // Two stopped sequences are enough for their records to be reused by the next two started.
    const std::uint64_t a = host.startSequence(waiter(1.0, times));
    const std::uint64_t b = host.startSequence(waiter(1.0, times));
    host.stopSequence(a);
    host.stopSequence(b);
    EXPECT_EQ(Scheduler::runningCount(), 0u);
    host.startSequence(waiter(3.0, times));
    host.startSequence(waiter(3.0, times));
    EXPECT_EQ(Scheduler::runningCount(), 2u);
    // Passes 1.0, when the stopped waits would have woken, but not 3.0, when the new ones are due.
    // A wake-up matched by record alone would fire here.
    world.advance(1.5, 0.1f);
    EXPECT_TRUE(times.empty()) << "the stopped waits' wake-ups are stale";
    EXPECT_EQ(Scheduler::runningCount(), 2u);
    world.advance(2.0, 0.1f);
    ASSERT_EQ(times.size(), 2u);
    // A wait ends in the first frame at or past its time, so it may be late by up to one 0.1
    // second frame, plus rounding.
    EXPECT_NEAR(times[0], 3.0, 0.11);
    EXPECT_NEAR(times[1], 3.0, 0.11);
    EXPECT_EQ(Scheduler::runningCount(), 0u);

    // A wait stopped by deactivation, its record reused by a later start on reactivation.
    times.clear();
    host.startSequence(waiter(0.5, times));
    host.startSequence(waiter(0.5, times));
    entity.setActive(false);
    entity.setActive(true);
    host.startSequence(waiter(2.0, times));
    host.startSequence(waiter(2.0, times));
    // Passes the stopped 0.5 second waits but not the new 2.0 second ones, which come due during
    // the next 1.5 seconds.
    world.advance(1.0, 0.1f);
    EXPECT_TRUE(times.empty());
    world.advance(1.5, 0.1f);
    EXPECT_EQ(times.size(), 2u);
}

TEST_F(SchedulerTest, TimedWaitsNearAndFarResumeInTheFirstFrameAtOrPastTheirTime) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<double> waits{0.01, 0.5, 15.99, 16.0, 16.01, 40.0, 300.0, inf};
    // -1 marks a wait that hasn't woken. The vector gets its full size up front because each
    // sequence holds a reference to its own element, which growth would invalidate.
    std::vector<double> woke(waits.size(), -1.0);
    auto waiter = [](double seconds, double& woke) -> Task {
        co_await wait(seconds);
        woke = Time::time();
    };
    const double start = Time::time();
    for (std::size_t i = 0; i < waits.size(); ++i)
        host.startSequence(waiter(waits[i], woke[i]));
    world.advance(50.0, 0.1f);
    // The first six waits, up to 40 seconds, fit in the 50 second run; the 300 second one and the
    // endless one don't.
    for (std::size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(waits[i]);
        EXPECT_GE(woke[i], start + waits[i]);
        EXPECT_LT(woke[i], start + waits[i] + 0.1 + 1e-6);
    }
    EXPECT_EQ(woke[6], -1.0);
    // One frame longer than everything still waiting.
    world.step(260.0f);
    EXPECT_EQ(woke[6], Time::time());
    EXPECT_EQ(woke[7], -1.0) << "a wait without end never comes due";
    EXPECT_EQ(Scheduler::runningCount(), 1u);
}

TEST_F(SchedulerTest, WaitsDueInTheSameFrameResumeInTheOrderStarted) {
    auto waiter = [](double seconds, std::string name, std::vector<std::string>& seen) -> Task {
        co_await wait(seconds);
        seen.push_back(name);
    };
    // A, B and C are due at 0.35, 0.31 and 0.33, all between the third and fourth frames. They
    // resume together as A, B, C: start order, not due order. D is due at 0.25 and so belongs to
    // the third frame.
    host.startSequence(waiter(0.35, "A", seen));
    host.startSequence(waiter(0.31, "B", seen));
    host.startSequence(waiter(0.33, "C", seen));
    host.startSequence(waiter(0.25, "D", seen));
    world.advance(0.3, 0.1f);
    EXPECT_EQ(seen, (std::vector<std::string>{"D"}));
    world.step(0.1f);
    EXPECT_EQ(seen, (std::vector<std::string>{"D", "A", "B", "C"}));
}

// Clearing the scheduler from inside its walk (a reset from a sequence or a call) ends the walk: nothing
// cleared runs again, later entries of the walk are not read, and the scheduler works on afterwards.
TEST_F(SchedulerTest, ClearingTheSchedulerFromInsideItsWalkEndsTheWalk) {
    // Where the clear happens: in a sequence resumed by the next frame, in one resumed by a timed
    // wait, in a named call, or inside startSequence itself.
    enum class Wait { Frame, Seconds, Call, AtStart };
    for (const Wait how : {Wait::Frame, Wait::Seconds, Wait::Call, Wait::AtStart}) {
        SCOPED_TRACE(int(how));
        seen.clear();
        // With AtStart neither branch waits, so the clear runs before the first suspension, while
        // startSequence is still on the stack.
        auto clearer = [](Wait how, std::vector<std::string>& seen) -> Task {
            if (how == Wait::Frame)
                co_await nextFrame();
            else if (how == Wait::Seconds)
                co_await wait(0.05);
            seen.push_back("clear");
            Scheduler::clear();
            seen.push_back("after clear"); // its frame stays alive until it next suspends
            co_await nextFrame();
            seen.push_back("resumed after clear");
        };
        auto other = [](Wait how, std::vector<std::string>& seen) -> Task {
            if (how == Wait::Seconds)
                co_await wait(0.05);
            else
                co_await nextFrame();
            seen.push_back("other");
        };
        if (how == Wait::Call) {
            host.invoke("clear", 0.05, [&] {
                seen.push_back("clear");
                Scheduler::clear();
            });
            // Due at the same moment as the clearing call and added after it, so it is a later
            // entry of the same walk.
            host.invoke("later", 0.05, [&] { seen.push_back("later call"); });
        } else if (how != Wait::AtStart) {
            host.startSequence(clearer(how, seen));
        }
        // Started after the clearer in the Frame and Seconds cases and waiting the same way, so
        // they stand behind it in the walk. In the Call case they wait for the next frame, and the
        // named call must clear them before they resume.
        for (int i = 0; i < 8; ++i)
            host.startSequence(other(how, seen));
        if (how == Wait::AtStart) {
            // The start still returns a real id, even though the sequence was cleared before the
            // call returned.
            EXPECT_NE(host.startSequence(clearer(how, seen)), 0u);
        }
        world.advance(0.5, 0.1f);
        const std::vector<std::string> expected = how == Wait::Call
                                                      ? std::vector<std::string>{"clear"}
                                                      : std::vector<std::string>{"clear", "after clear"};
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(Scheduler::runningCount(), 0u);
        EXPECT_FALSE(host.isInvoking("later"));

        seen.clear();
        // One fresh sequence per case shows that the clear left nothing behind that blocks new
        // work or counts as running.
        host.startSequence(other(Wait::Frame, seen));
        EXPECT_EQ(Scheduler::runningCount(), 1u);
        world.step(0.1f);
        EXPECT_EQ(seen, (std::vector<std::string>{"other"})) << "the scheduler runs on after the clear";
        EXPECT_EQ(Scheduler::runningCount(), 0u);
    }
}

} // namespace
} // namespace engine
