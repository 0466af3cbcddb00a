/*
 * Turns a game name or a .json path into a filled profile, or into an error that names the file
 * and the place in it. Loading settles which file to read, parses it, derives the assets root from
 * the file's location, and then checks scenes, texts and layers in that order. The first problem
 * ends the load. Scene paths are resolved against the derived root, not against the assets_dir
 * argument, which serves only to find a profile by name.
 */
#include "engine/core/game_profile.h"

#include <nlohmann/json.hpp>

#include "engine/core/asset_ref.h"
#include "engine/core/json_file.h"

namespace crane {

namespace {
// A profile at /a/games/yard.json gives /a, while one at /b/yard.json gives /b: without a "games"
// folder, the profile's own folder is the root.
std::filesystem::path assets_root_of(const std::filesystem::path& profile_file) {
    const auto dir = profile_file.parent_path();
    if (dir.filename() == "games") return dir.parent_path();
    return dir;
}

bool ends_with_json(const std::string& s) { return s.size() > 5 && s.compare(s.size() - 5, 5, ".json") == 0; }

// A scene file named by a path from the profile's folder ("../scenes/yard/menu.json"),
// which must stay inside the assets root: no absolute path, no NUL, nothing that climbs
// out. Empty when it does not.
std::filesystem::path scene_path_inside(const std::filesystem::path& profile_dir, const std::filesystem::path& root,
                                        const std::string& s) {
    if (!ends_with_json(s) || s.find('\0') != std::string::npos || s.find('\\') != std::string::npos) return {};
    const std::filesystem::path rel(s);
    // On Windows a path such as "C:menu.json" has a root name without being absolute, and joining
    // it could replace the profile's folder, so both are tested.
    if (rel.is_absolute() || rel.has_root_name()) return {};
    const auto file = (profile_dir / rel).lexically_normal();
    // With root /a and profile folder /a/games, "../scenes/yard/menu.json" normalises to
    // /a/scenes/yard/menu.json and is inside as scenes/yard/menu.json. "../../x.json" becomes
    // /x.json, which is "../x.json" from the root and is refused.
    const auto inside = file.lexically_relative(root.lexically_normal());
    if (inside.empty() || *inside.begin() == "..") return {};
    for (const auto& part : inside)
        if (!is_plain_asset_name(part.string())) return {};
    return file;
}
}  // namespace

ProfileResult load_game_profile(std::string_view name_or_path, const std::filesystem::path& assets_dir) {
    ProfileResult r;
    const std::string arg(name_or_path);
    std::filesystem::path file;
    const bool is_path = arg.size() > 5 && arg.compare(arg.size() - 5, 5, ".json") == 0;
    if (is_path) {
        file = arg;
    } else {
        if (arg.empty() || arg.find_first_of("/\\") != std::string::npos || arg.find("..") != std::string::npos) {
            r.error = "unknown game \"" + arg + "\"";
            return r;
        }
        file = assets_dir / "games" / (arg + ".json");
    }
    // Only a name gets the "unknown game" error; a path that cannot be opened is reported by
    // read_json_file().
    if (!is_path && !std::filesystem::exists(file)) {
        r.error = "unknown game \"" + arg + "\" (no " + file.string() + ")";
        return r;
    }
    JsonDocument read = read_json_file(file, "game profile");
    if (!read.ok) {
        r.error = std::move(read.error);
        return r;
    }
    nlohmann::json& doc = read.doc;
    const std::string f = file.string();
    // Returns a copy of r, so a failed result can carry a partly filled profile; callers must look
    // at ok first.
    auto fail = [&](const std::string& place, const std::string& msg) {
        r.error = f + ": " + place + ": " + msg;
        return r;
    };
    if (!doc.is_object()) return fail("(top)", "a game profile holds one JSON object");
    GameProfile& p = r.profile;
    p.file = file;
    p.name = file.stem().string();
    // Made absolute first because a bare "yard.json" has an empty parent path, from which no root
    // could be taken.
    p.assets_dir = assets_root_of(std::filesystem::absolute(file));
    if (!doc.contains("scenes") || !doc["scenes"].is_array() || doc["scenes"].empty())
        return fail("scenes", "a game profile needs a non-empty list of scenes");
    const auto& scenes = doc["scenes"];
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        const std::string place = "scenes[" + std::to_string(i) + "]";
        if (!scenes[i].is_string()) return fail(place, "expected a scene name");
        const std::string s = scenes[i].get<std::string>();
        // A scene is a file of the scenes folder, or a .json path that stays inside the
        // assets; anything else could open any file.
        SceneEntry e;
        // "menu" means scenes/menu.json under the root, but "menu.json" takes the other branch and
        // means a file beside the profile.
        if (is_plain_asset_name(s) && !ends_with_json(s)) {
            e.name = s;
            e.file = p.assets_dir / "scenes" / (s + ".json");
        } else {
            e.file = scene_path_inside(std::filesystem::absolute(file).parent_path(), p.assets_dir, s);
            if (e.file.empty())
                return fail(place, "scene " + json_excerpt(s) +
                                       " is not a plain name (letters, digits, blanks, '_', '-', '.') nor a .json "
                                       "file inside " + p.assets_dir.string());
            e.name = e.file.stem().string();
        }
        if (!std::filesystem::is_regular_file(e.file)) return fail(place, "no scene file " + e.file.string());
        p.scenes.push_back(std::move(e));
    }
    // A missing key counts as success and leaves the text empty; only a value of another type
    // fails.
    auto text = [&](const char* key, std::string& out) -> bool {
        if (!doc.contains(key)) return true;
        if (!doc[key].is_string()) return false;
        out = doc[key].get<std::string>();
        return true;
    };
    if (!text("package", p.package)) return fail("package", "expected text");
    if (!text("company", p.company)) return fail("company", "expected text");
    if (doc.contains("layers")) {
        const auto& l = doc["layers"];
        if (l.is_array()) {
            if (l.size() > 32) return fail("layers", "at most 32 layers");
            for (std::size_t i = 0; i < l.size(); ++i) {
                // A null holds a place without naming it: ["Ground", null, "Water"] names layers 0
                // and 2.
                if (l[i].is_null()) continue;
                if (!l[i].is_string()) return fail("layers[" + std::to_string(i) + "]", "expected a layer name");
                p.layers[i] = l[i].get<std::string>();
            }
        } else if (l.is_object()) {
            for (auto it = l.begin(); it != l.end(); ++it) {
                int idx = -1;
                try {
                    std::size_t used = 0;
                    idx = std::stoi(it.key(), &used);
                    // stoi stops at the first non-digit, so "3x" would pass as 3; comparing the
                    // characters used rejects it. Empty or overflowing keys throw and end up as -1
                    // too.
                    if (used != it.key().size()) idx = -1;
                } catch (...) {
                    idx = -1;
                }
                if (idx < 0 || idx > 31) return fail("layers." + it.key(), "layer numbers are 0..31");
                if (!it->is_string()) return fail("layers." + it.key(), "expected a layer name");
                p.layers[static_cast<std::size_t>(idx)] = it->get<std::string>();
            }
        } else {
            return fail("layers", "expected a list of names or an object of number: name");
        }
    }
    if (p.layers[0].empty()) p.layers[0] = "Default";
    // The move empties doc, so it has to follow every read above, including those through the text
    // lambda.
    p.document = std::make_shared<const nlohmann::json>(std::move(doc));
    r.ok = true;
    return r;
}

}  // namespace crane
