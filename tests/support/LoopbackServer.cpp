/*
 * Runs a small HTTP server on the loopback address for code that needs a real socket to talk to.
 * The constructor binds and listens before it starts the thread, so a client can connect as soon
 * as construction ends; the thread then handles one connection at a time in serve(). The
 * destructor stops that loop and waits for it. The static helpers build response texts and find a
 * port that refuses connections.
 */
#include "tests/support/LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testing_support {

LoopbackServer::LoopbackServer(std::string response) : response_(std::move(response)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves the port at 0, which asks the system to pick one; getsockname()
    // reads the choice back.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(fd_, 256) != 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        return; // listening() tells the caller
    port_ = ntohs(addr.sin_port);
    // Started last, once the socket is ready. After an early return there is no thread, and port_
    // stays 0.
    thread_ = std::thread([this] { serve(); });
}

LoopbackServer::~LoopbackServer() {
    // Set before the shutdown so that the woken thread sees it. The socket is closed only after
    // the join, as its number could otherwise be reused while serve() still accepts on it.
    stopping_ = true;
    if (fd_ >= 0)
        ::shutdown(fd_, SHUT_RDWR); // wakes a waiting accept
    if (thread_.joinable())
        thread_.join();
    if (fd_ >= 0)
        ::close(fd_);
}

std::string LoopbackServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::string LoopbackServer::request() const {
    return request_;
}

void LoopbackServer::serve() {
    while (!stopping_) {
        const int client = ::accept(fd_, nullptr, nullptr);
        if (client < 0)
            return;
        std::string head;
        char buffer[4096];
        // Searches all that has arrived so far, because the blank line ending the head may be
        // split between two reads.
        while (head.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            head.append(buffer, std::size_t(n));
        }
        request_ = head;
        ++connections_;
        if (!response_.empty()) {
            std::size_t sent = 0;
            while (sent < response_.size()) {
                // send() may take only part of the data, hence the loop. MSG_NOSIGNAL turns a
                // write to a closed connection into an error instead of a SIGPIPE that would end
                // the process.
                const ssize_t n =
                    ::send(client, response_.data() + sent, response_.size() - sent, MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                sent += std::size_t(n);
            }
        } else {
            // Stalled: wait for the client to hang up, waking now and then to see whether we are stopping.
            pollfd p{client, POLLIN, 0};
            while (!stopping_) {
                // Zero means 50 ms passed without news; bytes that do arrive are dropped, and a
                // recv() of 0 is the hang-up.
                const int ready = ::poll(&p, 1, 50);
                if (ready < 0 || (ready > 0 && ::recv(client, buffer, sizeof buffer, 0) <= 0))
                    break;
            }
        }
        ::close(client);
    }
}

std::string LoopbackServer::answer(const std::string& status, const std::string& body) {
    // The length counts bytes: "200 OK" with the body "hi" gives Content-Length: 2.
    return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

std::string LoopbackServer::redirect(const std::string& location) {
    return "HTTP/1.1 302 Found\r\nLocation: " + location +
           "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

int LoopbackServer::refusedPort() {
    // The socket is bound but never listens, so a connection to the port is refused as long as
    // nobody else takes it.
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

} // namespace testing_support
