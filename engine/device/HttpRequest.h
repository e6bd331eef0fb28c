#pragma once

#include <string>

namespace engine {

// One HTTP GET and, once delivered, its outcome. Filled in on the main thread only, at delivery, so a
// sequence may poll done() between frames.
class HttpRequest {
public:
    explicit HttpRequest(std::string url) : url_(std::move(url)) {}

    const std::string& url() const { return url_; }
    bool done() const { return done_; }
    // Delivered with a 2xx or 3xx answer (redirects are followed).
    bool succeeded() const { return done_ && error_.empty(); }
    long status() const { return status_; } // 0 when nothing answered
    const std::string& body() const { return body_; }
    // Why it failed, for a log line ("Couldn't connect to server", "HTTP 404", "offline", ...).
    const std::string& error() const { return error_; }

private:
    friend class HttpClient;
    std::string url_;
    bool done_ = false;
    long status_ = 0;
    std::string body_;
    std::string error_;
};

} // namespace engine
