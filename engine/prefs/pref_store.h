#pragma once
// Durable on-device preferences: 32-bit ints under text keys, saved to one file.
//
// Saves are atomic: a crash at any moment leaves either the old or the new file
// whole. The file before the latest save is kept as "prefs.dat.bak" so a main file
// that rots later can fall back to it. A damaged file is never deleted: it is moved
// aside as "prefs.dat.corrupt-<unix-seconds>[-n]". Opening never throws.
//
// A main file that cannot be read (no permission, an I/O error, too large) is moved aside
// like a damaged one before anything is saved; where it cannot be moved, no save writes
// over it.
//
// One game at a time: the store locks "prefs.lock" in its folder. A second store on a
// folder already held reads the values but never writes; its saves fail saying so.
//
// Saving leaves the game thread: save_now() hands a snapshot to a writer thread, which
// writes, flushes and renames; the outcome comes back on the game thread at the next
// tick() (or poll_saves()). A save asked for while another is being written joins the
// next write. A save whose outcome came back ok survives a crash; a failed one is logged
// and leaves the store dirty, the file on disk as it was.
//
// Call everything from the game thread; the writer thread never touches the store.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/result.h"
#include "engine/prefs/pref_file.h"

namespace crane {

using SaveResult = Result;

// Hears how a save went, on the game thread.
using SaveDone = std::function<void(const SaveResult&)>;

// The steps of a save, named for the fault seam below.
enum class SaveStep { create_temp, write_temp, flush_temp, keep_backup, replace, flush_folder };

// Test-only seam: called on the writer thread before each save step; returning a non-zero errno makes that
// step fail as if the system had returned it (ENOSPC for a full disk, EROFS, EIO...).
// Returning EPERM at keep_backup acts like a file system without hard links.
// The game never sets it.
using SaveFaultHook = std::function<int(SaveStep)>;

// Reading a store file, and moving a damaged or unreadable one aside.
enum class FileStep { read, set_aside };

// Test-only seam like SaveFaultHook, for the store's own files (prefs.dat, prefs.dat.bak) at
// open and before each save: a non-zero errno makes that step fail on that path (EACCES,
// EIO...), since tests running as root read any file whatever its mode.
using FileFaultHook = std::function<int(FileStep, const std::string& path)>;

class PrefStore {
public:
    static constexpr double autosave_interval_seconds = 3.0;
    static constexpr std::string_view file_name = "prefs.dat";
    static constexpr std::string_view lock_name = "prefs.lock";
    // The same save failure again is logged at most this often.
    static constexpr double failure_log_interval_seconds = 60.0;

    // Loads <folder>/prefs.dat, creating the folder if missing. Problems are logged
    // and the store starts from the last good copy or empty.
    static PrefStore open(std::filesystem::path folder, FileFaultHook file_fault = {});
    // No file: save_now succeeds and writes nothing. For tests of other code.
    static PrefStore in_memory();
    // $XDG_DATA_HOME/<app>, else $HOME/.local/share/<app>, else ./data/<app>.
    static std::filesystem::path default_folder(std::string_view app_name);

    // Move-only: two stores writing one file would undo each other's saves.
    PrefStore(PrefStore&& other) noexcept;
    PrefStore& operator=(PrefStore&& other) noexcept;
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;
    // Does not start a save (the game calls save_at_quit, so a crash-time unwind never
    // writes), but lets a write already asked for finish.
    ~PrefStore();

    bool has_key(std::string_view key) const;
    std::int32_t get_int(std::string_view key, std::int32_t fallback = 0) const;
    void set_int(std::string_view key, std::int32_t value);
    void delete_key(std::string_view key);
    void delete_all();

    std::vector<std::string> keys() const;  // sorted by bytes
    std::size_t size() const { return values_->size(); }
    // True when memory holds changes no save has taken yet, or the save that took them
    // failed.
    bool dirty() const { return dirty_; }

    // Hands the values as they are now to the writer and returns at once. on_done hears
    // the outcome on the game thread, in a later tick() or poll_saves(); a failure is
    // logged too, and leaves the values in memory, dirty, and the old file untouched.
    void save_now(SaveDone on_done = {});
    // save_now, then waits for its outcome: for tests and tools, never the game's frame.
    [[nodiscard]] SaveResult save_now_and_wait();
    // Hands the outcomes of finished writes to their callers.
    void poll_saves();
    // A write under way or waiting for the writer.
    bool save_pending() const;
    // Blocks until no write is under way or waiting, and hands their outcomes out.
    void wait_for_saves();
    // Every frame: hands out finished outcomes, and saves on its own every
    // autosave_interval_seconds if dirty.
    void tick(double unscaled_seconds);
    // Saves if dirty and waits for every write asked for.
    void save_at_quit();

    bool is_in_memory() const { return !persistent_; }
    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path file_path() const;  // empty when in memory
    // False when another store holds the folder: this one never writes.
    bool holds_folder() const { return !locked_out_; }

    void set_save_fault_hook(SaveFaultHook hook) { fault_hook_ = std::move(hook); }
    void set_file_fault_hook(FileFaultHook hook) { file_fault_ = std::move(hook); }

private:
    class Writer;
    struct Outcome {
        SaveResult result;
        std::vector<std::string> warnings;  // for the log, written on the game thread
        std::vector<SaveDone> done;
        std::uint64_t changes = 0;  // the store's change count when the snapshot was taken
    };

    PrefStore();
    void load();
    void lock_folder();
    void log_failure(const std::string& error);
    void finish_writer();
    // The values, for a change: a copy of its own if the writer still reads the last
    // snapshot handed to it.
    PrefValues& values_to_change();
    void set_changed() {
        dirty_ = true;
        ++changes_;
    }

    bool persistent_ = false;
    std::filesystem::path folder_;
    // Shared with the writer after a save until it has read them.
    std::shared_ptr<PrefValues> values_;
    bool lent_ = false;
    bool dirty_ = false;
    std::uint64_t changes_ = 0;  // grows with every change, to tell whether a save caught the last
    double since_check_ = 0.0;
    SaveFaultHook fault_hook_;
    FileFaultHook file_fault_;
    int lock_fd_ = -1;
    bool locked_out_ = false;  // another store holds the folder
    // The last failure logged, how long ago (in ticked time), and how many like it were not.
    std::string logged_failure_;
    double since_failure_log_ = 0.0;
    int failures_unlogged_ = 0;
    std::unique_ptr<Writer> writer_;  // made at the first save to a file
    std::vector<Outcome> ready_;      // outcomes known without the writer
};

}  // namespace crane
