/*
 * Runs web transfers on one thread and hands their results back through a queue guarded by a
 * mutex. submit queues a request and wakes the thread; run gives it a curl handle and drives it
 * beside the others; finish judges the outcome, decodes a picture and calls deliver; take_results
 * empties the queue. Cancels reach the thread as ids, and finish and deliver look for them again
 * because a transfer may be ending at that moment. active_ goes up in submit and must come down
 * once on whichever path ends the request.
 */
#include "engine/net/download_worker.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>

#include "engine/net/picture_decoder.h"

namespace crane {

namespace {

// Poll at least this often, so a stop request is seen even if a wake-up were lost.
constexpr int poll_milliseconds = 100;

void global_init_once() {
    // Several workers share this one setup, which has to be complete before the first curl handle
    // is made.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Rounds up and gives at least 1 ms, because libcurl reads a timeout of 0 as "use the default" or
// "no limit": 0.0004 s becomes 1 ms, 2.5 s becomes 2500 ms.
long to_milliseconds(double seconds) { return static_cast<long>(std::ceil(std::max(seconds, 0.001) * 1000.0)); }

// A body the game reads as text: no NUL bytes and well-formed UTF-8.
bool looks_like_text(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c == 0) return false;
        // How many continuation bytes the lead byte announces; 9 marks a byte that cannot lead.
        // 0xC3 gives 1, 0xE2 gives 2, and a stray 0x80 gives 9.
        const std::size_t follow = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 9;
        if (follow == 9 || (c >= 0xC0 && c < 0xC2) || c > 0xF4) return false;
        // The last continuation byte sits at i + follow, so a character cut off by the end of the
        // body is refused before the loop reads past it.
        if (follow && i + follow >= s.size()) return false;
        for (std::size_t k = 1; k <= follow; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += follow + 1;
    }
    return true;
}

}  // namespace

// One request and its curl handle. curl keeps raw pointers to this object and to its error buffer,
// so it lives on the heap, does not move when the list of transfers grows, and must outlive the
// handle.
struct DownloadWorker::Transfer {
    Request request;
    CURL* easy = nullptr;
    std::string body;
    std::size_t max_bytes = 0;
    bool too_large = false;
    char error[CURL_ERROR_SIZE] = {};

    static std::size_t on_body(char* data, std::size_t size, std::size_t count, void* self) {
        auto& t = *static_cast<Transfer*>(self);
        const std::size_t n = size * count;
        // A body of exactly max_bytes passes. The test comes before the append, so the buffer does
        // not grow beyond the limit even when the server announced no length.
        if (t.body.size() + n > t.max_bytes) {
            t.too_large = true;
            return 0;  // curl ends the transfer with a write error
        }
        t.body.append(data, n);
        return n;
    }
};

DownloadWorker::DownloadWorker(HandleMaker make_handle) : make_handle_(std::move(make_handle)) {
    global_init_once();
    if (!make_handle_) make_handle_ = [] { return static_cast<void*>(curl_easy_init()); };
    multi_ = curl_multi_init();
    // Started last, since run reads multi_ and make_handle_ without a lock. Without a multi handle
    // there is no thread, and submit answers for it.
    if (multi_) thread_ = std::thread([this] { run(); });
}

DownloadWorker::~DownloadWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Set under the same lock as stopping_. finish tests stopping_ and clears this flag in one
        // locked step, so it either sees the stop or has its cleared flag set again here.
        abandon_decode_.store(true, std::memory_order_relaxed);
    }
    if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
    if (thread_.joinable()) thread_.join();
    // Only after the join: run uses the multi handle to its end and takes its easy handles out
    // before it returns.
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void DownloadWorker::submit(Request request) {
    // No thread exists to answer, so the failure goes straight into the results. active_ was not
    // raised and must not be lowered.
    if (!multi_) {
        Result r;
        r.id = request.id;
        r.error = "the downloads could not start (libcurl made no multi handle)";
        std::lock_guard lock(mutex_);
        results_.push_back(std::move(r));
        has_results_.store(true, std::memory_order_release);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        queued_.push_back(std::move(request));
        ++active_;
    }
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void DownloadWorker::cancel(std::uint64_t id) {
    {
        std::lock_guard lock(mutex_);
        auto it = std::find_if(queued_.begin(), queued_.end(), [id](const Request& r) { return r.id == id; });
        // The thread has not taken it yet, so removing it here is enough and no id is left behind
        // in cancelled_.
        if (it != queued_.end()) {
            queued_.erase(it);
            --active_;
            return;
        }
        // It may have finished already with its result still uncollected. The id is queued as
        // well; run ignores an id that matches no transfer.
        std::erase_if(results_, [id](const Result& r) { return r.id == id; });
        cancelled_.push_back(id);
        if (decoding_ == id) abandon_decode_.store(true, std::memory_order_relaxed);
    }
    if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

std::vector<DownloadWorker::Result> DownloadWorker::take_results() {
    // A stale false only puts the results off until the next call; the vector itself is read under
    // the lock.
    if (!has_results_.load(std::memory_order_acquire)) return {};
    std::lock_guard lock(mutex_);
    has_results_.store(false, std::memory_order_relaxed);
    return std::exchange(results_, {});
}

std::size_t DownloadWorker::active() const {
    std::lock_guard lock(mutex_);
    return active_;
}

bool DownloadWorker::decoding() const {
    std::lock_guard lock(mutex_);
    return decoding_ != 0;
}

void DownloadWorker::deliver(Result r) {
    std::lock_guard lock(mutex_);
    // Counted down even when the result is thrown away below, because the transfer is over either
    // way.
    --active_;
    // A cancel that came while this transfer was finishing: it is not yet dropped, so its
    // id still waits in cancelled_.
    if (stopping_ || std::find(cancelled_.begin(), cancelled_.end(), r.id) != cancelled_.end()) return;
    results_.push_back(std::move(r));
    has_results_.store(true, std::memory_order_release);
}

void DownloadWorker::finish(Transfer& t, int code) {
    Result r;
    r.id = t.request.id;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.http_status);
    const DownloadSettings& lim = t.request.limits;
    const bool text = t.request.kind == DownloadKind::text;
    // Tested before the general error: when on_body stops a transfer, curl reports a write error,
    // which would hide the real reason. CURLE_FILESIZE_EXCEEDED is curl's own refusal of an
    // announced length.
    if (t.too_large || code == CURLE_FILESIZE_EXCEEDED) {
        r.error = "the body is larger than " + std::to_string(t.max_bytes) + " bytes";
    } else if (code != CURLE_OK) {
        const auto c = static_cast<CURLcode>(code);
        std::string detail = t.error[0] ? std::string(t.error) : std::string(curl_easy_strerror(c));
        if (c == CURLE_TOO_MANY_REDIRECTS)
            r.error = "more than " + std::to_string(lim.max_redirects) + " redirects";
        else if (c == CURLE_UNSUPPORTED_PROTOCOL)
            r.error = "the address or a redirect is not http or https (" + detail + ")";
        else
            r.error = detail;
    } else if (r.http_status != 200) {
        // Other success codes fail too, so a 204 or a 206 does not pass as a whole body.
        r.error = "HTTP status " + std::to_string(r.http_status);
    } else if (text) {
        if (!looks_like_text(t.body)) {
            r.error = "the body is not text";
        } else {
            r.ok = true;
            r.text = std::move(t.body);
        }
    } else {
        {
            std::lock_guard lock(mutex_);
            // The check and the claim of decoding_ share one lock. A cancel therefore either is
            // seen here or finds its id in decoding_ and raises the abandon flag after it was
            // cleared.
            if (stopping_ || std::find(cancelled_.begin(), cancelled_.end(), r.id) != cancelled_.end()) {
                --active_;
                return;
            }
            decoding_ = r.id;
            abandon_decode_.store(false, std::memory_order_relaxed);
        }
        std::string why;
        // Runs without the mutex, so the game thread can still submit, cancel and collect. The
        // other transfers wait meanwhile, which is one reason for the decoder's time limit.
        auto picture = decode_picture(t.body, lim.picture_limits(), &why, &abandon_decode_);
        {
            std::lock_guard lock(mutex_);
            decoding_ = 0;
        }
        t.body = {};
        if (!picture) {
            r.error = why;
        } else {
            r.ok = true;
            r.picture = std::make_shared<const Picture>(std::move(*picture));
        }
    }
    deliver(std::move(r));
}

void DownloadWorker::run() {
    auto* multi = static_cast<CURLM*>(multi_);
    std::vector<std::unique_ptr<Transfer>> transfers;

    auto drop = [&](std::vector<std::unique_ptr<Transfer>>::iterator it) {
        // The handle leaves the multi before it is cleaned up, and the Transfer goes last because
        // the handle points into it.
        curl_multi_remove_handle(multi, (*it)->easy);
        curl_easy_cleanup((*it)->easy);
        return transfers.erase(it);
    };

    for (;;) {
        std::vector<Request> fresh;
        std::vector<std::uint64_t> cancels;
        {
            std::lock_guard lock(mutex_);
            if (stopping_) break;
            fresh = std::exchange(queued_, {});
            cancels = std::exchange(cancelled_, {});
        }
        for (std::uint64_t id : cancels) {
            // An id found here belongs to an earlier round, as cancel removes requests still
            // queued by itself. Finding none means that deliver has already counted the transfer
            // down.
            auto it = std::find_if(transfers.begin(), transfers.end(), [id](auto& t) { return t->request.id == id; });
            if (it != transfers.end()) {
                drop(it);
                std::lock_guard lock(mutex_);
                --active_;
            }
        }
        for (Request& req : fresh) {
            auto t = std::make_unique<Transfer>();
            t->request = std::move(req);
            const DownloadSettings& lim = t->request.limits;
            const bool text = t->request.kind == DownloadKind::text;
            t->max_bytes = text ? lim.max_text_bytes : lim.max_picture_bytes;
            auto* e = static_cast<CURL*>(make_handle_());
            if (!e) {
                Result r;
                r.id = t->request.id;
                r.error = "the transfer could not be started (libcurl made no handle)";
                deliver(std::move(r));
                continue;
            }
            t->easy = e;
            curl_easy_setopt(e, CURLOPT_URL, t->request.url.c_str());
            curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
            // Keeps libcurl from using signals for its timeouts, which does not suit a process
            // with several threads.
            curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
            curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::on_body);
            curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
            curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
            curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
            curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
            curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(lim.max_redirects));
            curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, to_milliseconds(lim.connect_timeout_seconds));
            curl_easy_setopt(e, CURLOPT_TIMEOUT_MS,
                             to_milliseconds(text ? lim.text_timeout_seconds : lim.picture_timeout_seconds));
            curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, lim.low_speed_bytes_per_second);
            // libcurl takes whole seconds here and 0 would switch the check off, so 2.3 becomes 3
            // and 0.2 becomes 1.
            curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME,
                             static_cast<long>(std::ceil(std::max(lim.low_speed_seconds, 1.0))));
            // Refuses an announced length that is too big before the body is read; on_body covers
            // servers that announce none.
            curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->max_bytes));
            curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
            curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
            curl_easy_setopt(e, CURLOPT_USERAGENT, lim.user_agent.c_str());
            // No cookie engine: nothing a server sets is kept or sent back.
            curl_multi_add_handle(multi, e);
            transfers.push_back(std::move(t));
        }

        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
            if (m->msg != CURLMSG_DONE) continue;
            auto it = std::find_if(transfers.begin(), transfers.end(),
                                   [e = m->easy_handle](auto& t) { return t->easy == e; });
            if (it == transfers.end()) continue;
            // The result is read from m before drop, since removing the handle makes the message
            // invalid.
            finish(**it, m->data.result);
            drop(it);
        }
        // Returns early on socket activity or a wake-up from submit, cancel or the destructor.
        curl_multi_poll(multi, nullptr, 0, poll_milliseconds, nullptr);
    }
    while (!transfers.empty()) drop(transfers.begin());
}

}  // namespace crane
