// 200 GETs of a 64 KiB file from a loopback server: through HttpClient (a worker per request, delivery at
// the frame phase, frames stepped until all are delivered; all at once or one at a time) against blocking
// libcurl calls with a fresh handle each, one after another.
#include "bench/support/Fastest.h"
#include "engine/core/World.h"
#include "engine/device/HttpClient.h"
#include "tests/support/LoopbackServer.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <string>

namespace {

constexpr int Requests = 200;
const std::string Body(64 * 1024, 'p');

testing_support::LoopbackServer& server() {
    static testing_support::LoopbackServer s(testing_support::LoopbackServer::answer("200 OK", Body));
    return s;
}

std::size_t collect(char* data, std::size_t size, std::size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

// Requests all 200, then steps frames until every one is delivered. `wait`: each frame's delivery waits for
// the running requests (headless runs); otherwise frames run back to back, as fast as they can, and take
// the one core from the workers.
void runHttpClient(benchmark::State& state, bool wait) {
    const std::string url = server().url("/promo.txt");
    engine::HttpClient::setWaitForResults(wait);
    std::size_t bytes = 0;
    for (auto _ : state) {
        int delivered = 0;
        for (int i = 0; i < Requests; ++i)
            engine::HttpClient::get(url, [&](const engine::HttpRequest& r) {
                bytes += r.body().size();
                delivered += r.succeeded() ? 1 : 0;
            });
        while (engine::HttpClient::pending() > 0)
            engine::World::get().step(1.0f / 60.0f);
        if (delivered != Requests)
            state.SkipWithError("a request failed");
    }
    state.counters["bytes"] = double(bytes) / double(state.iterations());
}

void BM_HttpClient200(benchmark::State& state) {
    runHttpClient(state, true);
}
BENCHMARK(BM_HttpClient200)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", bench::fastest);

void BM_HttpClient200SpinningFrames(benchmark::State& state) {
    runHttpClient(state, false);
}
BENCHMARK(BM_HttpClient200SpinningFrames)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", bench::fastest);

// One request at a time: each is asked for, then frames run (waiting for it) until it is delivered.
void BM_HttpClient200OneAtATime(benchmark::State& state) {
    const std::string url = server().url("/promo.txt");
    engine::HttpClient::setWaitForResults(true);
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (int i = 0; i < Requests; ++i) {
            bool ok = false;
            engine::HttpClient::get(url, [&](const engine::HttpRequest& r) {
                bytes += r.body().size();
                ok = r.succeeded();
            });
            while (engine::HttpClient::pending() > 0)
                engine::World::get().step(1.0f / 60.0f);
            if (!ok)
                state.SkipWithError("a request failed");
        }
    }
    state.counters["bytes"] = double(bytes) / double(state.iterations());
}
BENCHMARK(BM_HttpClient200OneAtATime)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", bench::fastest);

void BM_BlockingCurl200(benchmark::State& state) {
    const std::string url = server().url("/promo.txt");
    curl_global_init(CURL_GLOBAL_DEFAULT);
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (int i = 0; i < Requests; ++i) {
            std::string body;
            CURL* curl = curl_easy_init();
            curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
            curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
            curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
            if (curl_easy_perform(curl) != CURLE_OK)
                state.SkipWithError("a request failed");
            curl_easy_cleanup(curl);
            bytes += body.size();
        }
    }
    state.counters["bytes"] = double(bytes) / double(state.iterations());
}
BENCHMARK(BM_BlockingCurl200)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", bench::fastest);

} // namespace

BENCHMARK_MAIN();
