/*
 * Keeps the game thread's side of web downloads. start records each download in live_ under a
 * fresh id and passes it to a worker, or notes a refusal; frame_starting later matches results to
 * live_ by id, fills in the Download and forgets it. Removing an entry from live_ is what makes a
 * cancel final, because a result whose id is gone is ignored.
 */
#include "engine/net/downloads.h"

#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/net/download_worker.h"

namespace crane {

namespace {
constexpr std::size_t max_logged_address = 300;
}

std::string printable_address(std::string_view url) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    // Counts bytes of the address, not of the output: an escape takes four characters, so 300
    // bytes may print as up to 1200 plus the dots.
    const std::size_t shown = std::min(url.size(), max_logged_address);
    for (std::size_t i = 0; i < shown; ++i) {
        const auto c = static_cast<unsigned char>(url[i]);
        // The backslash is escaped too, so a real newline, printed as \x0a, differs from an
        // address that spells out those four characters, printed as \x5cx0a.
        if (c < 0x20 || c >= 0x7f || c == '\\') {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 0xf];
        } else {
            out += static_cast<char>(c);
        }
    }
    if (shown < url.size()) out += "...";
    return out;
}

Downloads::Downloads(World& world) : settings_(DownloadSettings::read(world.profile())) {}

Downloads::~Downloads() {
    live_.clear();
    worker_.reset();  // drops the transfers and joins the thread
}

DownloadRef Downloads::get_text(std::string url, bool keep) { return start(DownloadKind::text, std::move(url), keep); }

DownloadRef Downloads::get_picture(std::string url, bool keep) {
    return start(DownloadKind::picture, std::move(url), keep);
}

DownloadRef Downloads::start(DownloadKind kind, std::string url, bool keep) {
    auto d = std::make_shared<Download>(kind, url);
    const std::uint64_t id = next_id_++;
    // Recorded before the address is checked, so a refused download also counts as running until
    // the next frame_starting.
    live_[id] = Live{d, keep};
    std::string refused;
    if (url.empty())
        refused = "the address is empty";
    else
        for (char c : url)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
                refused = "the address holds a control character";
                break;
            }
    if (!refused.empty()) {
        // Answered at the next frame's start like any other result.
        refused_.emplace_back(id, std::move(refused));
        return d;
    }
    if (!worker_) worker_ = std::make_unique<DownloadWorker>();
    // The request carries its own copy of the settings, so a later set_settings leaves it alone.
    worker_->submit({id, kind, std::move(url), settings_});
    return d;
}

void Downloads::end(Download& d, DownloadState state, std::string error) {
    d.state_ = state;
    d.error_ = std::move(error);
}

void Downloads::cancel(const DownloadRef& download) {
    if (!download) return;
    // The handle does not hold its id, so the entry is found by comparing pointers. A download
    // that has already ended is no longer in live_ and keeps its state.
    for (auto it = live_.begin(); it != live_.end(); ++it) {
        if (it->second.download != download) continue;
        if (worker_) worker_->cancel(it->first);
        end(*it->second.download, DownloadState::cancelled, "cancelled");
        live_.erase(it);
        return;
    }
}

void Downloads::cancel_where(bool scene_only, const char* why) {
    for (auto it = live_.begin(); it != live_.end();) {
        if (scene_only && it->second.keep_across_scenes) {
            ++it;
            continue;
        }
        if (worker_) worker_->cancel(it->first);
        end(*it->second.download, DownloadState::cancelled, why);
        it = live_.erase(it);
    }
    // Refusals of cancelled downloads go as well; those of downloads kept across scenes stay to be
    // answered.
    std::erase_if(refused_, [&](const auto& r) { return !live_.contains(r.first); });
}

std::size_t Downloads::transfers_under_way() const { return worker_ ? worker_->active() : 0; }

bool Downloads::decoding_a_picture() const { return worker_ && worker_->decoding(); }

void Downloads::cancel_all() { cancel_where(false, "cancelled"); }

void Downloads::on_scene_unloading() { cancel_where(true, "cancelled by the scene change"); }

void Downloads::on_quit() {
    cancel_where(false, "cancelled by quitting");
    worker_.reset();
}

void Downloads::frame_starting(double) {
    std::vector<DownloadWorker::Result> results;
    // Takes the whole list and leaves refused_ empty, so each refusal is answered once, by the
    // same path as the worker's results.
    for (auto& [id, why] : std::exchange(refused_, {})) {
        DownloadWorker::Result r;
        r.id = id;
        r.error = std::move(why);
        results.push_back(std::move(r));
    }
    if (worker_)
        for (auto& r : worker_->take_results()) results.push_back(std::move(r));
    for (auto& r : results) {
        auto it = live_.find(r.id);
        if (it == live_.end()) continue;  // cancelled meanwhile
        Download& d = *it->second.download;
        // Kept for failures too, so the game can tell a 404 from no answer, which leaves 0.
        d.http_status_ = r.http_status;
        if (r.ok) {
            d.text_ = std::move(r.text);
            d.picture_ = std::move(r.picture);
            end(d, DownloadState::succeeded, {});
        } else {
            // Logged before end, which moves the error text away.
            Log::warning("Download of \"" + printable_address(d.url()) + "\" failed: " + r.error);
            end(d, DownloadState::failed, std::move(r.error));
        }
        live_.erase(it);
    }
}

}  // namespace crane
