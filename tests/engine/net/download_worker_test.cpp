// The download worker's promises, against a server of the test's own on 127.0.0.1.
#include "engine/net/download_worker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/harness/hostile_routes.h"

namespace crane {
inline namespace CRANE_UNIT_ID {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

template <class Done>
bool wait_for(Done done, double seconds) {
    const auto start = Clock::now();
    while (!done()) {
        if (seconds_since(start) > seconds) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A picture whose decode would run for minutes if nothing called it off.
DownloadSettings endless_decode_limits() {
    DownloadSettings s;
    s.max_picture_scans = 1000000;
    s.max_picture_decode_seconds = 600;
    return s;
}

struct WorkerBench {
    test::LocalHttpServer server;  // outlives the worker
    WorkerBench() {
        test::add_hostile_routes(server, "a.png;com.other.game\n");
        server.start();
    }
    DownloadWorker::Request request(std::uint64_t id, DownloadKind kind, const char* path,
                                    DownloadSettings limits = {}) const {
        return {id, kind, server.url(path), std::move(limits)};
    }
};

TEST(DownloadWorker, AHandleThatCannotBeMadeFinishesTheTransferAsFailed) {
    WorkerBench b;
    DownloadWorker worker([]() -> void* { return nullptr; });
    worker.submit(b.request(7, DownloadKind::text, "/ok.txt"));
    std::vector<DownloadWorker::Result> results;
    ASSERT_TRUE(wait_for([&] {
        for (auto& r : worker.take_results()) results.push_back(std::move(r));
        return !results.empty();
    }, 2.0));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].id, 7u);
    EXPECT_FALSE(results[0].ok);
    EXPECT_NE(results[0].error.find("could not be started"), std::string::npos) << results[0].error;
    EXPECT_EQ(worker.active(), 0u);
}

// Cancels at every moment of a transfer's life, finishing and decoding included: none
// of them ever brings a result, and the others still do.
TEST(DownloadWorker, ACancelledTransferNeverBringsAResult) {
    WorkerBench b;
    DownloadWorker worker;
    std::vector<DownloadWorker::Result> results;
    auto collect = [&] {
        for (auto& r : worker.take_results()) results.push_back(std::move(r));
    };
    std::uint64_t id = 0;
    for (int i = 0; i < 40; ++i) {
        const std::uint64_t cancelled = ++id, kept = ++id;
        worker.submit(b.request(cancelled, DownloadKind::picture, "/ok.png"));
        worker.submit(b.request(kept, DownloadKind::text, "/ok.txt"));
        std::this_thread::sleep_for(std::chrono::microseconds(i * 150));
        worker.cancel(cancelled);
        collect();
    }
    ASSERT_TRUE(wait_for([&] { return worker.active() == 0; }, 5.0));
    collect();
    ASSERT_EQ(results.size(), 40u);
    for (const auto& r : results) {
        EXPECT_EQ(r.id % 2, 0u) << r.id;
        EXPECT_TRUE(r.ok) << r.error;
    }

    // Cancelled in the middle of its decode.
    worker.submit(b.request(++id, DownloadKind::picture, "/jpeg-208000-scans", endless_decode_limits()));
    ASSERT_TRUE(wait_for([&] { return worker.decoding(); }, 5.0));
    worker.cancel(id);
    const auto cancelled_at = Clock::now();
    ASSERT_TRUE(wait_for([&] { return worker.active() == 0; }, 5.0));
    // The decode is called off as it goes (it would take minutes): a generous bound on
    // the 100 ms it takes.
    EXPECT_LT(seconds_since(cancelled_at), 1.0);
    EXPECT_FALSE(worker.decoding());
    collect();
    EXPECT_EQ(results.size(), 40u);
}

TEST(DownloadWorker, GoingAwayAbandonsADecodeInFlight) {
    WorkerBench b;
    auto worker = std::make_unique<DownloadWorker>();
    worker->submit(b.request(1, DownloadKind::picture, "/jpeg-208000-scans", endless_decode_limits()));
    worker->submit(b.request(2, DownloadKind::text, "/trickle"));
    ASSERT_TRUE(wait_for([&] { return worker->decoding(); }, 5.0));
    const auto start = Clock::now();
    worker.reset();
    EXPECT_LT(seconds_since(start), 1.0);  // generous: it takes well under 100 ms
}

}  // namespace
}  // namespace crane
