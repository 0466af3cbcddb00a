#pragma once
// Durable on-device preferences: 32-bit ints under text keys, saved to one file.
//
// Saves are atomic: a crash at any moment leaves either the old or the new file
// whole. The file before the latest save is kept as "prefs.dat.bak" so a main file
// that rots later can fall back to it. A damaged file is never deleted: it is moved
// aside as "prefs.dat.corrupt-<unix-seconds>[-n]". Opening never throws.
//
// Single-threaded: call everything from the game thread.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/result.h"
#include "engine/prefs/pref_file.h"

namespace crane {

using SaveResult = Result;

// The steps of a save, named for the fault seam below.
enum class SaveStep { create_temp, write_temp, flush_temp, keep_backup, replace, flush_folder };

// Test-only seam: called before each save step; returning a non-zero errno makes that
// step fail as if the system had returned it (ENOSPC for a full disk, EROFS, EIO...).
// Returning EPERM at keep_backup acts like a file system without hard links.
// The game never sets it.
using SaveFaultHook = std::function<int(SaveStep)>;

class PrefStore {
public:
    static constexpr double autosave_interval_seconds = 3.0;
    static constexpr std::string_view file_name = "prefs.dat";

    // Loads <folder>/prefs.dat, creating the folder if missing. Problems are logged
    // and the store starts from the last good copy or empty.
    static PrefStore open(std::filesystem::path folder);
    // No file: save_now succeeds and writes nothing. For tests of other code.
    static PrefStore in_memory();
    // $XDG_DATA_HOME/<app>, else $HOME/.local/share/<app>, else ./data/<app>.
    static std::filesystem::path default_folder(std::string_view app_name);

    // Move-only: two stores writing one file would undo each other's saves.
    PrefStore(PrefStore&& other) noexcept;
    PrefStore& operator=(PrefStore&& other) noexcept;
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;
    // Does not save: the game calls save_at_quit, so a crash-time unwind never writes.
    ~PrefStore() = default;

    bool has_key(std::string_view key) const;
    std::int32_t get_int(std::string_view key, std::int32_t fallback = 0) const;
    void set_int(std::string_view key, std::int32_t value);
    void delete_key(std::string_view key);
    void delete_all();

    std::vector<std::string> keys() const;  // sorted by bytes
    std::size_t size() const { return values_.size(); }
    // True when memory differs from what was last saved or loaded.
    bool dirty() const { return dirty_; }

    // Failure leaves the values in memory, dirty, and the old file untouched.
    [[nodiscard]] SaveResult save_now();
    // Every frame: saves on its own every autosave_interval_seconds if dirty.
    void tick(double unscaled_seconds);
    void save_at_quit();

    bool is_in_memory() const { return !persistent_; }
    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path file_path() const;  // empty when in memory

    void set_save_fault_hook(SaveFaultHook hook) { fault_hook_ = std::move(hook); }

private:
    PrefStore() = default;
    void load();
    int fault(SaveStep step) const { return fault_hook_ ? fault_hook_(step) : 0; }
    std::string write_file(const std::string& bytes);
    void keep_backup();

    bool persistent_ = false;
    std::filesystem::path folder_;
    PrefValues values_;
    bool dirty_ = false;
    double since_check_ = 0.0;
    SaveFaultHook fault_hook_;
};

}  // namespace crane
