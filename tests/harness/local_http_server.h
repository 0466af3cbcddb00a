#pragma once
// A web server on 127.0.0.1 that a test starts itself: routes first, then start().
// Handlers that stall (trickle, stay silent) wait through pause(), which ends as soon
// as the server stops, so a test never waits on its own server at the end.
#include <atomic>
#include <string>
#include <string_view>
#include <thread>

#include <httplib.h>

namespace crane::test {

class LocalHttpServer {
public:
    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    httplib::Server& routes() { return server_; }
    // Binds a free port and serves on a thread of its own.
    void start();
    void stop();
    std::string url(std::string_view path) const;
    int port() const { return port_; }

    // Sleeps up to seconds; false when the server is stopping.
    bool pause(double seconds) const;
    bool stopping() const { return stopping_; }

private:
    httplib::Server server_;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    int port_ = 0;
};

// A port that takes connections (the kernel's backlog) but never reads or answers.
class SilentPort {
public:
    SilentPort();
    ~SilentPort();
    std::string url(std::string_view path) const;

private:
    int socket_ = -1;
    int port_ = 0;
};

}  // namespace crane::test
