#pragma once

#include "engine/core/Object.h"
#include "engine/device/HttpRequest.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace engine {

// HTTP GET of small text files. Requests run together on one worker thread, with TLS certificates and host
// names verified, redirects followed (http and https only) and a time limit; its outcome is delivered on
// the main thread by a World system at FramePhase::AfterSequences, in the order requests finish. A
// failure (no route, refused, timed out, an HTTP error status, a body over the size limit) is never
// fatal: it is delivered like a success, with the reason in error(). While Network::offline() is set,
// requests fail at once with "offline" and nothing is sent.
//
// Trace (kind "http"): "get <url>" when requested; "done <url> <status>" or "failed <url> <reason>" when
// delivered.
//
// With waitForResults(true) (headless runs, tests) each frame's delivery first waits for every running
// request, so a request is always delivered at the first delivery point after it was made and runs stay
// repeatable. Main thread only, except for the worker's own code.
class HttpClient {
public:
    using Callback = std::function<void(const HttpRequest&)>;

    // Limits of one request; an unset one takes the global default.
    struct Limits {
        std::optional<double> timeout;      // [Units: s] [Limit: > 0]
        std::optional<std::size_t> maxBody; // [Units: bytes] [Limit: > 0]
    };

    // An answer given in process instead of from the network (scenarios): delivered at the first delivery
    // point once `delay` seconds of unscaled game time have passed since the request; a delay at or past
    // the request's time limit fails it as timed out, a status of 400 or more as "HTTP <status>", a body
    // over the request's limit as too large.
    struct Answer {
        long status = 200;
        std::string body;
        double delay = 0; // [Units: s] [Limit: >= 0]
    };

    // Starts a request. `done` runs at delivery (not inside this call), unless `owner` is given and has
    // been destroyed by then. Safe from inside a callback: the new request is delivered at a later frame.
    static std::shared_ptr<const HttpRequest> get(std::string url, Callback done = {},
                                                  const Object* owner = nullptr, Limits limits = {});

    // While set, every request is answered from this table by exact address and nothing is sent; an
    // address missing from it fails with "no answer in the table". An empty optional goes back to the
    // network. Reset clears it.
    static void setAnswers(std::optional<std::map<std::string, Answer>> answers);

    // [Units: s] [Limit: > 0] default 10
    static void setTimeout(double seconds);
    // [Units: bytes] [Limit: > 0] default 1 MiB
    static void setMaxBodySize(std::size_t bytes);
    // default false
    static void setWaitForResults(bool wait);

    // Requests started and not yet delivered.
    static std::size_t pending();
    // Blocks until no request is running (each ends within its timeout); delivery still waits for its
    // frame phase.
    static void waitForWorkers();

private:
    static void install();
    // The World system: hands finished requests to their callbacks.
    static void deliver();
};

} // namespace engine
