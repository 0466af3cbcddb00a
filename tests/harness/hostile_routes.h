#pragma once
// Servers that misbehave, as routes of a LocalHttpServer: a body that trickles, one that
// never ends, a length that lies, errors with list-like bodies, redirects that loop or
// leave the web, a picture of 50 MB, a header claiming 100,000 x 100,000 pixels and a
// picture cut in half, and pictures made to hurt their decoder. Paths are given below;
// each stops at once when the server stops.
#include <string>

#include "tests/harness/local_http_server.h"

namespace crane::test {

inline constexpr const char* list_like_body = "http://127.0.0.1:9/a.png;com.other.game\r\n";

// /ok.txt serves list_text, /ok.png a 64 x 32 PNG, and the hostile paths:
// /trickle, /endless, /length-lies-closes, /length-lies-stalls, /status404, /status500,
// /redirect-loop, /redirect-to-file, /huge-picture, /giant-png, /truncated-png, /binary,
// /redirect/N (N hops, then /ok.txt); the decoder's: /png-72-bytes (a data chunk
// claiming nearly 4 GB), /png-1gb-chunk, /png-inflates-2gb (1024 x 1024),
// /png-empty-first-chunk (64 x 32), /jpeg-208000-scans (2048 x 2048, progressive),
// /jpeg-huffman-300.
void add_hostile_routes(LocalHttpServer& server, std::string list_text = "");

}  // namespace crane::test
