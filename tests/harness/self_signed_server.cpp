/*
 * Makes a throwaway RSA key and certificate, then serves https with them from a background thread
 * on a loopback port the system picks. The constructor returns only once the server is running, so
 * url() can be used at once.
 */
#include "tests/harness/self_signed_server.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <chrono>
#include <stdexcept>

namespace crane::test {

namespace {

struct Credentials {
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    // Both free functions accept null, so a throw halfway through make_self_signed leaks nothing.
    ~Credentials() {
        X509_free(cert);
        EVP_PKEY_free(key);
    }
};

void make_self_signed(Credentials& c) {
    c.key = EVP_RSA_gen(2048);
    c.cert = X509_new();
    if (!c.key || !c.cert) throw std::runtime_error("could not make a test key");
    ASN1_INTEGER_set(X509_get_serialNumber(c.cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(c.cert), -60);
    // A server kept for more than an hour would present an expired certificate.
    X509_gmtime_adj(X509_getm_notAfter(c.cert), 3600);
    X509_set_pubkey(c.cert, c.key);
    X509_NAME* name = X509_get_subject_name(c.cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // Issuer equals subject and the key signs itself, which is what makes the certificate
    // self-signed.
    X509_set_issuer_name(c.cert, name);
    if (!X509_sign(c.cert, c.key, EVP_sha256())) throw std::runtime_error("could not sign the test certificate");
}

}  // namespace

SelfSignedServer::SelfSignedServer() {
    Credentials c;
    make_self_signed(c);
    server_ = std::make_unique<httplib::SSLServer>(c.cert, c.key);  // takes its own references
    server_->set_keep_alive_max_count(1);
    server_->Get(R"(/.*)", [](const httplib::Request&, httplib::Response& res) { res.set_content("secret", "text/plain"); });
    port_ = server_->bind_to_any_port("127.0.0.1");
    // Thrown before the thread starts, so unwinding never destroys a joinable std::thread.
    if (port_ <= 0) throw std::runtime_error("the https test server could not bind a port");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

SelfSignedServer::~SelfSignedServer() {
    // The thread sits in listen_after_bind until stop(), so joining first would hang.
    server_->stop();
    if (thread_.joinable()) thread_.join();
}

std::string SelfSignedServer::url(std::string_view path) const {
    return "https://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

}  // namespace crane::test
