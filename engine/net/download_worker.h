#pragma once
// The one thread that talks to web servers, through libcurl's multi interface. The game
// thread hands it requests and collects finished results; nothing here touches the
// world. Pictures are checked and decoded here too, so a big one never stalls a frame.
#include <atomic>
#include <cstdint>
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

    DownloadWorker();
    // Drops every transfer and joins the thread; returns within a fraction of a second.
    ~DownloadWorker();
    DownloadWorker(const DownloadWorker&) = delete;
    DownloadWorker& operator=(const DownloadWorker&) = delete;

    void submit(Request request);
    // The transfer is dropped and no result comes for it.
    void cancel(std::uint64_t id);
    std::vector<Result> take_results();
    // Transfers queued or under way.
    std::size_t active() const;

private:
    struct Transfer;
    void run();
    void finish(Transfer& t, int curl_code);

    mutable std::mutex mutex_;
    std::vector<Request> queued_;
    std::vector<std::uint64_t> cancelled_;
    std::vector<Result> results_;
    // Read each frame without the lock, so a frame with nothing new never waits on the
    // worker.
    std::atomic<bool> has_results_{false};
    std::size_t active_ = 0;
    bool stopping_ = false;
    void* multi_ = nullptr;  // CURLM*; only the thread drives it, anyone may wake it
    std::thread thread_;
};

}  // namespace crane
