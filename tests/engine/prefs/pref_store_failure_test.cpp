/*
 * Makes saves and reads of the preference store fail and checks what is reported, what stays on
 * disk and whether a later save succeeds. Some failures are real, such as a file in the folder's
 * place, an oversized file, a pipe or a link. Others come from two hooks, one for the steps of a
 * save and one for reading and moving files; a hook returns 0 to let the step go on or an errno
 * value to make it fail. The shared-folder tests open a second store, here or in a forked child,
 * while the first holds the folder.
 */
#include "engine/prefs/pref_store.h"

#include <fcntl.h>

#include <atomic>

#include "tests/engine/prefs/pref_store_fixture.h"

// Failures: how they are reported, files that cannot be read, shared folders.

namespace crane {
inline namespace CRANE_UNIT_ID {

using namespace prefs_test;

// ---------------------------------------------------------------- failure reporting

using PrefStoreFailure = PrefStoreTest;

TEST_F(PrefStoreFailure, UnwritablePlacesReportAndRecover) {
    struct Case {
        const char* name;
        std::function<fs::path(const fs::path&)> before_open;  // returns the store folder
        // Runs with the store already open, for trouble that starts later.
        std::function<void(const fs::path&)> after_open;
        // Makes the folder usable, so the same store object can try again.
        std::function<void(const fs::path&)> fix;
    };
    // For the cases whose trouble is already there before the store is opened.
    const auto nothing = [](const fs::path&) {};
    const std::vector<Case> cases = {
        {"folder is a regular file",
         [](const fs::path& base) {
             write_bytes(base / "file", "x");
             return base / "file";
         },
         nothing,
         [](const fs::path& folder) {
             // The same path changes from a file into a folder, so the file has to go first.
             fs::remove(folder);
             fs::create_directory(folder);
         }},
        {"folder under a regular file",
         [](const fs::path& base) {
             write_bytes(base / "file", "x");
             return base / "file" / "prefs";
         },
         nothing,
         [](const fs::path& folder) {
             fs::remove(folder.parent_path());
             fs::create_directories(folder);
         }},
        {"folder removed after open", [](const fs::path& base) { return base / "prefs"; },
         [](const fs::path& folder) { fs::remove_all(folder); },
         [](const fs::path& folder) { fs::create_directories(folder); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder base;
        const fs::path folder = c.before_open(base.path());
        // Opening a store on an unusable place must still give one that keeps values in memory;
        // the failure shows when it saves.
        auto store = PrefStore::open(folder);
        c.after_open(folder);
        store.set_int("kept", 42);

        // Starts after the open, so the count below covers the failed save and nothing from the
        // start.
        LogCapture log;
        const auto failed = store.save_now_and_wait();
        EXPECT_FALSE(failed.ok);
        EXPECT_NE(failed.error.find("prefs.dat"), std::string::npos) << failed.error;
        EXPECT_EQ(error_lines(log), 1u);
        // The text given to the caller must be the one that is logged, and logged once.
        EXPECT_TRUE(log.contains(LogLevel::error, failed.error));
        EXPECT_EQ(store.get_int("kept"), 42);
        EXPECT_TRUE(store.dirty());
        EXPECT_FALSE(fs::is_directory(folder)) << "a failed save must not create the folder";

        c.fix(folder);
        // No value is set between the two saves. The second has something to write because the
        // failed one left the store dirty.
        EXPECT_TRUE(store.save_now_and_wait().ok);
        EXPECT_FALSE(store.dirty());
        EXPECT_EQ(PrefStore::open(folder).get_int("kept"), 42);
    }
}

TEST_F(PrefStoreFailure, SystemErrorsAtEachStepReportAndRecover) {
    struct Case {
        // The step at which the hook reports the error below; the other steps run normally.
        SaveStep step;
        int error;
        // The words that tell this step's failure from the others in the message.
        const char* what;
    };
    const std::vector<Case> cases = {
        {SaveStep::create_temp, EROFS, "cannot create"},
        {SaveStep::create_temp, EDQUOT, "cannot create"},
        {SaveStep::write_temp, ENOSPC, "cannot write"},
        {SaveStep::write_temp, EIO, "cannot write"},
        {SaveStep::flush_temp, EIO, "cannot flush"},
        {SaveStep::flush_temp, ENOSPC, "cannot flush"},
        {SaveStep::replace, EIO, "cannot replace"},
        {SaveStep::replace, EROFS, "cannot replace"},
        {SaveStep::flush_folder, EIO, "cannot flush folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " / " + std::strerror(c.error));
        TempFolder folder;
        auto store = PrefStore::open(folder.path());
        store.set_int("a", 1);
        ASSERT_TRUE(store.save_now_and_wait().ok);
        // The first save is a good one, so there are old bytes that the failed save could harm.
        const std::string old_bytes = read_bytes(folder.path() / "prefs.dat");

        store.set_int("a", 2);
        store.set_int("b", 3);
        // The hook holds a reference to the loop's case. That is fine as long as it is cleared, or
        // the store is gone, before the case ends.
        store.set_save_fault_hook([&c](SaveStep s) { return s == c.step ? c.error : 0; });
        LogCapture log;
        const auto failed = store.save_now_and_wait();
        EXPECT_FALSE(failed.ok);
        EXPECT_NE(failed.error.find(c.what), std::string::npos) << failed.error;
        // The message must name both the step and the system's reason, for example "cannot write"
        // with the text for ENOSPC.
        EXPECT_NE(failed.error.find(std::strerror(c.error)), std::string::npos) << failed.error;
        EXPECT_EQ(error_lines(log), 1u);
        EXPECT_TRUE(store.dirty());
        // A failed save must not take the new values out of memory; they are what the retry
        // writes.
        EXPECT_EQ(contents(store), (PrefValues{{"a", 2}, {"b", 3}}));
        EXPECT_TRUE(names_containing(folder.path(), ".tmp").empty());
        // The folder is flushed after the new file has replaced the old one, so at that step the
        // main file need not hold the old bytes. The save still counts as failed, because without
        // the flush the replacement might not survive a power loss.
        if (c.step != SaveStep::flush_folder) {
            EXPECT_EQ(read_bytes(folder.path() / "prefs.dat"), old_bytes);
        }

        store.set_save_fault_hook(nullptr);
        // The retry gets no new values, so it works only if the failure left the store dirty.
        EXPECT_TRUE(store.save_now_and_wait().ok);
        EXPECT_EQ(contents(PrefStore::open(folder.path())), (PrefValues{{"a", 2}, {"b", 3}}));
    }
}

TEST_F(PrefStoreFailure, BackupTroubleWarnsButSaves) {
    struct Case {
        int error;
        bool backup_updated;  // EPERM: no hard links, so a copy is written instead
    };
    // A plain I/O error gives up on the backup, while EPERM and EXDEV say that a hard link is not
    // possible here and lead to a copy.
    for (const auto& c : {Case{EIO, false}, Case{EPERM, true}, Case{EXDEV, true}}) {
        SCOPED_TRACE(std::strerror(c.error));
        TempFolder folder;
        const fs::path main = folder.path() / "prefs.dat";
        const fs::path backup = folder.path() / "prefs.dat.bak";
        auto store = PrefStore::open(folder.path());
        store.set_int("a", 1);
        ASSERT_TRUE(store.save_now_and_wait().ok);
        // After two saves the backup holds a=1 and the main file a=2, so the third save shows
        // clearly whether the backup moved on.
        store.set_int("a", 2);
        ASSERT_TRUE(store.save_now_and_wait().ok);
        const std::string old_backup = read_bytes(backup);
        const std::string old_main = read_bytes(main);

        store.set_save_fault_hook([&c](SaveStep s) { return s == SaveStep::keep_backup ? c.error : 0; });
        store.set_int("a", 3);
        LogCapture log;
        EXPECT_TRUE(store.save_now_and_wait().ok);
        EXPECT_EQ(error_lines(log), 0u);
        // The warning is due exactly when the backup was not updated; a copy in place of a link is
        // not worth one.
        EXPECT_EQ(log.contains(LogLevel::warning, "backup"), !c.backup_updated);
        // When the copy works the backup moves on to the a=2 file. With EIO it stays at a=1, one
        // save older than usual, but whole.
        EXPECT_EQ(read_bytes(backup), c.backup_updated ? old_main : old_backup);
        EXPECT_EQ(PrefStore::open(folder.path()).get_int("a"), 3);
        EXPECT_TRUE(names_containing(folder.path(), ".tmp").empty());
    }
}

// ---------------------------------------------------------------- files that cannot be read, shared folders

fs::path fixture(std::string_view name) { return fs::path(CRANE_SOURCE_DIR) / "tests/fixtures/prefs" / name; }

// Takes just the names that start with "prefs.dat", which covers the main file and its backup;
// other files in the fixture folder stay behind. The target must not have them yet, since
// copy_file throws when the name is taken.
void copy_fixture(std::string_view name, const fs::path& to) {
    for (const auto& entry : fs::directory_iterator(fixture(name)))
        if (entry.path().filename().string().starts_with("prefs.dat")) fs::copy_file(entry.path(), to / entry.path().filename());
}

// Fails reading (and, if asked, moving) the main file the way the system would, while
// there is one: a file written in its place reads as usual.
FileFaultHook unreadable_main(const fs::path& main, int read_error, int move_error) {
    struct stat st {};
    // Remembers the file by its inode number, so this has to run while the file that should fail
    // is in place. If there is none, the hook is not meant to match later files.
    const ino_t bad = ::stat(main.c_str(), &st) == 0 ? st.st_ino : 0;
    return [main = main.string(), bad, read_error, move_error](FileStep step, const std::string& path) {
        struct stat now {};
        // Looks the path up again on each call. Once the file has been moved aside, the path is
        // missing or leads to a new file with another inode, and both give 0, so the save's own
        // file is readable.
        if (path != main || ::stat(path.c_str(), &now) != 0 || now.st_ino != bad) return 0;
        // Steps other than a read get the move error; with 0 there, the file cannot be read but
        // can still be moved aside.
        return step == FileStep::read ? read_error : move_error;
    };
}

using PrefStoreUnreadable = PrefStoreTest;

// The main file holds newer values than the backup; reading it fails.
TEST_F(PrefStoreUnreadable, NewerMainFileIsKeptAsideBeforeAnySave) {
    struct Case {
        const char* name;
        int read_error;  // 0: a real file over the size limit
        // The system's reason, which has to reach the log next to the path.
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"permission denied", EACCES, "Permission denied"},
        {"I/O error", EIO, "Input/output error"},
        {"over the size limit", 0, "File too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        copy_fixture("newer_main", folder.path());
        const fs::path main = folder.path() / "prefs.dat";
        // One byte over 64 MiB, 67108865 in all. The file's values are still at the front and
        // zeros fill the rest.
        if (c.read_error == 0) fs::resize_file(main, 64 * 1024 * 1024 + 1);  // sparse: costs no disk
        const std::string newest = read_bytes(main);

        LogCapture log;
        // The oversized file needs no hook, since it fails by its real size.
        auto store = PrefStore::open(folder.path(), c.read_error ? unreadable_main(main, c.read_error, 0) : nullptr);
        EXPECT_EQ(store.get_int("best level"), 3) << "the backup's values, for now";
        EXPECT_TRUE(log.contains(LogLevel::error, main.string() + " cannot be read"));
        EXPECT_TRUE(log.contains(LogLevel::error, c.logged));
        const auto aside = names_containing(folder.path(), "corrupt");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(log.contains(LogLevel::error, "kept it as"));

        store.set_int("music volume", 10);
        ASSERT_TRUE(store.save_now_and_wait().ok);
        // The save writes a new main file, and the copy that was set aside must not change with
        // it.
        EXPECT_EQ(read_bytes(folder.path() / aside[0]), newest) << "the newest values survive the save";
        // This open has no fault hook, so it reads the new main file the ordinary way.
        EXPECT_EQ(PrefStore::open(folder.path()).get_int("music volume"), 10);
    }
}

TEST_F(PrefStoreUnreadable, UnmovableUnreadableFileIsNeverWrittenOver) {
    copy_fixture("newer_main", dir_.path());
    const std::string newest = read_bytes(main_file());
    LogCapture log;
    // Reading fails and so does moving the file aside. The store then has no way to protect the
    // contents except by not saving.
    auto store = PrefStore::open(dir_.path(), unreadable_main(main_file(), EIO, EACCES));
    EXPECT_TRUE(log.contains(LogLevel::error, "no save will write over it"));
    EXPECT_TRUE(names_containing(dir_.path(), "corrupt").empty());

    store.set_int("best level", 4);
    const auto refused = store.save_now_and_wait();
    EXPECT_FALSE(refused.ok);
    EXPECT_NE(refused.error.find("will not write over " + main_file().string()), std::string::npos) << refused.error;
    // These bytes were read before the hook was set, so the comparison covers the whole file,
    // including the values the store could not read.
    EXPECT_EQ(read_bytes(main_file()), newest);
    EXPECT_TRUE(store.dirty());
    EXPECT_TRUE(names_containing(dir_.path(), ".tmp").empty());

    // Readable again (the disk recovered): it becomes the backup as usual.
    store.set_file_fault_hook(nullptr);
    // No value is set again: the refused save left the store dirty, and this one writes "best
    // level" as 4.
    ASSERT_TRUE(store.save_now_and_wait().ok);
    // The values that could not be read at the start are not lost: they are now one step back, in
    // the backup.
    EXPECT_EQ(read_bytes(backup_file()), newest);
}

TEST_F(PrefStoreUnreadable, FileThatTurnsUnreadableWhileTheGameRunsIsKeptAside) {
    auto store = PrefStore::open(dir_.path());
    store.set_int("a", 1);
    ASSERT_TRUE(store.save_now_and_wait().ok);
    const std::string first = read_bytes(main_file());
    // Set after the first save, because the helper needs the existing file to find its inode. A
    // save reads the main file before making it the backup, and that read is what fails here.
    store.set_file_fault_hook(unreadable_main(main_file(), EIO, 0));
    store.set_int("a", 2);
    LogCapture log;
    ASSERT_TRUE(store.save_now_and_wait().ok);
    // A warning is enough: the new values are saved and the old file is kept, so nothing is lost.
    EXPECT_TRUE(log.contains(LogLevel::warning, "cannot be read"));
    const auto aside = names_containing(dir_.path(), "corrupt");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(read_bytes(dir_.path() / aside[0]), first);
}

TEST_F(PrefStoreUnreadable, CrLfFileIsReadWhenItsChecksumHoldsAndDamagedOtherwise) {
    struct Case {
        const char* fixture;
        std::int32_t volume;  // what the store starts with
        // A file that passes its check was read in full and gets a warning; one that fails it gets
        // an error.
        LogLevel level;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"crlf", 40, LogLevel::warning, "lines ending in CR LF but passes its check"},
        {"crlf_edited", 80, LogLevel::error, "is damaged (damaged: its lines end in CR LF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        TempFolder folder;
        copy_fixture(c.fixture, folder.path());
        const std::string original = read_bytes(folder.path() / "prefs.dat");
        LogCapture log;
        auto store = PrefStore::open(folder.path());
        EXPECT_EQ(store.get_int("music volume"), c.volume);
        EXPECT_TRUE(log.contains(c.level, c.logged));
        // The CR at the end of the header line must not make the log speak of an unsupported file.
        EXPECT_FALSE(log.contains("unsupported"));
        const auto aside = names_containing(folder.path(), "corrupt");
        // The original is kept aside in both cases, even when its values were read.
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(read_bytes(folder.path() / aside[0]), original);
    }
    // Calls the decoder directly with a text that has no checksum at all; the message must still
    // point to the line endings.
    EXPECT_NE(pref_file::decode("crane-prefs 1\r\nkeys 0\r\n").error.find("CR LF"), std::string::npos);
}

// Everything the decoder takes, the writer writes back byte for byte.
TEST(PrefStoreFile, DecodedFilesEncodeToTheSameBytes) {
    for (const char* name : {"newer_main/prefs.dat", "newer_main/prefs.dat.bak"}) {
        const std::string text = read_bytes(fixture(name));
        const auto decoded = pref_file::decode(text);
        ASSERT_TRUE(decoded.ok) << name << ": " << decoded.error;
        EXPECT_EQ(pref_file::encode(decoded.values), text) << name;
    }
    // An empty key, control bytes with both escape characters, and UTF-8 text, along with the
    // smallest and largest 32-bit values. The smallest is written as a subtraction because
    // 2147483648 does not fit an int literal.
    const PrefValues odd = {{"", 0}, {"\x01\x7f\n\r\t\\=", -2147483647 - 1}, {"\xc3\xa9t\xc3\xa9", 2147483647}};
    const std::string text = pref_file::encode(odd);
    const auto decoded = pref_file::decode(text);
    ASSERT_TRUE(decoded.ok) << decoded.error;
    EXPECT_EQ(decoded.values, odd);
    // Encoding a second time shows that each value has one spelling, which lets the decoder refuse
    // the others.
    EXPECT_EQ(pref_file::encode(decoded.values), text);
}

using PrefStoreSharedFolder = PrefStoreTest;

// Pipes, devices and links in place of the store's files: the start never waits on
// them, nothing is made or read outside the folder, and the next save writes plain files.
TEST_F(PrefStoreUnreadable, FilesThatAreNotPlainFilesAreSetAside) {
    enum class Kind { fifo, link_to_fifo, link_to_missing, link_to_device };
    enum class Which { main, backup, lock };
    struct Case {
        const char* name;
        Which which;
        Kind kind;
    };
    const std::vector<Case> cases = {
        {"main is a pipe", Which::main, Kind::fifo},
        {"main links to a pipe", Which::main, Kind::link_to_fifo},
        {"main links to a missing file", Which::main, Kind::link_to_missing},
        {"main links to a device", Which::main, Kind::link_to_device},
        {"backup is a pipe", Which::backup, Kind::fifo},
        {"backup links to a pipe", Which::backup, Kind::link_to_fifo},
        {"backup links to a missing file", Which::backup, Kind::link_to_missing},
        {"backup links to a device", Which::backup, Kind::link_to_device},
        {"lock is a pipe", Which::lock, Kind::fifo},
        {"lock links to a pipe", Which::lock, Kind::link_to_fifo},
        {"lock links to a missing file", Which::lock, Kind::link_to_missing},
        {"lock links to a device", Which::lock, Kind::link_to_device},
    };
    // Sound bytes that each case puts wherever the store should find its values.
    const std::string good = pref_file::encode({{"kept", 7}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder base;
        const fs::path folder = base.path() / "data";
        // Sits beside the store's folder, so a link can lead out of that folder and still stay
        // inside the temporary one.
        const fs::path outside = base.path() / "outside";
        fs::create_directories(folder);
        fs::create_directories(outside);
        const fs::path main = folder / PrefStore::file_name;
        // The path under test: the main file, the backup or the lock.
        const fs::path special = c.which == Which::main     ? main
                                 : c.which == Which::backup ? folder / "prefs.dat.bak"
                                                            : folder / PrefStore::lock_name;
        // For a plain pipe this is the store's own file; for a link it is the target outside. In
        // the other cases nothing is made there.
        const fs::path pipe = c.kind == Kind::fifo ? special : outside / "pipe";
        // Stays missing on purpose. Opening the link with permission to create would make this
        // file, which is checked after the save.
        const fs::path missing = outside / "made-here";
        if (c.kind == Kind::fifo || c.kind == Kind::link_to_fifo) {
            ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
        }
        if (c.kind == Kind::link_to_fifo) fs::create_symlink(pipe, special);
        if (c.kind == Kind::link_to_missing) fs::create_symlink(missing, special);
        if (c.kind == Kind::link_to_device) fs::create_symlink("/dev/null", special);
        // The good copy is the other file; with a bad backup the main file is damaged too.
        if (c.which == Which::main) write_bytes(folder / "prefs.dat.bak", good);
        if (c.which == Which::lock) write_bytes(main, good);
        // The damaged main file sends the store on to the backup, which would not be looked at if
        // the main file were sound.
        if (c.which == Which::backup) write_bytes(main, "not a preference file\n");

        // A store that blocks on the pipe is freed by a writer, and the case fails.
        std::atomic<bool> opened{false};
        std::atomic<bool> blocked{false};
        std::thread watchdog([&] {
            // Waits up to 500 times 10 ms, about 5 seconds, and ends early once the store is open.
            for (int i = 0; i < 500 && !opened; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (opened) return;
            blocked = true;
            // Linux opens a pipe for reading and writing without waiting for another side. That
            // releases a reader stuck in open, and closing it again gives that reader an end of
            // file. Where there is no pipe, open fails and nothing happens.
            const int fd = ::open(pipe.c_str(), O_RDWR | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
        });
        LogCapture log;
        {
            PrefStore store = PrefStore::open(folder);
            // Must come before the join, or the watchdog would sleep its full time and report a
            // block that did not happen.
            opened = true;
            watchdog.join();
            EXPECT_FALSE(blocked) << "opening the store waited on a pipe";
            if (c.which == Which::backup) {
                // Neither file had usable values here, so the store starts without the key.
                EXPECT_FALSE(store.has_key("kept"));
            } else {
                EXPECT_EQ(store.get_int("kept"), 7);
            }
            store.set_int("after", 1);
            EXPECT_TRUE(store.save_now_and_wait().ok);
        }
        // symlink_status does not follow links, so a new link at this place would be noticed as
        // well.
        EXPECT_FALSE(fs::exists(fs::symlink_status(missing))) << "made a file outside the data folder";
        if (c.kind == Kind::link_to_fifo) {
            // Setting the link aside must not replace or remove what it points to.
            EXPECT_TRUE(fs::is_fifo(fs::symlink_status(pipe)));
        }
        for (const fs::path& f : {main, special}) {
            if (c.which == Which::backup && f == special) continue;  // written again only by the next save but one
            // Checks the name itself and not its target, so a link to a regular file would fail
            // too.
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(f))) << f;
        }
        EXPECT_EQ(PrefStore::open(folder).get_int("after"), 1);
        const auto aside = names_containing(folder, ".corrupt-");
        ASSERT_EQ(aside.size(), c.which == Which::backup ? 2u : 1u);  // with a bad backup, the damaged main too
        bool named = false;
        for (const auto& line : log.lines()) named |= line.text.find(special.string()) != std::string::npos;
        EXPECT_TRUE(named) << "no log line names " << special;
    }
}

TEST_F(PrefStoreSharedFolder, SecondGameReadsButNeverSaves) {
    // Stays open for the whole test, since the folder is held for as long as this store lives.
    auto first = PrefStore::open(dir_.path());
    EXPECT_TRUE(first.holds_folder());
    first.set_int("a", 1);
    ASSERT_TRUE(first.save_now_and_wait().ok);
    const std::string saved = read_bytes(main_file());

    // The first game is in the middle of its next write when the second starts.
    WriterGate gate;
    first.set_save_fault_hook(gate.hook());
    first.set_int("a", 2);
    SaveResult first_outcome;
    first.save_now([&](const SaveResult& r) { first_outcome = r; });
    // Waits until the writer has reached the gate, so the second store really opens during a save
    // and not before it.
    gate.wait_for_arrivals(1);

    {
        LogCapture log;
        auto second = PrefStore::open(dir_.path());
        EXPECT_FALSE(second.holds_folder());
        EXPECT_TRUE(log.contains(LogLevel::warning, "another game is using " + dir_.path().string()));
        // The save of 2 is still held back, so the file on disk has the value of the finished
        // save.
        EXPECT_EQ(second.get_int("a"), 1);
        second.set_int("a", 9);
        const auto refused = second.save_now_and_wait();
        EXPECT_FALSE(refused.ok);
        EXPECT_NE(refused.error.find("another game is using"), std::string::npos) << refused.error;
        EXPECT_TRUE(second.dirty());
        for (int i = 0; i < 100; ++i) second.tick(1.0 / 60);  // its autosave tries, and is refused
        second.save_at_quit();
        // An explicit save, the autosave and the save at quit have all been tried by now, and none
        // may change the file.
        EXPECT_EQ(read_bytes(main_file()), saved);
    }
    gate.open();
    // first_outcome and the gate are destroyed before the first store, as they were declared after
    // it. The save has to finish here, and the hook has to be cleared, while both still exist.
    first.wait_for_saves();
    EXPECT_TRUE(first_outcome.ok) << first_outcome.error;
    first.set_save_fault_hook(nullptr);
    // The answer is 2 from the first store; 9 would mean that the second one had written.
    EXPECT_EQ(PrefStore::open(dir_.path()).get_int("a"), 2);
}

TEST_F(PrefStoreSharedFolder, AnotherProcessHoldingTheFolderLocksUsOut) {
    // The child reports through ready and waits on stop; the parent lets it go by closing its end
    // of stop.
    int ready[2], stop[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(stop), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        Log::set_console(false);
        ::close(ready[0]);
        ::close(stop[1]);
        auto store = PrefStore::open(dir_.path());
        // Sends the answer as a byte because a failed expectation in the child would not reach the
        // parent's test result.
        char byte = store.holds_folder() ? 'y' : 'n';
        if (::write(ready[1], &byte, 1) != 1) ::_exit(5);
        // Nothing is ever written to this pipe. The read returns when the parent closes the last
        // write end, which is why the child closes its own copy first. If the parent dies, the
        // child is released too.
        while (::read(stop[0], &byte, 1) < 0 && errno == EINTR) {
        }
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(stop[0]);
    char byte = 0;
    // If the child dies before it answers, this read gives 0 and the test stops here, because the
    // parent holds no write end of its own.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    EXPECT_EQ(byte, 'y');
    {
        auto locked_out = PrefStore::open(dir_.path());
        EXPECT_FALSE(locked_out.holds_folder());
    }
    ::close(stop[1]);
    int status = 0;
    // The child has to be gone before the last open. It leaves by _exit without destroying its
    // store, so the lock is given up by the end of the process and not by a destructor.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    ::close(ready[0]);
    EXPECT_TRUE(PrefStore::open(dir_.path()).holds_folder()) << "the lock goes with the process";
}

TEST_F(PrefStoreSharedFolder, TemporaryNamesAreUniquePerSave) {
    auto store = PrefStore::open(dir_.path());
    std::vector<std::string> seen;
    // Looks at the folder just before the new file takes the main name, while the temporary one is
    // still there. It returns 0 at each step, so the saves go through.
    store.set_save_fault_hook([&](SaveStep s) {
        if (s == SaveStep::replace) {
            const auto temps = names_containing(dir_.path(), ".tmp");
            seen.insert(seen.end(), temps.begin(), temps.end());
        }
        return 0;
    });
    for (int i = 0; i < 3; ++i) {
        store.set_int("a", i);
        ASSERT_TRUE(store.save_now_and_wait().ok);
    }
    // One name per save: more would mean that another temporary file was still around at that
    // step.
    ASSERT_EQ(seen.size(), 3u);
    std::sort(seen.begin(), seen.end());
    // unique finds equal neighbours only, hence the sort before it.
    EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end());
    // The process id in the name keeps two processes that save into one folder from picking the
    // same temporary file.
    EXPECT_NE(seen[0].find(std::to_string(::getpid())), std::string::npos) << seen[0];
}

}  // namespace
}  // namespace crane
