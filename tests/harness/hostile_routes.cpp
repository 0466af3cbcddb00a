/*
 * Registers GET routes that answer a client with broken, endless or oversized responses, beside
 * two well-behaved ones to compare with. Small bodies are set whole, while long or faulty ones
 * come from content providers, which the server calls again and again for the next piece after the
 * handler has returned. A provider that returns false ends the response at once. The long-running
 * providers also ask the server whether it is stopping, so that its shutdown need not wait for
 * them.
 */
#include "tests/harness/hostile_routes.h"

#include <memory>

#include "tools/picture_maker/picture_maker.h"

namespace crane::test {

using namespace crane::picture_maker;

void add_hostile_routes(LocalHttpServer& server, std::string list_text) {
    auto& r = server.routes();
    // The handlers keep this plain pointer, so they rely on the server object outliving its
    // routes.
    LocalHttpServer* s = &server;
    r.Get("/ok.txt", [list_text](const httplib::Request&, httplib::Response& res) {
        res.set_content(list_text, "text/plain");
    });
    const std::string ok_png = png_bytes(64, 32);
    r.Get("/ok.png", [ok_png](const httplib::Request&, httplib::Response& res) { res.set_content(ok_png, "image/png"); });
    r.Get("/trickle", [s](const httplib::Request&, httplib::Response& res) {
        // Ten bytes a second, for ever.
        res.set_chunked_content_provider("text/plain", [s](std::size_t, httplib::DataSink& sink) {
            // The wait doubles as the stop check: pause() gives false when the server is stopping,
            // and that ends the body.
            if (!s->pause(0.1)) return false;
            return sink.write("x", 1);
        });
    });
    r.Get("/endless", [s](const httplib::Request&, httplib::Response& res) {
        // Held through a shared pointer because the provider runs after this handler has returned,
        // when a local string would be gone.
        auto chunk = std::make_shared<std::string>(16 * 1024, 'a');
        res.set_chunked_content_provider("text/plain", [s, chunk](std::size_t, httplib::DataSink& sink) {
            // Nothing here ever marks the body as complete, so it runs until the server stops or a
            // write fails.
            if (s->stopping()) return false;
            return sink.write(chunk->data(), chunk->size());
        });
    });
    r.Get("/length-lies-closes", [](const httplib::Request&, httplib::Response& res) {
        // Announces 1000 bytes, but the first call sends 20 and moves the offset to 20, so the
        // second call takes the branch that hangs up.
        res.set_content_provider(1000, "text/plain", [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
            if (offset > 0) return false;  // drops the connection 980 bytes short
            return sink.write("a.png;com.other.game", 20);
        });
    });
    r.Get("/length-lies-stalls", [s](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(1000, "text/plain", [s](std::size_t offset, std::size_t, httplib::DataSink& sink) {
            if (offset > 0) {
                // Holds the connection open with 980 bytes still owed, in waits of 50 ms so that a
                // stop is noticed quickly.
                while (s->pause(0.05)) {
                }
                return false;
            }
            return sink.write("a.png;com.other.game", 20);
        });
    });
    r.Get("/status404", [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        // The body reads like a real list, so a client that ignores the status would take it for
        // one.
        res.set_content(list_like_body, "text/plain");
    });
    r.Get("/status500", [](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        res.set_content(list_like_body, "text/plain");
    });
    r.Get("/redirect-loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/redirect-loop"); });
    r.Get("/redirect-to-file", [](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("file:///etc/hostname");
    });
    r.Get(R"(/redirect/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        // /redirect/3 leads to /redirect/2, then /redirect/1, then /ok.txt: three hops.
        const int n = std::stoi(req.matches[1]);
        res.set_redirect(n <= 1 ? std::string("/ok.txt") : "/redirect/" + std::to_string(n - 1));
    });
    r.Get("/huge-picture", [s](const httplib::Request&, httplib::Response& res) {
        // 50 MB announced and sent: a real PNG start, then filler.
        constexpr std::size_t size = 50u * 1024 * 1024;
        auto head = std::make_shared<std::string>(png_header_claiming(1024, 1024));
        auto filler = std::make_shared<std::string>(64 * 1024, '\0');
        res.set_content_provider(size, "image/png", [s, head, filler](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            if (s->stopping()) return false;
            if (offset == 0) return sink.write(head->data(), head->size());
            // The length passed in is what remains of the announced size, so the last piece is
            // trimmed to end exactly on it.
            return sink.write(filler->data(), std::min(length, filler->size()));
        });
    });
    r.Get("/huge-picture-chunked", [s](const httplib::Request&, httplib::Response& res) {
        auto head = std::make_shared<std::string>(png_header_claiming(1024, 1024));
        auto filler = std::make_shared<std::string>(64 * 1024, '\0');
        // Counts the bytes handed out for this one response. It is shared because the provider may
        // be copied, and all copies must go on with the same count.
        auto sent = std::make_shared<std::size_t>(0);
        res.set_chunked_content_provider("image/png", [s, head, filler, sent](std::size_t offset, httplib::DataSink& sink) {
            // The limit is tested before a part is sent, so the total can pass 50 MB by less than
            // one part.
            if (s->stopping() || *sent >= 50u * 1024 * 1024) return false;
            const std::string& part = offset == 0 ? *head : *filler;
            *sent += part.size();
            return sink.write(part.data(), part.size());
        });
    });
    // Only the claim is giant: 10,000,000,000 pixels at 4 bytes each would take 40 GB in a decoder
    // that allocates straight from the header.
    const std::string giant = png_header_claiming(100000, 100000);
    r.Get("/giant-png", [giant](const httplib::Request&, httplib::Response& res) { res.set_content(giant, "image/png"); });
    const std::string whole = png_bytes(256, 256, 10, 200, 10);
    // Cut by bytes, so the file starts as a proper PNG and simply runs out partway.
    const std::string half = whole.substr(0, whole.size() / 2);
    r.Get("/truncated-png", [half](const httplib::Request&, httplib::Response& res) { res.set_content(half, "image/png"); });
    auto serve = [&r](const char* path, std::string bytes, const char* type) {
        // Built once while the routes are added and then shared read-only by all requests to the
        // path.
        auto body = std::make_shared<const std::string>(std::move(bytes));
        r.Get(path, [body, type](const httplib::Request&, httplib::Response& res) { res.set_content(*body, type); });
    };
    serve("/png-72-bytes", png_claiming_chunk_length(0xffffff00u), "image/png");
    serve("/png-1gb-chunk", png_claiming_chunk_length(1u << 30), "image/png");
    // 2048 << 20 is 2,147,483,648, one more than a 32-bit int holds, hence the ull.
    serve("/png-inflates-2gb", png_inflating_to(1024, 1024, 2048ull << 20), "image/png");
    serve("/png-empty-first-chunk", png_with_empty_first_data_chunk(64, 32), "image/png");
    serve("/jpeg-208000-scans", progressive_jpeg_with_empty_scans(2048, 2048, 208000), "image/jpeg");
    serve("/jpeg-huffman-300", jpeg_with_oversized_huffman_table(64, 32), "image/jpeg");
    r.Get("/binary", [](const httplib::Request&, httplib::Response& res) {
        // The explicit length of 14 keeps the three zero bytes after the 11 characters; without it
        // the string would end at the first zero.
        res.set_content(std::string("a.png;com.x\0\0\0", 14), "application/octet-stream");
    });
}

}  // namespace crane::test
