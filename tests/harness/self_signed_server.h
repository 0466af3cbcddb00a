#pragma once
// An https server on 127.0.0.1 whose certificate nobody signed: a client that checks
// certificates must refuse it.
#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace httplib {
class SSLServer;
}

namespace crane::test {

class SelfSignedServer {
public:
    // Serves "secret" at every path.
    SelfSignedServer();
    ~SelfSignedServer();
    std::string url(std::string_view path) const;

private:
    std::unique_ptr<httplib::SSLServer> server_;
    std::thread thread_;
    int port_ = 0;
};

}  // namespace crane::test
