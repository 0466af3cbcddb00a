#pragma once
// The one thread that talks to web servers, through libcurl's multi interface. The game
// thread hands it requests and collects finished results; nothing here touches the
// world. Pictures are checked and decoded here too, so a big one never stalls a frame;
// a decode under way is called off when its transfer is cancelled or the worker goes.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/picture.h"
#include "engine/core/result.h"
#include "engine/net/download.h"
#include "engine/net/download_settings.h"

namespace crane {

class DownloadWorker {
public:
    struct Request {
        std::uint64_t id = 0;
        DownloadKind kind = DownloadKind::text;
        std::string url;
        DownloadSettings limits;
    };
    struct Result : crane::Result {
        std::uint64_t id = 0;
        std::string text;
        std::shared_ptr<const Picture> picture;
        long http_status = 0;
    };

    // Makes one transfer's handle (a CURL*); null means it could not be made. Tests pass
    // one that fails.
    using HandleMaker = std::function<void*()>;

    explicit DownloadWorker(HandleMaker make_handle = {});
    // Drops every transfer, abandons a decode under way and joins the thread; returns
    // within 100 ms.
    ~DownloadWorker();
    DownloadWorker(const DownloadWorker&) = delete;
    DownloadWorker& operator=(const DownloadWorker&) = delete;

    void submit(Request request);
    // The transfer is dropped (a decode of its picture abandoned) and no result ever
    // comes for it, not even one finished at that moment.
    void cancel(std::uint64_t id);
    // Every transfer submitted comes back here once, unless cancelled: a transfer that
    // cannot even start comes back failed.
    std::vector<Result> take_results();
    // Transfers queued or under way.
    std::size_t active() const;
    // A downloaded picture is being decoded now.
    bool decoding() const;

private:
    struct Transfer;
    void run();
    void finish(Transfer& t, int curl_code);
    // Hands r to the game unless its transfer was cancelled meanwhile.
    void deliver(Result r);

    mutable std::mutex mutex_;
    std::vector<Request> queued_;
    std::vector<std::uint64_t> cancelled_;
    std::vector<Result> results_;
    // Read each frame without the lock, so a frame with nothing new never waits on the
    // worker.
    std::atomic<bool> has_results_{false};
    std::size_t active_ = 0;
    bool stopping_ = false;
    std::uint64_t decoding_ = 0;  // the transfer whose picture is being decoded, 0 when none
    // Read by the decoder as it goes; set under mutex_ together with the above.
    std::atomic<bool> abandon_decode_{false};
    HandleMaker make_handle_;
    void* multi_ = nullptr;  // CURLM*; only the thread drives it, anyone may wake it
    std::thread thread_;
};

}  // namespace crane
