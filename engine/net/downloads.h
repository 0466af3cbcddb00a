#pragma once
// The world's web downloads: text and pictures fetched on one worker thread, results
// handed to the game thread at the start of a frame.
//
//   DownloadRef list = world.system<Downloads>().get_text(url);
//   co_await wait_download(list);          // in a routine; frames go on meanwhile
//   if (list->succeeded()) use(list->text());
//
// A failed download (no answer, a status other than 200, a limit passed, a text body
// that is not text, a picture that fails its checks) ends with empty results and one
// warning naming the address and the reason. Downloads belong to the scene that started
// them and are cancelled when it unloads, unless started with keep_across_scenes;
// quitting cancels them all.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/world_system.h"
#include "engine/net/download.h"
#include "engine/net/download_settings.h"

namespace crane {

class World;
class DownloadWorker;

class Downloads : public WorldSystem {
public:
    explicit Downloads(World& world);
    ~Downloads() override;
    SystemPhase phase() const override { return SystemPhase::net; }

    const DownloadSettings& settings() const { return settings_; }
    // For downloads started afterwards.
    void set_settings(DownloadSettings settings) { settings_ = std::move(settings); }

    DownloadRef get_text(std::string url, bool keep_across_scenes = false);
    DownloadRef get_picture(std::string url, bool keep_across_scenes = false);
    // Ends it at once as cancelled; no result comes for it.
    void cancel(const DownloadRef& download);
    void cancel_all();
    // Downloads not yet handed back to the game.
    std::size_t running() const { return live_.size(); }
    // Transfers the worker still holds (a cancelled one goes within a fraction of a second).
    std::size_t transfers_under_way() const;
    // The worker is decoding a downloaded picture now.
    bool decoding_a_picture() const;

    void frame_starting(double) override;
    void on_scene_unloading() override;
    void on_quit() override;

private:
    struct Live {
        std::shared_ptr<Download> download;
        bool keep_across_scenes = false;
    };
    DownloadRef start(DownloadKind kind, std::string url, bool keep_across_scenes);
    void end(Download& d, DownloadState state, std::string error);
    void cancel_where(bool scene_only, const char* why);

    DownloadSettings settings_;
    std::unique_ptr<DownloadWorker> worker_;  // made at the first download
    std::vector<std::pair<std::uint64_t, std::string>> refused_;  // answered next frame
    std::unordered_map<std::uint64_t, Live> live_;
    std::uint64_t next_id_ = 1;
};

// Log lines go to terminals: bytes outside printable ASCII are escaped and long
// addresses cut, so a downloaded address cannot forge lines.
std::string printable_address(std::string_view url);

}  // namespace crane
