#include "engine/prefs/pref_store.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "engine/core/log.h"

namespace crane {
namespace {

namespace fs = std::filesystem;

// Larger than any real preference file; stops a stray huge file from eating memory.
constexpr off_t max_file_bytes = 64 * 1024 * 1024;

constexpr int writer_niceness = 10;

std::string errno_text(int e) { return std::generic_category().message(e); }

std::string sibling(const fs::path& folder, std::string_view suffix) {
    std::string name(PrefStore::file_name);
    name += suffix;
    return (folder / name).string();
}

int open_retry(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do fd = ::open(path, flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

int write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

int flush_fd(int fd) {
#ifdef __APPLE__
    // Plain fsync on macOS stops at the drive's cache.
    if (::fcntl(fd, F_FULLFSYNC) == 0) return 0;
#endif
    return ::fsync(fd) == 0 ? 0 : errno;
}

int flush_folder(const fs::path& folder) {
    const int fd = open_retry(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return errno;
    const int e = flush_fd(fd);
    ::close(fd);
    return e;
}

// Returns 0 and fills bytes, or an errno (ENOENT when the file is missing).
int read_whole(const std::string& path, std::string& bytes) {
    const int fd = open_retry(path.c_str(), O_RDONLY);
    if (fd < 0) return errno;
    int e = 0;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        e = errno;
    } else if (!S_ISREG(st.st_mode)) {
        e = EISDIR;
    } else if (st.st_size > max_file_bytes) {
        e = EFBIG;
    } else {
        bytes.clear();
        bytes.reserve(static_cast<std::size_t>(st.st_size));
        char chunk[16 * 1024];
        for (;;) {
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                e = errno;
                break;
            }
            if (n == 0) break;
            bytes.append(chunk, static_cast<std::size_t>(n));
            if (bytes.size() > static_cast<std::size_t>(max_file_bytes)) {
                e = EFBIG;
                break;
            }
        }
    }
    ::close(fd);
    return e;
}

// Writes a complete, flushed file under a name nobody else uses.
int write_new_file(const std::string& path, std::string_view bytes) {
    ::unlink(path.c_str());
    const int fd = open_retry(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) return errno;
    int e = write_all(fd, bytes);
    if (e == 0) e = flush_fd(fd);
    if (::close(fd) != 0 && e == 0) e = errno;
    if (e != 0) ::unlink(path.c_str());
    return e;
}

// Moves a damaged file to a fresh name; link() refuses to replace, so an earlier
// set-aside copy is never lost. Returns the new name, or empty with an errno.
std::string set_aside(const std::string& path, int& err) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const std::string stem = path + ".corrupt-" + std::to_string(std::chrono::duration_cast<std::chrono::seconds>(now).count());
    for (int n = 1; n < 1000; ++n) {
        const std::string candidate = n == 1 ? stem : stem + "-" + std::to_string(n);
        if (::link(path.c_str(), candidate.c_str()) == 0) {
            ::unlink(path.c_str());
            return candidate;
        }
        if (errno == EEXIST) continue;
        // Without hard links, check then rename; a race here would need two games.
        struct stat st {};
        if (::lstat(candidate.c_str(), &st) == 0) continue;
        if (::rename(path.c_str(), candidate.c_str()) == 0) return candidate;
        err = errno;
        return {};
    }
    err = EEXIST;
    return {};
}

enum class Loaded { missing, ok, failed };

Loaded load_one(const std::string& path, PrefValues& out) {
    std::string bytes;
    if (const int e = read_whole(path, bytes); e != 0) {
        if (e == ENOENT) return Loaded::missing;
        Log::error("prefs: cannot read " + path + ": " + errno_text(e));
        return Loaded::failed;
    }
    auto decoded = pref_file::decode(bytes);
    if (!decoded.ok) {
        int e = 0;
        const std::string moved = set_aside(path, e);
        Log::error("prefs: " + path + " is damaged (" + decoded.error + "); " +
                   (moved.empty() ? "could not move it aside: " + errno_text(e) : "kept it as " + moved));
        return Loaded::failed;
    }
    out = std::move(decoded.values);
    return Loaded::ok;
}

bool hard_links_unsupported(int e) {
    return e == EPERM || e == EXDEV || e == EMLINK || e == ENOTSUP || e == EOPNOTSUPP || e == ENOSYS;
}

// Makes the current main file the last good copy before it is replaced. Failing here
// only costs the fallback, so it warns and lets the save go on.
void keep_backup(const fs::path& folder, const SaveFaultHook& hook, std::vector<std::string>& warnings) {
    auto fault = [&](SaveStep step) { return hook ? hook(step) : 0; };
    const std::string main = (folder / PrefStore::file_name).string();
    const std::string backup = sibling(folder, ".bak");
    const std::string temp = sibling(folder, ".bak.tmp");

    std::string current;
    if (const int e = read_whole(main, current); e != 0) {
        if (e != ENOENT) warnings.push_back("prefs: no new backup, cannot read " + main + ": " + errno_text(e));
        return;
    }
    // A main file that rotted since it was written must not replace a good backup.
    if (const auto check = pref_file::decode(current); !check.ok) {
        warnings.push_back("prefs: no new backup, " + main + " fails its check (" + check.error + ")");
        return;
    }
    int e = fault(SaveStep::keep_backup);
    if (e == 0) {
        ::unlink(temp.c_str());
        if (::link(main.c_str(), temp.c_str()) != 0) e = errno;
    }
    // No hard links here (FAT, some phone storage): a flushed copy does the same job.
    if (hard_links_unsupported(e)) e = write_new_file(temp, current);
    if (e == 0 && ::rename(temp.c_str(), backup.c_str()) != 0) e = errno;
    if (e != 0) {
        ::unlink(temp.c_str());
        warnings.push_back("prefs: could not update the backup " + backup + ": " + errno_text(e));
    }
}

std::string write_file(const fs::path& folder, const std::string& bytes, const SaveFaultHook& hook,
                       std::vector<std::string>& warnings) {
    auto fault = [&](SaveStep step) { return hook ? hook(step) : 0; };
    const std::string main = (folder / PrefStore::file_name).string();
    const std::string temp = sibling(folder, ".tmp");

    int e = fault(SaveStep::create_temp);
    int fd = -1;
    if (e == 0) {
        ::unlink(temp.c_str());
        fd = open_retry(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0) e = errno;
    }
    if (e != 0) return "cannot create " + temp + ": " + errno_text(e);

    const char* failed = "cannot write ";
    e = fault(SaveStep::write_temp);
    if (e == 0) e = write_all(fd, bytes);
    if (e == 0) {
        failed = "cannot flush ";
        e = fault(SaveStep::flush_temp);
        if (e == 0) e = flush_fd(fd);
    }
    if (::close(fd) != 0 && e == 0) e = errno;
    if (e != 0) {
        ::unlink(temp.c_str());
        return failed + temp + ": " + errno_text(e);
    }

    keep_backup(folder, hook, warnings);

    e = fault(SaveStep::replace);
    if (e == 0 && ::rename(temp.c_str(), main.c_str()) != 0) e = errno;
    if (e != 0) {
        ::unlink(temp.c_str());
        return "cannot replace " + main + ": " + errno_text(e);
    }
    // The rename itself is only durable once the folder is flushed.
    e = fault(SaveStep::flush_folder);
    if (e == 0) e = flush_folder(folder);
    if (e != 0)
        return "cannot flush folder " + folder.string() + " (the new file may not survive a power cut): " +
               errno_text(e);
    return {};
}

}  // namespace

PrefStore PrefStore::open(fs::path folder) {
    PrefStore store;
    store.persistent_ = true;
    store.folder_ = folder.empty() ? fs::path(".") : std::move(folder);
    try {
        store.load();
    } catch (const std::exception& e) {
        // Out of memory or similar: the game goes on with defaults.
        store.values_->clear();
        Log::error(std::string("prefs: loading failed: ") + e.what() + "; starting empty");
    }
    return store;
}

PrefStore PrefStore::in_memory() { return PrefStore(); }

fs::path PrefStore::default_folder(std::string_view app_name) {
    // Relative XDG values are to be ignored, like unset ones.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / app_name;
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local" / "share" / app_name;
    return fs::path("data") / app_name;
}

namespace {

// A save waiting for the writer, or being written.
struct WriteJob {
    std::shared_ptr<const PrefValues> snapshot;
    SaveFaultHook hook;
    std::vector<SaveDone> done;
    std::uint64_t changes = 0;
};

}  // namespace

// Writes the snapshots it is handed, one at a time, in the order they came; a snapshot
// handed over while another waits replaces it, the callers of both hearing the one
// outcome. Finished outcomes wait for the game thread to take them.
class PrefStore::Writer {
public:
    explicit Writer(fs::path folder) : folder_(std::move(folder)), thread_([this] { run(); }) {}
    ~Writer() { finish(); }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void submit(std::shared_ptr<const PrefValues> snapshot, SaveFaultHook hook, SaveDone done,
                std::uint64_t changes) {
        {
            std::lock_guard lock(mutex_);
            if (!waiting_) waiting_.emplace();
            waiting_->snapshot = std::move(snapshot);
            waiting_->hook = std::move(hook);
            waiting_->changes = changes;
            if (done) waiting_->done.push_back(std::move(done));
        }
        wake_.notify_one();
    }

    // Whether the writer may still read these values (waiting, or being encoded).
    bool reads(const PrefValues* values) const {
        std::lock_guard lock(mutex_);
        return reading_ == values || (waiting_ && waiting_->snapshot.get() == values);
    }

    void take_finished(std::vector<Outcome>& out) {
        std::lock_guard lock(mutex_);
        for (auto& o : finished_) out.push_back(std::move(o));
        finished_.clear();
    }

    bool pending() const {
        std::lock_guard lock(mutex_);
        return waiting_ || busy_;
    }

    void wait_idle() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [&] { return !waiting_ && !busy_; });
    }

    // Writes what it was handed, then stops the thread.
    void finish() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        if (thread_.joinable()) thread_.join();
    }

private:
    void run() {
#ifdef __linux__
        // Below the game thread, so that waking the writer never takes the game's core
        // in the middle of its frame.
        (void)::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), writer_niceness);
#endif
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || waiting_; });
            if (!waiting_) return;
            WriteJob job = std::move(*waiting_);
            waiting_.reset();
            busy_ = true;
            reading_ = job.snapshot.get();
            lock.unlock();
            Outcome o;
            o.done = std::move(job.done);
            o.changes = job.changes;
            std::string text, error;
            try {
                text = pref_file::encode(*job.snapshot);
            } catch (const std::exception& e) {
                error = std::string("cannot save: ") + e.what();
            }
            // Read: the game thread may change its values in place again.
            lock.lock();
            job.snapshot.reset();
            reading_ = nullptr;
            lock.unlock();
            if (error.empty()) {
                try {
                    error = write_file(folder_, text, job.hook, o.warnings);
                } catch (const std::exception& e) {
                    error = std::string("cannot save: ") + e.what();
                }
            }
            o.result = {error.empty(), error};
            lock.lock();
            finished_.push_back(std::move(o));
            busy_ = false;
            idle_.notify_all();
        }
    }

    const fs::path folder_;
    mutable std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::optional<WriteJob> waiting_;
    const PrefValues* reading_ = nullptr;
    bool busy_ = false;
    bool stopping_ = false;
    std::vector<Outcome> finished_;
    std::thread thread_;  // last: it starts running once the rest is made
};

PrefStore::PrefStore() : values_(std::make_shared<PrefValues>()) {}

PrefStore::~PrefStore() { finish_writer(); }

// Lets the writer finish what it was handed; outcomes nobody can hear any more still
// reach the log when they failed.
void PrefStore::finish_writer() {
    if (!writer_) return;
    writer_->finish();
    std::vector<Outcome> left;
    writer_->take_finished(left);
    writer_.reset();
    for (const auto& o : left) {
        for (const auto& w : o.warnings) Log::warning(w);
        if (!o.result.ok) Log::error("prefs: save failed: " + o.result.error);
    }
}

PrefStore::PrefStore(PrefStore&& other) noexcept
    : persistent_(std::exchange(other.persistent_, false)),
      folder_(std::move(other.folder_)),
      values_(std::exchange(other.values_, std::make_shared<PrefValues>())),
      lent_(std::exchange(other.lent_, false)),
      dirty_(std::exchange(other.dirty_, false)),
      changes_(other.changes_),
      since_check_(other.since_check_),
      fault_hook_(std::move(other.fault_hook_)),
      writer_(std::move(other.writer_)),
      ready_(std::move(other.ready_)) {}

PrefStore& PrefStore::operator=(PrefStore&& other) noexcept {
    if (this != &other) {
        finish_writer();
        persistent_ = std::exchange(other.persistent_, false);
        folder_ = std::move(other.folder_);
        values_ = std::exchange(other.values_, std::make_shared<PrefValues>());
        lent_ = std::exchange(other.lent_, false);
        dirty_ = std::exchange(other.dirty_, false);
        changes_ = other.changes_;
        since_check_ = other.since_check_;
        fault_hook_ = std::move(other.fault_hook_);
        writer_ = std::move(other.writer_);
        ready_ = std::move(other.ready_);
    }
    return *this;
}

bool PrefStore::has_key(std::string_view key) const { return values_->find(key) != values_->end(); }

std::int32_t PrefStore::get_int(std::string_view key, std::int32_t fallback) const {
    const auto it = values_->find(key);
    return it == values_->end() ? fallback : it->second;
}

void PrefStore::set_int(std::string_view key, std::int32_t value) {
    if (const auto it = values_->find(key); it != values_->end() && it->second == value) return;
    PrefValues& values = values_to_change();
    const auto it = values.lower_bound(key);
    if (it == values.end() || it->first != key)
        values.emplace_hint(it, std::string(key), value);
    else
        it->second = value;
    set_changed();
}

void PrefStore::delete_key(std::string_view key) {
    if (!has_key(key)) return;
    PrefValues& values = values_to_change();
    values.erase(values.find(key));
    set_changed();
}

void PrefStore::delete_all() {
    if (values_->empty()) return;
    values_to_change().clear();
    set_changed();
}

std::vector<std::string> PrefStore::keys() const {
    std::vector<std::string> out;
    out.reserve(values_->size());
    for (const auto& entry : *values_) out.push_back(entry.first);
    return out;
}

fs::path PrefStore::file_path() const { return persistent_ ? folder_ / file_name : fs::path(); }

void PrefStore::save_now(SaveDone on_done) {
    since_check_ = 0.0;
    if (!persistent_) {
        dirty_ = false;
        Outcome o;
        o.result.ok = true;
        if (on_done) o.done.push_back(std::move(on_done));
        o.changes = changes_;
        ready_.push_back(std::move(o));
        return;
    }
    try {
        if (!writer_) writer_ = std::make_unique<Writer>(folder_);
        // No copy: the writer reads these values while the game thread leaves them be.
        writer_->submit(values_, fault_hook_, std::move(on_done), changes_);
        lent_ = true;
        dirty_ = false;
    } catch (const std::exception& e) {
        // No thread to be had, or no memory: reported like any failed write.
        Outcome o;
        o.result.error = std::string("cannot save: ") + e.what();
        if (on_done) o.done.push_back(std::move(on_done));
        o.changes = changes_;
        ready_.push_back(std::move(o));
    }
}

PrefValues& PrefStore::values_to_change() {
    if (lent_) {
        if (writer_ && writer_->reads(values_.get())) values_ = std::make_shared<PrefValues>(*values_);
        lent_ = false;
    }
    return *values_;
}

SaveResult PrefStore::save_now_and_wait() {
    SaveResult result;
    save_now([&result](const SaveResult& r) { result = r; });
    wait_for_saves();
    return result;
}

bool PrefStore::save_pending() const { return writer_ && writer_->pending(); }

void PrefStore::poll_saves() {
    std::vector<Outcome> list = std::move(ready_);
    ready_.clear();
    if (writer_) writer_->take_finished(list);
    for (auto& o : list) {
        for (const auto& w : o.warnings) Log::warning(w);
        if (!o.result.ok) {
            Log::error("prefs: save failed: " + o.result.error);
            dirty_ = true;
        } else if (o.changes == changes_ && !save_pending()) {
            dirty_ = false;  // the file holds exactly what memory does
        }
        for (auto& done : o.done)
            if (done) done(o.result);
    }
}

void PrefStore::wait_for_saves() {
    if (writer_) writer_->wait_idle();
    poll_saves();
}

void PrefStore::load() {
    std::error_code ec;
    const bool created = fs::create_directories(folder_, ec);
    if (!ec && !fs::is_directory(folder_, ec)) ec = std::make_error_code(std::errc::not_a_directory);
    if (ec) {
        Log::error("prefs: cannot use folder " + folder_.string() + ": " + ec.message() + "; starting empty");
        return;
    }
    // Otherwise a power cut could take the new folder, and the first save in it, away.
    if (created) {
        const fs::path parent = folder_.has_parent_path() ? folder_.parent_path() : fs::path(".");
        (void)flush_folder(parent);
    }

    // A crash mid-save leaves these; the main file still holds a whole state.
    bool removed = false;
    for (const char* suffix : {".tmp", ".bak.tmp"}) removed |= ::unlink(sibling(folder_, suffix).c_str()) == 0;
    if (removed) Log::info("prefs: removed temporary files left by an interrupted save in " + folder_.string());

    const std::string main = file_path().string();
    const std::string backup = sibling(folder_, ".bak");
    const Loaded from_main = load_one(main, *values_);
    if (from_main == Loaded::ok) {
        Log::info("prefs: loaded " + std::to_string(values_->size()) + " keys from " + main);
        return;
    }
    const Loaded from_backup = load_one(backup, *values_);
    if (from_backup == Loaded::ok) {
        const std::string text =
            "prefs: using the last good copy " + backup + " (" + std::to_string(values_->size()) + " keys)";
        if (from_main == Loaded::failed)
            Log::warning(text);
        else
            Log::info(text);
        // Write a main file again at the next save.
        dirty_ = true;
        return;
    }
    values_->clear();
    if (from_main == Loaded::missing && from_backup == Loaded::missing)
        Log::info("prefs: no saved preferences in " + folder_.string() + " yet; starting empty");
    else
        Log::warning("prefs: no usable preference file in " + folder_.string() + "; starting empty");
}

void PrefStore::tick(double unscaled_seconds) {
    poll_saves();
    if (!std::isfinite(unscaled_seconds) || unscaled_seconds <= 0.0) return;
    since_check_ += unscaled_seconds;
    if (since_check_ < autosave_interval_seconds) return;
    since_check_ = 0.0;
    // A failure is logged when its outcome comes back; the next period retries.
    if (dirty_) save_now();
}

void PrefStore::save_at_quit() {
    if (dirty_) save_now();
    wait_for_saves();
}

}  // namespace crane
