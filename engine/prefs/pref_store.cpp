#include "engine/prefs/pref_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <atomic>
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

// Read errors of our own, beside errno values: a store file that is not a plain file
// (a pipe would block the start, a device or a link reaches outside the folder).
constexpr int not_regular_file = -1;
constexpr int symbolic_link = -2;

std::string errno_text(int e) {
    if (e == not_regular_file) return "not a regular file";
    if (e == symbolic_link) return "a symbolic link";
    return std::generic_category().message(e);
}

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

// Opens one of the store's own files: never through a link, never waiting on a pipe,
// and only a regular file. Returns the descriptor, or -1 with err set.
int open_store_file(const char* path, int flags, int& err, mode_t mode = 0) {
    const int fd = open_retry(path, flags | O_NOFOLLOW | O_NONBLOCK, mode);
    if (fd < 0) {
        err = errno == ELOOP ? symbolic_link : errno;
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        err = errno;
    } else if (!S_ISREG(st.st_mode)) {
        err = not_regular_file;
    } else {
        return fd;
    }
    ::close(fd);
    return -1;
}

// Returns 0 and fills bytes, or an error (ENOENT when the file is missing).
int read_whole(const std::string& path, std::string& bytes) {
    int e = 0;
    const int fd = open_store_file(path.c_str(), O_RDONLY, e);
    if (fd < 0) return e;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        e = errno;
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

// Reads one of the store's own files, through the test seam.
int read_store_file(const std::string& path, std::string& bytes, const FileFaultHook& hook) {
    if (hook)
        if (const int e = hook(FileStep::read, path); e != 0) return e;
    return read_whole(path, bytes);
}

// A name no other save uses, in this process or another: a second game on the folder
// must never rename our half-written file into place, nor we its.
std::string temp_name(const fs::path& folder, std::string_view suffix) {
    static std::atomic<std::uint64_t> serial{0};
    return sibling(folder, std::string(suffix) + "." + std::to_string(::getpid()) + "." + std::to_string(++serial));
}

bool is_temp_name(std::string_view name) {
    const std::string main(PrefStore::file_name);
    return name.starts_with(main + ".tmp") || name.starts_with(main + ".bak.tmp");
}

// Writes a complete, flushed file under a name nobody else uses.
int write_new_file(const std::string& path, std::string_view bytes) {
    ::unlink(path.c_str());
    const int fd = open_retry(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0644);
    if (fd < 0) return errno;
    int e = write_all(fd, bytes);
    if (e == 0) e = flush_fd(fd);
    if (::close(fd) != 0 && e == 0) e = errno;
    if (e != 0) ::unlink(path.c_str());
    return e;
}

// Moves a damaged file to a fresh name; link() refuses to replace, so an earlier
// set-aside copy is never lost. Returns the new name, or empty with an errno.
std::string set_aside(const std::string& path, int& err, const FileFaultHook& hook) {
    if (hook)
        if (const int e = hook(FileStep::set_aside, path); e != 0) {
            err = e;
            return {};
        }
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const std::string stem = path + ".corrupt-" + std::to_string(std::chrono::duration_cast<std::chrono::seconds>(now).count());
    for (int n = 1; n < 1000; ++n) {
        const std::string candidate = n == 1 ? stem : stem + "-" + std::to_string(n);
        // linkat without AT_SYMLINK_FOLLOW moves a link itself, never what it names.
        if (::linkat(AT_FDCWD, path.c_str(), AT_FDCWD, candidate.c_str(), 0) == 0) {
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

// recovered: read, but the file was moved aside, so the next save writes it again.
enum class Loaded { missing, ok, recovered, failed };

std::string without_cr(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) out += bytes[i];
    return out;
}

// may_move: this store holds the folder, so the files are its own to move.
Loaded load_one(const std::string& path, PrefValues& out, const FileFaultHook& hook, bool may_move) {
    std::string bytes;
    std::string problem;
    if (const int e = read_store_file(path, bytes, hook); e != 0) {
        if (e == ENOENT) return Loaded::missing;
        // Its values may be newer than the backup's: kept, never saved over.
        problem = "cannot be read (" + errno_text(e) + ")";
    }
    pref_file::Decoded decoded;
    if (problem.empty()) {
        decoded = pref_file::decode(bytes);
        // Line ends changed by a copy: the checksum tells whether that is all that changed.
        if (!decoded.ok && bytes.find("\r\n") != std::string::npos)
            if (auto lf = pref_file::decode(without_cr(bytes)); lf.ok) {
                decoded = std::move(lf);
                decoded.error = "its lines end in CR LF";
            }
        if (!decoded.ok) problem = "is damaged (" + decoded.error + ")";
    }
    if (!problem.empty() || !decoded.error.empty()) {
        const std::string what = problem.empty() ? "has lines ending in CR LF but passes its check" : problem;
        if (!may_move) {
            Log::write(problem.empty() ? LogLevel::warning : LogLevel::error,
                     "prefs: " + path + " " + what + "; another game holds the folder, so it is left as it is");
        } else {
            int e = 0;
            const std::string moved = set_aside(path, e, hook);
            const std::string where =
                moved.empty() ? "could not move it aside (" + errno_text(e) + "); no save will write over it"
                              : "kept it as " + moved;
            Log::write(problem.empty() ? LogLevel::warning : LogLevel::error, "prefs: " + path + " " + what + "; " + where);
            if (problem.empty() && !moved.empty()) {
                out = std::move(decoded.values);
                return Loaded::recovered;
            }
        }
        if (!problem.empty()) return Loaded::failed;
    }
    out = std::move(decoded.values);
    return Loaded::ok;
}

bool hard_links_unsupported(int e) {
    return e == EPERM || e == EXDEV || e == EMLINK || e == ENOTSUP || e == EOPNOTSUPP || e == ENOSYS;
}

// Makes the current main file the last good copy before it is replaced. Failing here
// only costs the fallback, so it warns and lets the save go on.
void keep_backup(const fs::path& folder, const std::string& current, const SaveFaultHook& hook,
                 std::vector<std::string>& warnings) {
    auto fault = [&](SaveStep step) { return hook ? hook(step) : 0; };
    const std::string main = (folder / PrefStore::file_name).string();
    const std::string backup = sibling(folder, ".bak");
    const std::string temp = temp_name(folder, ".bak.tmp");

    int e = fault(SaveStep::keep_backup);
    if (e == 0) {
        ::unlink(temp.c_str());
        if (::linkat(AT_FDCWD, main.c_str(), AT_FDCWD, temp.c_str(), 0) != 0) e = errno;
    }
    // No hard links here (FAT, some phone storage): a flushed copy does the same job.
    if (hard_links_unsupported(e)) e = write_new_file(temp, current);
    if (e == 0 && ::rename(temp.c_str(), backup.c_str()) != 0) e = errno;
    if (e != 0) {
        ::unlink(temp.c_str());
        warnings.push_back("prefs: could not update the backup " + backup + ": " + errno_text(e));
    }
}

// Before the main file is replaced: a readable, whole one becomes the backup; one that
// cannot be read, or fails its check, is moved aside first. Returns an error when an
// unreadable one cannot be moved, as its values may be the newest there are.
std::string make_way(const fs::path& folder, const SaveFaultHook& hook, const FileFaultHook& file_fault,
                     std::vector<std::string>& warnings) {
    const std::string main = (folder / PrefStore::file_name).string();
    std::string current;
    if (const int e = read_store_file(main, current, file_fault); e != 0) {
        if (e == ENOENT) return {};
        int moved_err = 0;
        const std::string moved = set_aside(main, moved_err, file_fault);
        if (moved.empty())
            return "will not write over " + main + ", which cannot be read (" + errno_text(e) +
                   ") nor moved aside (" + errno_text(moved_err) + ")";
        warnings.push_back("prefs: no new backup, " + main + " cannot be read (" + errno_text(e) + "); kept it as " +
                           moved);
        return {};
    }
    // A main file that rotted since it was written must not replace a good backup.
    if (const auto check = pref_file::decode(current); !check.ok) {
        int moved_err = 0;
        const std::string moved = set_aside(main, moved_err, file_fault);
        warnings.push_back("prefs: no new backup, " + main + " fails its check (" + check.error + "); " +
                           (moved.empty() ? "could not move it aside: " + errno_text(moved_err) : "kept it as " + moved));
        return {};
    }
    keep_backup(folder, current, hook, warnings);
    return {};
}

std::string write_file(const fs::path& folder, const std::string& bytes, const SaveFaultHook& hook,
                       const FileFaultHook& file_fault, std::vector<std::string>& warnings) {
    auto fault = [&](SaveStep step) { return hook ? hook(step) : 0; };
    const std::string main = (folder / PrefStore::file_name).string();
    const std::string temp = temp_name(folder, ".tmp");

    int e = fault(SaveStep::create_temp);
    int fd = -1;
    if (e == 0) {
        ::unlink(temp.c_str());
        fd = open_retry(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0644);
        if (fd < 0) e = errno;
    }
    // Named without the temporary's serial, so the same failure reads the same each time.
    if (e != 0) return "cannot create a new file beside " + main + ": " + errno_text(e);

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
        return std::string(failed) + "the new file beside " + main + ": " + errno_text(e);
    }

    if (std::string refused = make_way(folder, hook, file_fault, warnings); !refused.empty()) {
        ::unlink(temp.c_str());
        return refused;
    }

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

PrefStore PrefStore::open(fs::path folder, FileFaultHook file_fault) {
    PrefStore store;
    store.persistent_ = true;
    store.folder_ = folder.empty() ? fs::path(".") : std::move(folder);
    store.file_fault_ = std::move(file_fault);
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
    FileFaultHook file_fault;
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

    void submit(std::shared_ptr<const PrefValues> snapshot, SaveFaultHook hook, FileFaultHook file_fault,
                SaveDone done, std::uint64_t changes) {
        {
            std::lock_guard lock(mutex_);
            if (!waiting_) waiting_.emplace();
            waiting_->snapshot = std::move(snapshot);
            waiting_->hook = std::move(hook);
            waiting_->file_fault = std::move(file_fault);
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
                    error = write_file(folder_, text, job.hook, job.file_fault, o.warnings);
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

PrefStore::~PrefStore() {
    finish_writer();
    if (lock_fd_ >= 0) ::close(lock_fd_);  // the lock goes with the last descriptor
}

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
      file_fault_(std::move(other.file_fault_)),
      lock_fd_(std::exchange(other.lock_fd_, -1)),
      locked_out_(std::exchange(other.locked_out_, false)),
      logged_failure_(std::move(other.logged_failure_)),
      since_failure_log_(other.since_failure_log_),
      failures_unlogged_(other.failures_unlogged_),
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
        file_fault_ = std::move(other.file_fault_);
        if (lock_fd_ >= 0) ::close(lock_fd_);
        lock_fd_ = std::exchange(other.lock_fd_, -1);
        locked_out_ = std::exchange(other.locked_out_, false);
        logged_failure_ = std::move(other.logged_failure_);
        since_failure_log_ = other.since_failure_log_;
        failures_unlogged_ = other.failures_unlogged_;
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
    if (locked_out_) {
        Outcome o;
        o.result.error = "another game is using " + folder_.string() + "; this one does not save";
        if (on_done) o.done.push_back(std::move(on_done));
        o.changes = changes_;
        ready_.push_back(std::move(o));
        return;
    }
    try {
        if (!writer_) writer_ = std::make_unique<Writer>(folder_);
        // No copy: the writer reads these values while the game thread leaves them be.
        writer_->submit(values_, fault_hook_, file_fault_, std::move(on_done), changes_);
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
            log_failure(o.result.error);
            dirty_ = true;
        } else {
            logged_failure_.clear();
            failures_unlogged_ = 0;
            if (o.changes == changes_ && !save_pending()) dirty_ = false;  // the file holds exactly what memory does
        }
        for (auto& done : o.done)
            if (done) done(o.result);
    }
}

// A folder that stays read-only fails every autosave; the log hears it once a minute.
void PrefStore::log_failure(const std::string& error) {
    if (error == logged_failure_ && since_failure_log_ < failure_log_interval_seconds) {
        ++failures_unlogged_;
        return;
    }
    std::string text = "prefs: save failed: " + error;
    if (failures_unlogged_ > 0)
        text += " (" + std::to_string(failures_unlogged_) + " more failed saves since the last report)";
    Log::error(text);
    logged_failure_ = error;
    since_failure_log_ = 0.0;
    failures_unlogged_ = 0;
}

void PrefStore::lock_folder() {
    const std::string path = (folder_ / lock_name).string();
    int e = 0;
    auto open_lock = [&] {
        int fd = open_store_file(path.c_str(), O_RDWR | O_CREAT, e, 0644);
        if (fd < 0 && e != symbolic_link && e != not_regular_file) fd = open_store_file(path.c_str(), O_RDONLY, e);
        return fd;
    };
    int fd = open_lock();
    // Never a lock another game made: a link or a pipe in its place is moved aside.
    if (fd < 0 && (e == symbolic_link || e == not_regular_file)) {
        int moved_err = 0;
        const std::string moved = set_aside(path, moved_err, {});
        Log::warning("prefs: " + path + " is " + errno_text(e) + "; " +
                     (moved.empty() ? "could not move it aside (" + errno_text(moved_err) + ")" : "kept it as " + moved));
        if (!moved.empty()) fd = open_lock();
    }
    if (fd < 0) {
        // A read-only folder: nothing can be saved here anyway, which saves report.
        Log::warning("prefs: cannot lock " + path + ": " + errno_text(e));
        return;
    }
    int r;
    do r = ::flock(fd, LOCK_EX | LOCK_NB);
    while (r != 0 && errno == EINTR);
    if (r == 0) {
        lock_fd_ = fd;
        return;
    }
    e = errno;
    ::close(fd);
    if (e == EWOULDBLOCK) {
        locked_out_ = true;
        Log::warning("prefs: another game is using " + folder_.string() +
                   "; this one reads its preferences but will not save them");
    } else {
        Log::warning("prefs: cannot lock " + path + ": " + errno_text(e));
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

    lock_folder();
    // A crash mid-save leaves these; the main file still holds a whole state. Only the
    // store holding the folder may remove them: another's may be mid-write.
    if (!locked_out_) {
        bool removed = false;
        for (const auto& entry : fs::directory_iterator(folder_, ec))
            if (is_temp_name(entry.path().filename().string())) removed |= ::unlink(entry.path().c_str()) == 0;
        if (removed) Log::info("prefs: removed temporary files left by an interrupted save in " + folder_.string());
    }

    const std::string main = file_path().string();
    const std::string backup = sibling(folder_, ".bak");
    const bool may_move = !locked_out_;
    const Loaded from_main = load_one(main, *values_, file_fault_, may_move);
    if (from_main == Loaded::ok || from_main == Loaded::recovered) {
        dirty_ = from_main == Loaded::recovered;
        Log::info("prefs: loaded " + std::to_string(values_->size()) + " keys from " + main);
        return;
    }
    const Loaded from_backup = load_one(backup, *values_, file_fault_, may_move);
    if (from_backup == Loaded::ok || from_backup == Loaded::recovered) {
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
    since_failure_log_ += unscaled_seconds;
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
