/*
 * Carries one run of a game from its options to an exit status. run() settles between a window and
 * headless, reads the script, has start() prepare the world and load the first scene, then hands
 * control to the autopilot, the script or a plain loop, each of which is given frame() to advance
 * the game. Script commands return 0 when done, 1 for a failed expectation and 2 when they cannot
 * be carried out, and run() passes the first non-zero one on.
 */
#include "app/game_session.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "app/script_controls.h"
#include "app/windowed_loop.h"
#ifdef CRANE_HAS_AUTOPILOT
#include "tools/autopilot/autopilot.h"
#endif
#include "engine/platform/app_identity.h"
#include "engine/platform/data_folder.h"
#include "engine/core/random.h"
#include "engine/prefs/pref_store.h"

namespace crane {

std::filesystem::path default_assets_dir() {
    // An empty CRANE_ASSETS counts as unset. The last resort is a relative path, so it depends on
    // the folder the program is started in.
    if (const char* env = std::getenv("CRANE_ASSETS"); env && *env) return env;
#ifdef CRANE_SOURCE_DIR
    return std::filesystem::path(CRANE_SOURCE_DIR) / "assets";
#else
    return "assets";
#endif
}

GameSession::GameSession(Options options) : options_(std::move(options)), world_(std::make_unique<World>()) {
    // In place before start(), so that "expect log" can find lines written while the first scene
    // loads.
    if (!options_.script.empty()) log_.emplace();
}

GameSession::~GameSession() = default;

bool GameSession::start() {
    if (options_.development) AppIdentity::set_development(true);
    // Seeded before any scene loads. Without --seed a headless run uses 0, so its random draws
    // start the same each time, while a windowed one is seeded from the clock.
    Random::seed(options_.seed.value_or(options_.headless ? 0 : static_cast<unsigned long long>(std::time(nullptr))));

    auto prof = load_game_profile(options_.game, default_assets_dir());
    if (!prof.ok) {
        Log::error(prof.error);
        return false;
    }
    AppIdentity::set(prof.profile.package, prof.profile.company);
    // Has to be worked out before the profile is moved into the world below. A profile with no
    // package and the name "demo" gives "crane-demo".
    const std::string app_name = !prof.profile.package.empty() ? prof.profile.package : "crane-" + prof.profile.name;
    const std::filesystem::path data =
        options_.data_dir.empty() ? user_data_folder(app_name) : std::filesystem::path(options_.data_dir);
    // The preferences and the profile go in before the scene loads, because behaviours read them
    // as they are created: OrvekAdsManager reads its account from the profile in on_create.
    world_->set_prefs(std::make_unique<PrefStore>(PrefStore::open(data)));
    world_->set_profile(std::move(prof.profile));
    install_script_controls(*world_);

    LoadResult r = world_->load_scene_now(0);
    if (!r.ok) {
        Log::error("Cannot start: " + r.error);
        return false;
    }
    return true;
}

void GameSession::frame() {
    if (frame_driver_)
        frame_driver_();
    else
        world_->run_frame(frame_seconds_);
}

namespace {

// A fresh folder for a run whose stored values must not outlive it; removed with it.
class TemporaryFolder {
public:
    TemporaryFolder() = default;
    // Two copies would both remove the same folder, so there can be only one owner.
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder() {
        // A destructor must not throw, so a failure to remove goes into the error code and is
        // dropped; an empty path means make() never succeeded.
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    bool make(const std::string& label) {
        std::error_code ec;
        const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
        if (ec) return false;
        // mkdtemp writes the final name over the six X's in this buffer, so the path is read from
        // it after the call; path_ is set only on success.
        std::string pattern = (base / (label + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data())) return false;
        path_ = pattern;
        return true;
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace

int GameSession::run() {
    Log::set_console_level(console_log_level(options_));
    // Declared out here so the folder lasts to the end of the run; inside the block below it would
    // be removed before the game started.
    TemporaryFolder demo_data;
    const bool windowed = !options_.headless && display_available();
    if (!options_.headless && !windowed) {
        Log::warning("No display: running headless");
        options_.headless = true;
        // Only these four count: with just --seed or --screenshot the run still gets the
        // demonstration's defaults.
        const bool told_what_to_do =
            options_.frames || options_.seconds || !options_.script.empty() || !options_.autopilot.empty();
        // The run nobody asked for wins levels; it must not win them in the player's store.
        if (!told_what_to_do && options_.data_dir.empty()) {
            if (!demo_data.make("crane-demo")) {
                Log::error("No temporary folder for the headless demonstration; not run");
                return 2;
            }
            options_.data_dir = demo_data.path().string();
            std::fprintf(stderr, "crane: the demonstration keeps its progress in a temporary folder; yours is left alone\n");
        }
#ifdef CRANE_HAS_AUTOPILOT
        // Nothing to watch and nothing asked: let the autopilot show the game instead.
        if (!told_what_to_do && options_.game.rfind("bridge", 0) == 0) {
            std::fprintf(stderr, "crane: no display here; the autopilot plays every level headless instead\n");
            options_.autopilot = "all";
        }
#endif
        // Holds when the game's name does not begin with "bridge" or the build has no autopilot;
        // without a limit the plain loop would run until the game quits.
        if (!told_what_to_do && options_.autopilot.empty()) {
            std::fprintf(stderr, "crane: no display here; running 30 seconds headless\n");
            options_.seconds = 30;
        }
    }
    Script script;
    if (!options_.script.empty()) {
        // Read before start(), so a bad script ends the run before the preferences are opened or a
        // scene is loaded.
        auto parsed = load_script(options_.script);
        if (!parsed.ok) {
            Log::error(parsed.error);
            return 2;
        }
        script = std::move(parsed.script);
    }
    if (!start()) return 2;

    std::unique_ptr<GameWindow> window;
    if (windowed) {
        GameWindowResult opened = open_game_window(*this);
        window = std::move(opened.window);
        if (!opened) {
            Log::warning("No window (" + opened.error + "): running headless");
            options_.headless = true;
        }
    }
    int status = 0;
    // The autopilot comes first: given both, the script has been read but is not run.
    if (!options_.autopilot.empty()) {
#ifdef CRANE_HAS_AUTOPILOT
        status = run_autopilot({*world_, [this] { frame(); }, frame_seconds_}, options_.autopilot);
#else
        Log::error("This build has no autopilot");
        status = 2;
#endif
    } else if (!options_.script.empty()) {
        status = run_script(script);
    } else {
        // -1 stands for no limit, and then only a quit request ends the loop; a limit of 0 runs no
        // frame.
        long long limit = -1;
        if (options_.frames) limit = *options_.frames;
        if (options_.seconds) limit = frames_in_seconds(*options_.seconds);
        for (long long i = 0; (limit < 0 || i < limit) && !world_->quit_requested(); ++i) frame();
    }
    // Taken while the scene is still up, and after a failed run too. A failed screenshot turns 0
    // into 1 but leaves an earlier status alone.
    if (!options_.screenshot.empty()) {
        if (const Result shot = script_screenshot(options_.screenshot); !shot) {
            Log::error("Screenshot " + options_.screenshot + " not written: " + shot.error);
            if (status == 0) status = 1;
        }
    }
    world_->quit();
    window.reset();
    return status;
}

// Stops at the first command that does not return 0. A quit ends the script as a success, and the
// commands after it, expectations included, are not run.
int GameSession::run_script(const Script& script) {
    for (const auto& c : script.commands) {
        const int s = execute(c, script.file);
        if (s != 0) return s;
        if (quit_ || world_->quit_requested()) break;
    }
    return 0;
}

int GameSession::fail_expectation(const ScriptCommand& c, const std::string& file, const std::string& why) {
    const std::string msg = file + ":" + std::to_string(c.line) + ": expectation failed: " + c.text + " (" + why + ")";
    Log::error(msg);
    std::fprintf(stderr, "%s\n", msg.c_str());
    return 1;
}

// Carries out one command. The words are used without counting them first, so the caller must pass
// a command with as many as its kind needs.
int GameSession::execute(const ScriptCommand& c, const std::string& file) {
    const auto& w = c.words;
    const std::string& cmd = w[0];
    if (!log_) log_.emplace();  // commands given one by one, without a script file
    auto bad = [&](const std::string& why) {
        const std::string msg = file + ":" + std::to_string(c.line) + ": " + why + ": " + c.text;
        Log::error(msg);
        std::fprintf(stderr, "%s\n", msg.c_str());
        return 2;
    };
    // The line check used these same readers, so a failure here is a command built by hand.
    if (cmd == "frames" || cmd == "seconds") {
        long long n = 0;
        double s = 0;
        if (cmd == "frames" ? !parse_frame_count(w[1], n) : !parse_run_seconds(w[1], s)) return bad("bad duration");
        if (cmd == "seconds") n = frames_in_seconds(s);
        for (long long i = 0; i < n && !world_->quit_requested(); ++i) frame();
        return 0;
    }
    if (cmd == "axis") {
        float v = 0;
        if (!parse_script_float(w[2], v)) return bad("bad axis value");
        world_->axes().set(w[1], v);
        return 0;
    }
    if (cmd == "press-if") {
        // For what may or may not be up (an advertisement the play clock lets through).
        SceneObject* o = world_->find_path(w[1]);
        // An absent or inactive object is a success here; one that is up but cannot be pressed
        // fails.
        if (!o || !o->active_in_hierarchy()) return 0;
        if (const Result pressed = script_press(*world_, *o); !pressed) return fail_expectation(c, file, pressed.error);
        return 0;
    }
    if (cmd == "press" || cmd == "tap") {
        SceneObject* o = world_->find_path(w[1]);
        if (!o) return fail_expectation(c, file, "no object at " + w[1]);
        const Result done = cmd == "press" ? script_press(*world_, *o) : script_tap(*world_, *o);
        if (!done) return fail_expectation(c, file, done.error);
        return 0;
    }
    if (cmd == "pointer") {
        float x = 0, y = 0;
        if (!parse_script_float(w[2], x) || !parse_script_float(w[3], y)) return bad("bad pointer position");
        if (const Result moved = script_pointer(*world_, w[1], Vec2(x, y)); !moved) return bad(moved.error);
        return 0;
    }
    if (cmd == "pref") {
        std::int32_t v = 0;
        if (w[1] == "set" && !parse_script_int32(w[3], v)) return bad("bad value");
        if (w[1] == "set")
            world_->prefs().set_int(w[2], v);
        else
            world_->prefs().delete_key(w[2]);
        return 0;
    }
    if (cmd == "load") {
        const std::string& target = w[1];
        int index = -1;
        // A number is taken as an index before a name is looked up. With 3 scenes "2" is the last
        // one and "3" is refused by the range check.
        if (!parse_scene_index(target, index)) index = world_->profile().scene_index(target);
        if (index < 0 || index >= static_cast<int>(world_->profile().scenes.size()))
            return bad("no scene \"" + target + "\" in the game's scene list");
        world_->load_scene(index);
        frame();  // the load happens at the end of a frame
        return 0;
    }
    if (cmd == "autopilot") {
#ifdef CRANE_HAS_AUTOPILOT
        const int s = run_autopilot({*world_, [this] { frame(); }, frame_seconds_}, w[1]);
        if (s == 2) return bad("the autopilot cannot play \"" + w[1] + "\"");
        if (s != 0) return fail_expectation(c, file, "the autopilot did not win every level");
        return 0;
#else
        return bad("this build has no autopilot");
#endif
    }
    if (cmd == "screenshot") {
        if (const Result shot = script_screenshot(w[1]); !shot) return fail_expectation(c, file, shot.error);
        return 0;
    }
    if (cmd == "quit") {
        quit_ = true;
        return 0;
    }
    // expect ...
    const std::string& what = w[1];
    if (what == "pref") {
        PrefStore& p = world_->prefs();
        const std::string& key = w[2];
        if (w[3] == "missing") {
            if (p.has_key(key)) return fail_expectation(c, file, key + " = " + std::to_string(p.get_int(key)));
            return 0;
        }
        // A missing key fails whatever the operator, != included, so whatever get_int gives for it
        // is never compared.
        if (!p.has_key(key)) return fail_expectation(c, file, key + " is missing");
        const long long have = p.get_int(key);
        std::int32_t want = 0;
        if (!parse_script_int32(w[4], want)) return bad("bad value");
        const std::string& op = w[3];
        // The last branch takes whatever is not named above it as >=, so a new operator needs its
        // own branch here.
        const bool ok = op == "==" ? have == want
                        : op == "!=" ? have != want
                        : op == "<"  ? have < want
                        : op == "<=" ? have <= want
                        : op == ">"  ? have > want
                                     : have >= want;
        if (!ok) return fail_expectation(c, file, key + " = " + std::to_string(have));
        return 0;
    }
    if (what == "active" || what == "inactive") {
        SceneObject* o = world_->find_path(w[2]);
        // Both forms need the object to exist: "inactive" is not met by one that is missing.
        if (!o) return fail_expectation(c, file, "no object at " + w[2]);
        const bool want = what == "active";
        if (o->active_in_hierarchy() != want)
            return fail_expectation(c, file, w[2] + (want ? " is inactive" : " is active"));
        return 0;
    }
    if (what == "scene") {
        if (world_->scene_name() != w[2]) return fail_expectation(c, file, "the scene is " + world_->scene_name());
        return 0;
    }
    if (what == "log") {
        const auto& lines = log_->lines();
        // log_mark_ moves past each match, so expectations must follow the order of the log: after
        // a match at index 4 the next search starts at 5, and one line cannot satisfy two. A
        // failed search leaves the mark where it was.
        for (std::size_t i = log_mark_; i < lines.size(); ++i) {
            if (lines[i].text.find(w[2]) != std::string::npos) {
                log_mark_ = i + 1;
                return 0;
            }
        }
        return fail_expectation(c, file, "no such log line since the last \"expect log\"");
    }
    return bad("unknown command");
}

}  // namespace crane
