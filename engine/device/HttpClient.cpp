/*
 * Turns each request into a Job that travels from get() to deliver(). get() puts it on the pending
 * list and either reports it failed at once, fills it from the answer table with a due time, or
 * hands it to the libcurl worker. The worker's outcomes and the immediate failures meet in the
 * Finished queue, behind its mutex; the client state itself is used by the main thread alone. In
 * each frame deliver() takes the queue and the due answers, moves each outcome into the
 * HttpRequest and runs its callback. Reset stops the worker before it clears anything.
 */
#include "engine/device/HttpClient.h"

#include "engine/core/Assert.h"
#include "engine/core/Reset.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/device/AddressInternal.h"
#include "engine/device/Network.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <curl/curl.h>
#include <deque>
#include <fmt/format.h>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

namespace {
// Held by shared_ptr from the pending list and from whoever is working on it. The worker writes
// the outcome fields without a lock; taking the report under Finished::mutex is what makes them
// visible to the main thread.
struct Job {
    std::shared_ptr<HttpRequest> request;
    HttpClient::Callback done;
    ObjectId owner;
    bool hasOwner = false;
    double timeout = 10;
    std::size_t maxBody = 0;
    std::atomic<bool> cancel{false};
    std::array<char, CURL_ERROR_SIZE> message{}; // the transfer's own words for a failure
    // Written by the worker before it reports the job finished.
    long status = 0;
    std::string body;
    std::string error;
    bool tooLarge = false;
    bool finished = false; // guarded by Finished::mutex
    // An in-process answer: due at this unscaled game time, delivered by the main thread alone.
    std::optional<double> dueAt;
};

// Where the worker reports; the main thread takes the reports at delivery.
struct Finished {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::shared_ptr<Job>> jobs;
};
Finished& finished() {
    static Finished f;
    return f;
}

void report(const std::shared_ptr<Job>& job) {
    Finished& f = finished();
    {
        // The flag and the queue entry change under one lock, so a waiter that sees a job finished
        // also finds it in the queue.
        std::lock_guard lock(f.mutex);
        job->finished = true;
        f.jobs.push_back(job);
    }
    f.changed.notify_all();
}

struct HttpClientState {
    std::vector<std::shared_ptr<Job>> pending; // started, not yet delivered
    double timeout = 10;
    std::size_t maxBody = std::size_t(1) << 20;
    bool wait = false;
    std::optional<std::map<std::string, HttpClient::Answer>> answers;
    std::vector<std::shared_ptr<Job>> answered; // in-process answers not yet due
};
HttpClientState httpClientState;

class Transfers;
void stopTransfers();

void joinAll() {
    for (auto& job : httpClientState.pending)
        job->cancel = true;
    stopTransfers();
}

const bool httpClientRegistered = (Reset::add([] {
                                       // The worker is joined first: a report made after the queue
                                       // was cleared would reach deliver() in the next run.
                                       joinAll();
                                       {
                                           std::lock_guard lock(finished().mutex);
                                           finished().jobs.clear();
                                       }
                                       httpClientState = HttpClientState{};
                                   }),
                                   true);

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* job = static_cast<Job*>(user);
    const std::size_t n = size * count;
    // A body may fill the limit exactly: with a limit of 10 and 8 bytes held, a chunk of 2 is kept
    // and a chunk of 3 ends the transfer.
    if (job->body.size() + n > job->maxBody) {
        job->tooLarge = true;
        return 0; // aborts the transfer
    }
    job->body.append(data, n);
    return n;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Job*>(user)->cancel ? 1 : 0;
}

std::string timedOut(double seconds) {
    return fmt::format("Operation timed out after {} milliseconds", long(seconds * 1000.0));
}

// Fills in an in-process answer as a transfer would have ended.
void answerFromTable(Job& job, const HttpClient::Answer& answer) {
    // A delay equal to the limit already times out, and leaves the status at 0.
    if (answer.delay >= job.timeout) {
        job.error = timedOut(job.timeout);
        return;
    }
    job.status = answer.status;
    if (answer.body.size() > job.maxBody)
        job.error = fmt::format("the response is larger than {} bytes", job.maxBody);
    else if (answer.status >= 400)
        job.error = fmt::format("HTTP {}", answer.status);
    else
        job.body = answer.body;
}

// Sets up one transfer; nullptr when libcurl cannot.
CURL* transferOf(Job& job) {
    CURL* curl = curl_easy_init();
    if (!curl)
        return nullptr;
    // libcurl reads a timeout of 0 as no limit at all, so a limit of 0.0004 s, which truncates to
    // 0, becomes 1 ms.
    const long timeoutMs = std::max(1L, long(job.timeout * 1000.0));
    curl_easy_setopt(curl, CURLOPT_URL, job.request->url().c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // Timeouts must not use signals in a threaded program.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // libcurl keeps these pointers into the job, so the job must outlive the handle; the worker's
    // Running entry holds it until then.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, job.message.data());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &job);
    // Without this libcurl never calls onProgress, and cancel would have no effect.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &job);
    return curl;
}

// Fills in the outcome of an ended transfer and reports it.
void finish(const std::shared_ptr<Job>& job, CURL* curl, CURLcode rc) {
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &job->status);
    // Asked first because the abort in onBody comes back from libcurl as a plain write error,
    // which would hide the real reason.
    if (job->tooLarge)
        job->error = fmt::format("the response is larger than {} bytes", job->maxBody);
    else if (rc != CURLE_OK)
        job->error = job->message[0] ? job->message.data() : curl_easy_strerror(rc);
    else if (job->status >= 400)
        job->error = fmt::format("HTTP {}", job->status);
    if (!job->error.empty())
        job->body.clear();
    report(job);
}

// One worker thread runs every transfer at once through a libcurl multi handle: a request costs a
// transfer, not a thread, and a stalled one holds up nothing but itself. The main thread hands jobs over
// and wakes the worker; the worker reports each job when its transfer ends.
class Transfers {
public:
    Transfers() : multi_(curl_multi_init()), worker_([this] { run(); }) {}
    // The wakeup cuts the worker's poll short so it sees the flag now. The multi handle is freed
    // only after the join, since the worker uses it until its loop and clean-up are over.
    ~Transfers() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        curl_multi_wakeup(multi_);
        worker_.join();
        curl_multi_cleanup(multi_);
    }
    Transfers(const Transfers&) = delete;
    Transfers& operator=(const Transfers&) = delete;

    void start(std::shared_ptr<Job> job) {
        {
            std::lock_guard lock(mutex_);
            incoming_.push_back(std::move(job));
        }
        // Otherwise a new job could sit for up to a second in the worker's poll. A wakeup sent
        // while the worker is not polling makes its next poll return at once, so none is lost.
        curl_multi_wakeup(multi_);
    }

private:
    struct Running {
        std::shared_ptr<Job> job;
        CURL* curl = nullptr;
    };

    void run() {
        std::vector<Running> running;
        std::vector<std::shared_ptr<Job>> taken;
        for (;;) {
            {
                std::lock_guard lock(mutex_);
                if (stopping_)
                    break;
                // Taking the whole batch by swap keeps the lock short: get() does not wait for
                // transfers to be set up.
                taken.swap(incoming_);
            }
            for (auto& job : taken) {
                CURL* curl = transferOf(*job);
                if (!curl || curl_multi_add_handle(multi_, curl) != CURLM_OK) {
                    curl_easy_cleanup(curl);
                    job->error = "the transfer could not be set up";
                    report(job);
                    continue;
                }
                running.push_back({std::move(job), curl});
            }
            taken.clear();
            int active = 0;
            curl_multi_perform(multi_, &active);
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
                if (message->msg != CURLMSG_DONE)
                    continue;
                const auto it = std::find_if(running.begin(), running.end(), [&](const Running& r) {
                    return r.curl == message->easy_handle;
                });
                // Copied out now: the message is no longer valid once its handle is removed below.
                const CURLcode rc = message->data.result;
                curl_multi_remove_handle(multi_, it->curl);
                finish(it->job, it->curl, rc);
                curl_easy_cleanup(it->curl);
                running.erase(it);
            }
            curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
        }
        // Stopped (reset, which drops every job): what still runs ends unreported.
        for (const Running& r : running) {
            curl_multi_remove_handle(multi_, r.curl);
            curl_easy_cleanup(r.curl);
        }
    }

    CURLM* multi_;
    std::mutex mutex_;
    std::vector<std::shared_ptr<Job>> incoming_;
    bool stopping_ = false;
    // Declared last so that it starts last: run() uses the members above.
    std::thread worker_;
};

std::unique_ptr<Transfers>& transfers() {
    // The worker reports there until it stops, so that lives longer (made first, destroyed last).
    finished();
    static std::unique_ptr<Transfers> t;
    return t;
}

// Deleting the object joins its thread, so this blocks until the worker has left its loop. get()
// makes a new one when the network is next needed.
void stopTransfers() {
    transfers().reset();
}

} // namespace

void HttpClient::install() {
    (void)httpClientRegistered;
    // Runs once per program, not once per reset: World keeps its systems, and a second
    // registration would call deliver() twice a frame.
    static const bool installed = [] {
        // Before any worker exists: the global set-up is not thread-safe.
        curl_global_init(CURL_GLOBAL_DEFAULT);
        World::get().addSystem(FramePhase::AfterSequences, HttpClient::deliver);
        return true;
    }();
    (void)installed;
}
std::shared_ptr<const HttpRequest> HttpClient::get(std::string url, Callback done, const Object* owner,
                                                   Limits limits) {
    install();
    auto job = std::make_shared<Job>();
    job->request = std::make_shared<HttpRequest>(std::move(url));
    job->done = std::move(done);
    if (owner) {
        job->owner = owner->id();
        job->hasOwner = true;
    }
    ENGINE_ASSERT(!limits.timeout || *limits.timeout > 0, "a request's time limit is positive");
    ENGINE_ASSERT(!limits.maxBody || *limits.maxBody > 0, "a body size limit is positive");
    job->timeout = limits.timeout.value_or(httpClientState.timeout);
    job->maxBody = limits.maxBody.value_or(httpClientState.maxBody);
    // Listed before any report, since waitForWorkers() and deliver() judge by this list what is
    // still outstanding.
    httpClientState.pending.push_back(job);
    const std::string& address = job->request->url();
    // Comes before any tracing because a refused address may hold control characters. The failure
    // goes through the queue like the others, so done never runs inside get().
    if (!address::isWeb(address)) {
        job->error = "only http and https addresses are fetched";
        report(job);
    } else if (Network::offline()) {
        Trace::record("http", "get " + address);
        job->error = "offline";
        report(job);
    } else if (httpClientState.answers) {
        Trace::record("http", "get " + address);
        auto found = httpClientState.answers->find(address);
        if (found == httpClientState.answers->end()) {
            job->error = "no answer in the table";
            report(job);
        } else {
            answerFromTable(*job, found->second);
            // A timed-out answer falls due at the limit, not at its delay: 30 s against a limit of
            // 10 s is delivered after 10.
            job->dueAt = Time::unscaledTime() + std::min(found->second.delay, job->timeout);
            httpClientState.answered.push_back(job);
        }
    } else {
        Trace::record("http", "get " + address);
        if (!transfers())
            transfers() = std::make_unique<Transfers>();
        transfers()->start(job);
    }
    return job->request;
}

void HttpClient::setTimeout(double seconds) {
    (void)httpClientRegistered;
    ENGINE_ASSERT(seconds > 0, "a request's time limit is positive");
    httpClientState.timeout = seconds;
}

void HttpClient::setMaxBodySize(std::size_t bytes) {
    (void)httpClientRegistered;
    ENGINE_ASSERT(bytes > 0, "a body size limit is positive");
    httpClientState.maxBody = bytes;
}

void HttpClient::setAnswers(std::optional<std::map<std::string, Answer>> answers) {
    (void)httpClientRegistered;
    httpClientState.answers = std::move(answers);
}

void HttpClient::setWaitForResults(bool wait) {
    (void)httpClientRegistered;
    httpClientState.wait = wait;
}

std::size_t HttpClient::pending() {
    return httpClientState.pending.size();
}

void HttpClient::waitForWorkers() {
    Finished& f = finished();
    std::unique_lock lock(f.mutex);
    // Answers with a due time are left out of the wait: game time stands still while the main
    // thread blocks, so they would never come due.
    f.changed.wait(lock, [] {
        return std::all_of(httpClientState.pending.begin(), httpClientState.pending.end(),
                           [](const auto& job) { return job->finished || job->dueAt; });
    });
}

void HttpClient::deliver() {
    Finished& f = finished();
    std::deque<std::shared_ptr<Job>> ready;
    {
        std::unique_lock lock(f.mutex);
        if (httpClientState.wait)
            f.changed.wait(lock, [] {
                return std::all_of(httpClientState.pending.begin(), httpClientState.pending.end(),
                                   [](const auto& job) { return job->finished || job->dueAt; });
            });
        // Taken out so the callbacks run unlocked: a callback's get() may call report(), which
        // locks this mutex again. Its job lands in the emptied queue, for a later frame.
        ready.swap(f.jobs);
    }
    // In-process answers that are due, in the order they were asked for.
    const double now = Time::unscaledTime();
    for (auto it = httpClientState.answered.begin(); it != httpClientState.answered.end();) {
        if (*(*it)->dueAt <= now) {
            ready.push_back(*it);
            it = httpClientState.answered.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& job : ready) {
        std::erase(httpClientState.pending, job);
        HttpRequest& r = *job->request;
        r.status_ = job->status;
        r.body_ = std::move(job->body);
        r.error_ = std::move(job->error);
        r.done_ = true;
        // Only a failed address can hold control characters, as get() refuses those, so only that
        // branch escapes it.
        if (r.error_.empty())
            Trace::record("http", fmt::format("done {} {}", r.url_, r.status_));
        else
            Trace::record("http", fmt::format("failed {} {}", address::printable(r.url_), r.error_));
        // A destroyed owner drops just the callback; the request is already filled in for whoever
        // holds the pointer from get().
        if (job->done && (!job->hasOwner || Object::resolve(job->owner)))
            job->done(r);
    }
}

} // namespace engine
