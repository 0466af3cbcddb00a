/*
 * Provides two loopback endpoints for tests: an HTTP server on its own thread, and a port that
 * connects but stays silent. Both let the kernel choose a free port, so url() is useful only once
 * that port is known: after start() for the server, after construction for the silent port.
 */
#include "tests/harness/local_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace crane::test {

LocalHttpServer::LocalHttpServer() {
    // One request per connection, so stopping never waits on a kept-alive client.
    server_.set_keep_alive_max_count(1);
}

LocalHttpServer::~LocalHttpServer() { stop(); }

void LocalHttpServer::start() {
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("the test server could not bind a port on 127.0.0.1");
    // The port is already bound here. The loop below waits until the server really runs, so a
    // stop() right after start() takes effect.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void LocalHttpServer::stop() {
    // Set first, so handlers waiting in pause() return and the join below can finish.
    stopping_ = true;
    server_.stop();
    // The check lets stop() run twice, as when the destructor follows an explicit call, or without
    // a start().
    if (thread_.joinable()) thread_.join();
}

std::string LocalHttpServer::url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

bool LocalHttpServer::pause(double seconds) const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (stopping_) return false;
        // Sleeps in short slices so a stop is noticed within about 10 ms, however long the pause.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return !stopping_;
}

SilentPort::SilentPort() {
    socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 asks the kernel for a free one; getsockname() below reads back which it chose.
    a.sin_port = 0;
    if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(socket_, 16) != 0)
        throw std::runtime_error("the silent port could not listen on 127.0.0.1");
    socklen_t len = sizeof a;
    ::getsockname(socket_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
}

SilentPort::~SilentPort() {
    if (socket_ >= 0) ::close(socket_);
}

std::string SilentPort::url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

}  // namespace crane::test
