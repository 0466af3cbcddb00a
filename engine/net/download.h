#pragma once
// One web download as the game thread sees it. Every field changes only on the game
// thread, at the start of a frame, so a behaviour reads it without locks.
#include <memory>
#include <string>

#include "engine/core/picture.h"
#include "engine/core/routine.h"

namespace crane {

enum class DownloadKind { text, picture };
enum class DownloadState { running, succeeded, failed, cancelled };

class Download {
public:
    Download(DownloadKind kind, std::string url) : kind_(kind), url_(std::move(url)) {}

    DownloadKind kind() const { return kind_; }
    const std::string& url() const { return url_; }
    DownloadState state() const { return state_; }
    // Finished in any way: succeeded, failed or cancelled.
    bool done() const { return state_ != DownloadState::running; }
    bool succeeded() const { return state_ == DownloadState::succeeded; }

    // A text download's body; empty unless it succeeded.
    const std::string& text() const { return text_; }
    // A picture download's picture; null unless it succeeded.
    std::shared_ptr<const Picture> picture() const { return picture_; }
    // Why it failed or was cancelled; empty otherwise.
    const std::string& error() const { return error_; }
    // The last HTTP status seen, 0 when none came.
    long http_status() const { return http_status_; }

private:
    friend class Downloads;
    DownloadKind kind_;
    std::string url_;
    DownloadState state_ = DownloadState::running;
    std::string text_;
    std::shared_ptr<const Picture> picture_;
    std::string error_;
    long http_status_ = 0;
};

using DownloadRef = std::shared_ptr<const Download>;

// In a routine: co_await wait_download(d); resumes in the frame the result arrives.
inline WaitAwaiter wait_download(DownloadRef download) {
    return wait_until([d = std::move(download)] { return !d || d->done(); });
}

}  // namespace crane
