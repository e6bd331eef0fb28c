#include "engine/device/HttpClient.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/device/Network.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace engine {
namespace {

// A one-connection HTTP server on 127.0.0.1, on a port of the system's choosing. It reads the request
// head, then answers with `response`, or, when `response` is empty, waits until the client gives up.
class LoopbackServer {
public:
    explicit LoopbackServer(std::string response) : response_(std::move(response)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 1) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            ADD_FAILURE() << "no loopback socket";
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~LoopbackServer() {
        ::shutdown(fd_, SHUT_RDWR); // wakes a waiting accept
        thread_.join();
        ::close(fd_);
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    std::string request() const { return request_; } // read after the client is done

private:
    void serve() {
        const int client = ::accept(fd_, nullptr, nullptr);
        if (client < 0)
            return;
        char buffer[4096];
        while (request_.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            request_.append(buffer, std::size_t(n));
        }
        if (!response_.empty())
            ::send(client, response_.data(), response_.size(), MSG_NOSIGNAL);
        else
            while (::recv(client, buffer, sizeof buffer, 0) > 0) {
            }
        ::close(client);
    }

    std::string response_;
    int fd_ = -1;
    int port_ = 0;
    std::string request_;
    std::thread thread_;
};

std::string answer(const std::string& status, const std::string& body) {
    return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

// A port nothing listens on: bound, then closed again.
int refusedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

class Http : public testing::Test {
protected:
    Http() { HttpClient::setWaitForResults(true); }
    static void frame() { World::get().step(1.0f / 60.0f); }
};

TEST_F(Http, GetDeliversTheBodyOnTheMainThreadAtTheNextFrame) {
    LoopbackServer server(answer("200 OK", "cross promotion text"));
    const auto mainThread = std::this_thread::get_id();
    int calls = 0;
    auto request = HttpClient::get(server.url("/promo.txt"), [&](const HttpRequest& r) {
        ++calls;
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        EXPECT_EQ(r.body(), "cross promotion text");
    });
    EXPECT_FALSE(request->done());
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(HttpClient::pending(), 1u);
    frame();
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(request->succeeded()) << request->error();
    EXPECT_EQ(request->status(), 200);
    EXPECT_EQ(HttpClient::pending(), 0u);
    EXPECT_EQ(server.request().rfind("GET /promo.txt HTTP/1.1\r\n", 0), 0u);
    EXPECT_EQ(Trace::find("http"),
              (std::vector<std::string>{"0.000 http get " + server.url("/promo.txt"),
                                        "0.017 http done " + server.url("/promo.txt") + " 200"}));
    EXPECT_EQ(Log::errorCount(), 0u);
}

TEST_F(Http, FailuresAreDeliveredWithTheirReasonAndNeverThrow) {
    LoopbackServer missing(answer("404 Not Found", "nothing here"));
    LoopbackServer big(answer("200 OK", std::string(64, 'x')));
    HttpClient::setMaxBodySize(16);
    auto notFound = HttpClient::get(missing.url("/gone"));
    auto tooBig = HttpClient::get(big.url("/big"));
    auto refused = HttpClient::get("http://127.0.0.1:" + std::to_string(refusedPort()) + "/");
    auto ftp = HttpClient::get("ftp://127.0.0.1/file");
    frame();
    for (const auto* r : {notFound.get(), tooBig.get(), refused.get(), ftp.get()}) {
        EXPECT_TRUE(r->done()) << r->url();
        EXPECT_FALSE(r->succeeded()) << r->url();
        EXPECT_TRUE(r->body().empty()) << r->url();
    }
    EXPECT_EQ(notFound->error(), "HTTP 404");
    EXPECT_EQ(notFound->status(), 404);
    EXPECT_EQ(tooBig->error(), "the response is larger than 16 bytes");
    EXPECT_EQ(refused->status(), 0);
    EXPECT_FALSE(refused->error().empty());
    EXPECT_EQ(ftp->error(), "only http and https addresses are fetched");
    EXPECT_EQ(Trace::find("http", "failed").size(), 4u);
    EXPECT_EQ(Trace::find("http", "get").size(), 3u); // the ftp address was never sent
}

TEST_F(Http, ATimeoutEndsTheRequest) {
    LoopbackServer silent("");
    HttpClient::setTimeout(0.2);
    auto request = HttpClient::get(silent.url("/slow"));
    frame();
    ASSERT_TRUE(request->done());
    EXPECT_NE(request->error().find("timed out"), std::string::npos) << request->error();
}

TEST_F(Http, OfflineSendsNothingAndAGoneOwnerGetsNoCallback) {
    Network::setOffline(true);
    Entity& owner = World::get().createEntity("CrossPromotion");
    int calls = 0;
    auto request = HttpClient::get(
        "https://example.com/promo.txt", [&](const HttpRequest&) { ++calls; }, &owner);
    World::get().destroyImmediate(owner);
    frame();
    EXPECT_TRUE(request->done());
    EXPECT_EQ(request->error(), "offline");
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Trace::find("http").back(), "0.017 http failed https://example.com/promo.txt offline");
}

TEST_F(Http, ARequestMadeFromACallbackIsDeliveredAtALaterFrame) {
    Network::setOffline(true);
    std::shared_ptr<const HttpRequest> second;
    HttpClient::get("https://example.com/a",
                    [&](const HttpRequest&) { second = HttpClient::get("https://example.com/b"); });
    frame();
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->done());
    frame();
    EXPECT_TRUE(second->done());
}

} // namespace
} // namespace engine
