// Ambient lights against the work they are made of, in the same run:
//   flicker  a frame of 100 flickering lights (jitter target, glide, moving average, the target's log line)
//            through the world, against a raw loop doing the same draws, arithmetic and log formatting on
//            plain arrays; goal within 1.5x
//   probe    a frame of 200 greeting NPCs probing for the player (none in front of them), against the same
//            200 sphere casts made directly; goal within 1.2x
//   talk     1,000 conversations (player and NPC pairs, the talk button pressed over the first second)
//            under way for a minute of game time, against a plain min-heap of the same wake-up times doing
//            the same bubble writes and log lines; goal within 2x
//   idle     a frame of those 1,000 conversations where no line ends (every NPC in a long reply), against
//            a frame of the same pairs with no conversation; goal within 1.1x
// Fastest of the repetitions. On a busy machine run it pinned: taskset -c N bench_puzzles

#include "bench/support/Fastest.h"
#include "bench/support/Interleaved.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Reset.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Light.h"
#include "engine/render/RandomPoint.h"
#include "game/puzzles/ChatBubble.h"
#include "game/puzzles/ChatSystem.h"
#include "game/puzzles/Flickering.h"
#include "game/puzzles/PlayerChatSystem.h"

#include <array>
#include <benchmark/benchmark.h>
#include <deque>
#include <fmt/format.h>
#include <functional>
#include <memory>
#include <queue>
#include <string>
#include <vector>

namespace {

constexpr int kLights = 100;
constexpr float kFrame = 1.0f / 60;
constexpr int kClearEvery = 600; // frames between log clears, on both sides

void BM_FlickerFrame(benchmark::State& state) {
    engine::Reset::all();
    engine::Log::echoToStderr(false);
    engine::World& world = engine::World::get();
    for (int i = 0; i < kLights; ++i) {
        engine::Entity& e = world.createEntity("Lamp");
        e.transform().setPosition({float(i), 2, 0});
        e.addComponent<engine::Light>();
        e.addComponent<Flickering>();
    }
    world.step(kFrame);
    int frames = 0;
    for (auto _ : state) {
        world.step(kFrame);
        if (++frames % kClearEvery == 0) {
            engine::Log::clear();
            engine::Trace::clear();
        }
    }
    engine::Reset::all();
}

struct RawLight {
    glm::vec3 start{0.0f}, position{0.0f}, target{0.0f};
    float sinceRefresh = 9999;
    std::deque<float> samples;
    float sum = 0;
    float intensity = 0;
};

void BM_FlickerRaw(benchmark::State& state) {
    engine::Reset::all();
    std::array<RawLight, kLights> lights;
    for (int i = 0; i < kLights; ++i)
        lights[std::size_t(i)].start = lights[std::size_t(i)].position = {float(i), 2, 0};
    std::vector<std::string> log;
    int frames = 0;
    for (auto _ : state) {
        for (RawLight& l : lights) {
            if (l.sinceRefresh > 0.15f) {
                l.target = l.start + engine::randomInsideUnitSphere() * 0.5f;
                log.push_back(fmt::format("({:.2f}, {:.2f}, {:.2f})", l.target.x, l.target.y, l.target.z));
                l.sinceRefresh = 0;
            } else {
                l.sinceRefresh += kFrame;
            }
            const float t = std::min(kFrame * 2.5f, 1.0f);
            l.position = l.position * (1.0f - t) + l.target * t;
            while (!l.samples.empty() && l.samples.size() >= 5) {
                l.sum -= l.samples.front();
                l.samples.pop_front();
            }
            const float sample = engine::Random::range(0.0f, 1.0f);
            l.samples.push_back(sample);
            l.sum += sample;
            l.intensity = l.sum / float(l.samples.size());
        }
        benchmark::DoNotOptimize(lights);
        if (++frames % kClearEvery == 0)
            log.clear();
    }
}

constexpr int kNpcs = 200;

// 200 NPCs on a grid, each facing +Z with nothing in front; the player stands behind them.
std::vector<engine::Entity*> npcs() {
    engine::Reset::all();
    engine::World& world = engine::World::get();
    auto dialogue = std::make_shared<ChatScriptable>();
    dialogue->Dialogs = {{DialogsType::Greeting, {{"Hello", "Hi"}}}};
    engine::Entity& player = world.createEntity("Player");
    player.setTag("Player");
    player.transform().setPosition({0, 0, -50});
    player.addComponent<engine::BoxCollider>();
    std::vector<engine::Entity*> out;
    for (int i = 0; i < kNpcs; ++i) {
        engine::Entity& e = world.createEntity("Npc");
        e.setActive(false);
        e.setTag("npc");
        e.transform().setPosition({float(i % 20) * 3.0f, 0, float(i / 20) * 3.0f});
        e.addComponent<engine::BoxCollider>();
        e.addComponent<ChatSystem>().ChatData = engine::DataAsset<ChatScriptable>(dialogue, "Dialogue/Bench");
        e.setActive(true);
        out.push_back(&e);
    }
    world.step(kFrame);
    return out;
}

void BM_ProbeFrame(benchmark::State& state) {
    npcs();
    for (auto _ : state)
        engine::World::get().step(kFrame);
    engine::Reset::all();
}

void BM_ProbeRaw(benchmark::State& state) {
    std::vector<engine::Entity*> all = npcs();
    for (auto _ : state)
        for (engine::Entity* e : all) {
            engine::QueryFilter filter;
            filter.ignoreOwner = engine::Physics::ownerOf(*e);
            benchmark::DoNotOptimize(engine::Physics::sphereCast(e->transform().position(), 1.0f,
                                                                 e->transform().forward(), 10.0f, filter));
        }
    engine::Reset::all();
}

constexpr int kTalks = 1000;
constexpr int kScripts = 10;
constexpr int kPairsPerScript = 30;
constexpr int kMinuteFrames = 3600;

std::string words(int n) {
    std::string text = "word";
    for (int i = 1; i < n; ++i)
        text += " word";
    return text;
}

// Ten scripts of 30 line pairs, a line of 1 to 6 words, so the wake-ups spread; or, with `replyWords`,
// one-word lines and replies that long.
engine::DataAsset<ChatScriptable> script(int which, int replyWords) {
    auto a = std::make_shared<ChatScriptable>();
    std::vector<chat> lines;
    for (int i = 0; i < kPairsPerScript; ++i)
        lines.push_back(replyWords > 0
                            ? chat{"Hello", words(replyWords)}
                            : chat{words(1 + (which + i) % 6), words(1 + (which + 2 * i + 3) % 6)});
    a->Dialogs = {{DialogsType::NormalConversation, std::move(lines)}};
    return engine::DataAsset<ChatScriptable>(a, "Dialogue/Bench");
}

struct Pair {
    PlayerChatSystem* player;
    ChatSystem* npc;
};

engine::Entity& speaker(const char* name, glm::vec3 at, engine::Entity*& bubble, engine::Text*& text) {
    engine::Entity& e = engine::World::get().createEntity(name);
    e.setActive(false);
    e.transform().setPosition(at);
    bubble = &engine::World::get().createEntity("Bubble", &e);
    bubble->setActive(false);
    text = &bubble->addComponent<engine::Text>();
    return e;
}

// 1,000 players, each 3 m behind an NPC facing it, 5 m from the next pair.
std::vector<Pair> talkers(int replyWords) {
    engine::Reset::all();
    engine::Log::echoToStderr(false);
    std::vector<engine::DataAsset<ChatScriptable>> scripts;
    for (int i = 0; i < kScripts; ++i)
        scripts.push_back(script(i, replyWords));
    std::vector<Pair> out;
    for (int i = 0; i < kTalks; ++i) {
        engine::Entity* bubble = nullptr;
        engine::Text* text = nullptr;
        engine::Entity& p = speaker("Player", {float(i) * 5, 0, 0}, bubble, text);
        PlayerChatSystem& player = p.addComponent<PlayerChatSystem>();
        player.ChatData = scripts[std::size_t(i % kScripts)];
        player.CurrentConversationType = DialogsType::NormalConversation;
        player.DialogBox = bubble;
        player.DialogText = text;
        p.setActive(true);
        engine::Entity& n = speaker("Npc", {float(i) * 5, 0, 3}, bubble, text);
        n.setTag("npc");
        n.transform().setEulerAngles({0, 180, 0});
        n.addComponent<engine::BoxCollider>();
        ChatSystem& npc = n.addComponent<ChatSystem>();
        npc.ChatData = scripts[std::size_t(i % kScripts)];
        npc.thisCharacterState.CharacterConversationType = DialogsType::NormalConversation;
        npc.DialogBox = bubble;
        npc.DialogText = text;
        n.setActive(true);
        out.push_back({&player, &npc});
    }
    engine::World::get().step(kFrame);
    return out;
}

// Clears the log and the trace every kClearEvery frames, counting the trace rows cleared.
void clearLogs(int frame, std::size_t& rows) {
    if (frame % kClearEvery == 0) {
        rows += engine::Trace::lines().size();
        engine::Log::clear();
        engine::Trace::clear();
    }
}

void BM_TalkMinute_Game(benchmark::State& state) {
    std::vector<Pair> pairs = talkers(0);
    engine::World& world = engine::World::get();
    for (int f = 0; f < 60; ++f) {
        for (std::size_t i = std::size_t(f); i < pairs.size(); i += 60)
            pairs[i].player->Ask();
        world.step(kFrame);
    }
    engine::Trace::clear();
    std::size_t rows = 0;
    for (auto _ : state)
        for (int f = 1; f <= kMinuteFrames; ++f) {
            world.step(kFrame);
            clearLogs(f, rows);
        }
    state.counters["rows"] = double(rows); // the same on both sides
    engine::Reset::all();
}

// The same exchanges as a plain heap of wake-up times: the player's line, then the NPC's reply, for each
// line pair; every wake-up makes the bubble writes and the log line the components make.
void BM_TalkMinute_Heap(benchmark::State& state) {
    std::vector<Pair> pairs = talkers(0);
    struct Wake {
        double due;
        std::size_t pair;
        bool operator>(const Wake& o) const { return due > o.due; }
    };
    struct Talk {
        std::size_t line = 0;
        bool replying = false;
    };
    std::vector<Talk> talks(pairs.size());
    std::priority_queue<Wake, std::vector<Wake>, std::greater<>> heap;
    double now = 0;
    auto sayLine = [&](std::size_t i) {
        PlayerChatSystem& p = *pairs[i].player;
        const chat& line = p.ChatData->Dialogs[0].CurrentDialogs[talks[i].line];
        showBubble(p.entity(), p.DialogBox.get(), p.DialogText.get(), line.Dialog);
        heap.push({now + speakingTime(line.Dialog), i});
    };
    auto wake = [&](std::size_t i) {
        PlayerChatSystem& p = *pairs[i].player;
        ChatSystem& n = *pairs[i].npc;
        Talk& t = talks[i];
        const std::vector<chat>& lines = p.ChatData->Dialogs[0].CurrentDialogs;
        if (!t.replying) {
            hideBubble(p.entity(), p.DialogBox.get());
            engine::Log::info("The Replay is " + lines[t.line].Reply);
            showBubble(n.entity(), n.DialogBox.get(), n.DialogText.get(), lines[t.line].Reply);
            heap.push({now + speakingTime(lines[t.line].Reply), i});
            t.replying = true;
            return;
        }
        hideBubble(n.entity(), n.DialogBox.get());
        t.replying = false;
        if (++t.line < lines.size())
            sayLine(i);
        else
            hideBubble(p.entity(), p.DialogBox.get());
    };
    auto frame = [&] {
        now += kFrame;
        while (!heap.empty() && heap.top().due <= now) {
            const std::size_t i = heap.top().pair;
            heap.pop();
            wake(i);
        }
    };
    for (int f = 0; f < 60; ++f) {
        for (std::size_t i = std::size_t(f); i < pairs.size(); i += 60)
            sayLine(i);
        frame();
    }
    engine::Trace::clear();
    std::size_t rows = 0;
    for (auto _ : state)
        for (int f = 1; f <= kMinuteFrames; ++f) {
            frame();
            clearLogs(f, rows);
        }
    state.counters["rows"] = double(rows);
    engine::Reset::all();
}

// Replies of 2,000 words (20 minutes): after the first second no line ends in the measured frames.
void BM_TalkIdleFrame_Talking(benchmark::State& state) {
    std::vector<Pair> pairs = talkers(2000);
    for (const Pair& p : pairs)
        p.player->Ask();
    engine::World& world = engine::World::get();
    world.advance(1.0, kFrame);
    const std::size_t rows = engine::Trace::lines().size();
    for (auto _ : state)
        world.step(kFrame);
    if (engine::Trace::lines().size() != rows)
        state.SkipWithError("a line ended in a measured frame");
    engine::Reset::all();
}

// The same pairs and the same talk probes, with no conversation started.
void BM_TalkIdleFrame_Silent(benchmark::State& state) {
    for (const Pair& p : talkers(2000)) {
        engine::QueryFilter filter;
        filter.ignoreOwner = engine::Physics::ownerOf(p.player->entity());
        benchmark::DoNotOptimize(engine::Physics::sphereCastAll(
            p.player->transform().position(), 1.0f, p.player->transform().forward(), 10.0f, filter));
    }
    engine::World& world = engine::World::get();
    world.advance(1.0, kFrame);
    for (auto _ : state)
        world.step(kFrame);
    engine::Reset::all();
}

BENCHMARK(BM_TalkMinute_Game)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ComputeStatistics("min", bench::fastest)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_TalkMinute_Heap)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ComputeStatistics("min", bench::fastest)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_TalkIdleFrame_Talking)
    ->Iterations(20000)
    ->Repetitions(5)
    ->ComputeStatistics("min", bench::fastest)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_TalkIdleFrame_Silent)
    ->Iterations(20000)
    ->Repetitions(5)
    ->ComputeStatistics("min", bench::fastest)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ProbeFrame)
    ->Repetitions(10)
    ->ComputeStatistics("min", bench::fastest)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ProbeRaw)->Repetitions(10)->ComputeStatistics("min", bench::fastest)->ReportAggregatesOnly(true);
BENCHMARK(BM_FlickerFrame)
    ->Repetitions(10)
    ->ComputeStatistics("min", bench::fastest)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_FlickerRaw)
    ->Repetitions(10)
    ->ComputeStatistics("min", bench::fastest)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    return bench::runInterleaved(argc, argv);
}
