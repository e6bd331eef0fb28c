#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <thread>

namespace testing_support {

// An HTTP server on 127.0.0.1, on a port of the system's choosing, for tests and benchmarks. It accepts
// connections one after another until destroyed; for each it reads the request head, then sends `response`
// whole and closes, or, when `response` is empty (a stalled answer), holds the connection open without a
// byte until the client gives up.
class LoopbackServer {
public:
    explicit LoopbackServer(std::string response);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    bool listening() const { return fd_ >= 0 && port_ != 0; }
    std::string url(const std::string& path) const;
    // The head of the last request; read after the client is done.
    std::string request() const;
    std::size_t connections() const { return connections_; }

    // A whole answer: status line ("200 OK"), Content-Length, Connection: close, then the body.
    static std::string answer(const std::string& status, const std::string& body);
    // A redirect to `location` ("302 Found").
    static std::string redirect(const std::string& location);
    // A port nothing listens on: bound, then closed again.
    static int refusedPort();

private:
    void serve();

    std::string response_;
    int fd_ = -1;
    int port_ = 0;
    std::string request_;
    std::atomic<std::size_t> connections_{0};
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

} // namespace testing_support
