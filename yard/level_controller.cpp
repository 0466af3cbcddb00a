/*
 * Arranges the scene for one stored level and reads the level packs that describe it. on_create
 * loads the player data and passes it to InitLevel, which first settles on a playable location and
 * level, saving each correction, and only then moves or shows anything. The lists in a pack run in
 * parallel: index v in each belongs to level v. The start position is handed to GoodsController
 * during creation because that controller reads it in its own on_start. Level1 to Level10 are a
 * separate path through set_up_level and use none of the packs.
 */
#include "yard/level_controller.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "yard/goods_controller.h"

namespace crane {

CRANE_CLASS(LevelController)

void FieldCodec<LevelPack>::read(LevelPack& v, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_object()) detail::wrong_type(ctx, name, j);
    // Cleared first, so a key left out gives an empty list instead of keeping what v held before.
    v = {};
    // Each key extends the place, for instance to base + ".bridges", and the base is put back at
    // the end so the caller's own path is unchanged.
    const std::string base = ctx.place;
    for (auto it = j.begin(); it != j.end(); ++it) {
        ctx.place = base + "." + it.key();
        if (it.key() == "excavatorPlaces")
            FieldCodec<std::vector<Handle<Transform>>>::read(v.excavatorPlaces, it.value(), ctx);
        else if (it.key() == "bridges")
            FieldCodec<std::vector<Handle<SceneObject>>>::read(v.bridges, it.value(), ctx);
        else if (it.key() == "tutorials")
            FieldCodec<std::vector<Handle<SceneObject>>>::read(v.tutorials, it.value(), ctx);
        else if (it.key() == "startPositions")
            FieldCodec<std::vector<int>>::read(v.startPositions, it.value(), ctx);
        else
            ctx.fail("unknown field \"" + it.key() + "\" of a level pack");
    }
    ctx.place = base;
}

// startPositions holds plain numbers, so only the three lists of handles need remapping.
void FieldCodec<LevelPack>::remap(LevelPack& v, const RemapTable& map) {
    FieldCodec<std::vector<Handle<Transform>>>::remap(v.excavatorPlaces, map);
    FieldCodec<std::vector<Handle<SceneObject>>>::remap(v.bridges, map);
    FieldCodec<std::vector<Handle<SceneObject>>>::remap(v.tutorials, map);
}

void LevelController::describe(ClassBuilder<LevelController>& c) {
    using L = LevelController;
    c.field("excavator", &L::excavator)
        .field("dropplaces", &L::dropplaces)
        .field("locations", &L::locations)
        .field("level1", &L::level1)
        .field("level2", &L::level2)
        .field("level3", &L::level3)
        .field("level4", &L::level4)
        .field("level5", &L::level5)
        .field("level6", &L::level6)
        .field("level7", &L::level7)
        .field("level8", &L::level8)
        .field("level9", &L::level9)
        .field("level10", &L::level10)
        .field("mission_goal", &L::mission_goal)
        .field("level1_goal", &L::level1_goal)
        .field("level2_goal", &L::level2_goal)
        .field("level3_goal", &L::level3_goal)
        .field("level4_goal", &L::level4_goal)
        .field("level5_goal", &L::level5_goal)
        .field("level6_goal", &L::level6_goal)
        .field("level7_goal", &L::level7_goal)
        .field("level8_goal", &L::level8_goal)
        .field("level9_goal", &L::level9_goal)
        .field("level10_goal", &L::level10_goal)
        .field("swayShip", &L::swayShip)
        .field("skyCalm", &L::skyCalm)
        .field("skyStorm", &L::skyStorm)
        .operation("Level1", &L::Level1)
        .operation("Level2", &L::Level2)
        .operation("Level3", &L::Level3)
        .operation("Level4", &L::Level4)
        .operation("Level5", &L::Level5)
        .operation("Level6", &L::Level6)
        .operation("Level7", &L::Level7)
        .operation("Level8", &L::Level8)
        .operation("Level9", &L::Level9)
        .operation("Level10", &L::Level10);
}

namespace {

// An unset handle is logged and passed over, so one gap in a pack does not stop the rest of the
// layout. location and level serve only the message.
void show(const Handle<SceneObject>& h, const char* what, int location, int level) {
    if (SceneObject* o = h.get())
        o->set_active(true);
    else
        Log::warning("LevelController: " + std::string(what) + " of location " + std::to_string(location) +
                     ", level " + std::to_string(level) + " is not set");
}

// Bounds-checked access: a pointer to the element, or null after a warning. The pointer refers
// into the list, so it holds only while the list is not resized.
template <class T>
const T* entry(const std::vector<T>& list, int i, const char* what, int location) {
    if (i >= 0 && static_cast<std::size_t>(i) < list.size()) return &list[static_cast<std::size_t>(i)];
    Log::warning("LevelController: the pack of location " + std::to_string(location) + " has no " + what +
                 " for level " + std::to_string(i));
    return nullptr;
}

}  // namespace

void LevelController::on_create() { InitLevel(LoadPlayerData(world().prefs())); }

// playerData is a copy, so a correction made here reaches the store only through SavePlayerData.
void LevelController::InitLevel(PlayerData playerData) {
    if (locations.empty()) {
        Log::warning("LevelController: no level packs; the scene is left as laid out");
        return;
    }
    const int packs = static_cast<int>(locations.size());
    if (playerData.Location < 0 || playerData.Location >= packs) {
        Log::warning("LevelController: stored location " + std::to_string(playerData.Location) +
                     " has no level pack (there are " + std::to_string(packs) + "); playing location 0");
        playerData.Location = 0;
        // Saved at once, so that Main, which reads the location from the store in its on_start,
        // works with the same one.
        SavePlayerData(world().prefs(), playerData);
    }
    // A finished location not moved on, or a level past its pack: on to the next.
    for (int guard = 0; guard <= packs; ++guard) {
        const int L = playerData.Location;
        const int v = playerData.LevelsCurrent.get(L, 0);
        const LevelPack& P = locations[static_cast<std::size_t>(L)];
        // With a LevelsCount of 5, levels 0 to 4 are playable and a stored 5 means finished. A
        // location without a stored count is judged by the size of its pack alone.
        const bool finished = playerData.LevelsCount.has(L) && v >= playerData.LevelsCount[L];
        if (v >= 0 && static_cast<std::size_t>(v) < P.excavatorPlaces.size() && !finished) break;
        Log::warning("LevelController: location " + std::to_string(L) + ", level " + std::to_string(v) +
                     " has no entry in its pack; moving on");
        const int next = L + 1;
        if (next >= playerData.LocationsCount || next >= packs) {
            // The same step as Main::Menu: the flag goes into the preferences before the load, and
            // the return leaves this scene without a layout.
            world().prefs().set_int(yard_keys::open_level_page, 1);
            world().load_scene(0);
            return;
        }
        // The next location starts from level 0 whatever was stored for it, and the loop then
        // checks that level against its own pack.
        playerData.LevelsCurrent.set(next, 0);
        playerData.Location = next;
        SavePlayerData(world().prefs(), playerData);
    }

    const int L = playerData.Location;
    const int v = playerData.LevelsCurrent.get(L, 0);
    const LevelPack& P = locations[static_cast<std::size_t>(L)];
    if (v < 0 || static_cast<std::size_t>(v) >= P.excavatorPlaces.size()) return;  // every pack was empty

    // The place supplies both position and rotation. If either handle is unset the crane stays as
    // laid out in the scene, and the structures are still set up.
    if (const Transform* place = P.excavatorPlaces[static_cast<std::size_t>(v)].get(); place && excavator)
        excavator->set_position_and_rotation(place->position(), place->rotation());
    else
        Log::warning("LevelController: the crane or its place for location " + std::to_string(L) + ", level " +
                     std::to_string(v) + " is not set");

    // Earlier locations count as complete. With L = 1 and a LevelsCount of 5 for location 0, its
    // structures 0 to 4 are shown; a missing count reads as 0 and shows none.
    for (int i = 0; i < L; ++i) {
        const LevelPack& earlier = locations[static_cast<std::size_t>(i)];
        for (int j = 0; j < playerData.LevelsCount.get(i, 0); ++j)
            if (const auto* b = entry(earlier.bridges, j, "structure", i)) show(*b, "structure", i, j);
    }
    // Stops below v: at level 3 structures 0, 1 and 2 are shown, while number 3 is the one to be
    // built and is not switched on here.
    for (int j = 0; j < v; ++j)
        if (const auto* b = entry(P.bridges, j, "structure", L)) show(*b, "structure", L, j);

    // Structure v serves only as a pose for the drop places, so it is read without being
    // activated.
    if (const auto* b = entry(P.bridges, v, "structure", L)) {
        if (const SceneObject* structure = b->get(); structure && dropplaces)
            dropplaces->set_position_and_rotation(structure->transform().position(), structure->transform().rotation());
    }
    // Instance creates a controller when the scene has none, so the value has somewhere to go in
    // either case.
    if (const int* start = entry(P.startPositions, v, "start position", L))
        GoodsController::Instance(world()).startPosition = *start;
    if (const auto* t = entry(P.tutorials, v, "tutorial", L)) show(*t, "tutorial", L, v);
}

std::vector<Handle<SceneObject>>* LevelController::level_objects(int n) {
    // The table points at the members themselves, so changes made through the result change this
    // controller. Levels count from 1: n = 3 gives lists[2], which is level3.
    std::vector<Handle<SceneObject>>* lists[] = {&level1, &level2, &level3, &level4, &level5,
                                                 &level6, &level7, &level8, &level9, &level10};
    return n >= 1 && n <= 10 ? lists[n - 1] : nullptr;
}

// n must be 1 to 10, because the result of level_objects is dereferenced unchecked; Level1 to
// Level10 pass only such numbers. Objects are switched on and never off, so those of a set-up run
// earlier stay visible.
void LevelController::set_up_level(int n) {
    for (const auto& h : *level_objects(n))
        if (SceneObject* o = h.get()) o->set_active(true);
    const bool storm = n == 7 || n == 8;
    // Written for every level and not just the stormy two, so laying out level 3 after level 7
    // stops the swaying again.
    if (SwayShip* ship = swayShip.get()) ship->set_enabled(storm);
    const MaterialRef& sky = storm ? skyStorm : skyCalm;
    // An empty material leaves the sky that is already in place.
    if (!sky.empty()) world().set_sky_material(sky);
}

}  // namespace crane
