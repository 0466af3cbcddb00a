// The four grab behaviours: taking the free piece on the hook, the load height they
// report, setting the piece onto the active target, and the contacts that change nothing.
// The last test lets the hanging hook's lift rule read the load height the grab wrote.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/bb_derek_crane_controls.h"
#include "bridge/bb_grab_piece.h"
#include "bridge/bb_grab_piece_islands.h"
#include "bridge/bb_grab_piece_new.h"
#include "bridge/bb_grab_piece_winter.h"
#include "bridge/bb_hook_position.h"
#include "bridge/bb_mission_manager.h"
#include "bridge/bb_mission_manager_islands.h"
#include "bridge/bb_mission_manager_new.h"
#include "bridge/bb_mission_manager_winter.h"
#include "bridge/bb_tower_crane_controls.h"
#include "engine/physics/physics_world.h"
#include "tests/bridge/mission_fixture.h"

namespace crane::test::mission {
inline namespace CRANE_UNIT_ID {

const Vec3 hook_at{3, 20, 5};
const Vec3 hook_turn{10, 20, 30};

// The hook: a trigger box, the grab class, and its load-height receivers (held back, so
// nothing but the grab touches them).
json hook_object(const std::string& grab_type, bool islands) {
    json hook = node("Hook", hook_at, hook_turn);
    json grab = {{"type", grab_type}, {"MM", "Manager"}};
    if (islands) {
        grab["CameraPlaceChildren"] = "Hook/CameraMount";
        grab["BB_TCC"] = "TowerControls";
        grab["BB_DCC"] = "Derek";
        hook["children"].push_back(node("CameraMount", Vec3(0, 2, -3)));
    } else {
        grab["BBH"] = "Hook";
    }
    hook["components"] = json::array({json{{"type", "CollisionBox"}, {"trigger", true}}, grab,
                                      json{{"type", "BB_HookPosition"}, {"enabled", false}}});
    return hook;
}

json tower_controls() {
    json o = node("TowerControls");
    o["components"].push_back(json{{"type", "BB_TowerCraneControls"}, {"enabled", false}});
    return o;
}

// The piece of the edge case: mesh centre (40, 40, 80), size (80, 80, 160) mesh units.
void reshape_first_target(MissionWorld& w, int bridge, int level) {
    for (std::size_t i = 0; i < 2; ++i) {
        auto* r = w.object(list_path(bridge, level)).child(i)->get_component<MeshRenderer>();
        r->mesh_offset = Vec3(40, 40, 80);
        r->mesh_size = Vec3(80, 80, 160);
    }
}

template <class M, class G>
struct GrabScene {
    MissionWorld w;
    M* manager = nullptr;
    G* grab = nullptr;
    SceneObject* hook = nullptr;

    GrabScene(ManagerScene scene, const char* grab_type, bool islands) {
        scene.objects.push_back(hook_object(grab_type, islands));
        scene.objects.push_back(tower_controls());
        w.choose(0, 1);
        EXPECT_TRUE(w.load_objects(scene.build()));
        reshape_first_target(w, 0, 1);
        w.world().run_pending_starts();
        manager = &w.component<M>("Manager");
        hook = &w.object("Hook");
        grab = &w.component<G>("Hook");
    }

    Collider& collider_of(SceneObject& o) { return *o.get_component<Collider>(); }
    void touch(SceneObject& o) { grab->on_trigger_enter(collider_of(o)); }

    // Every load height the class writes.
    std::vector<float> offsets() {
        if constexpr (std::is_same_v<G, BB_GrabPiece_Islands>)
            return {w.component<BB_TowerCraneControls>("TowerControls").Offset,
                    w.component<BB_DerekCraneControls>("Derek").Offset};
        else
            return {w.component<BB_HookPosition>("Hook").Offset};
    }
};

template <class M, class G>
void grab_and_place(ManagerScene scene, const char* grab_type, bool centred, bool islands) {
    SCOPED_TRACE(grab_type);
    GrabScene<M, G> s(std::move(scene), grab_type, islands);
    SceneObject& piece = *s.manager->SinglePiece;
    const Quat piece_turn = piece.transform().rotation();

    s.touch(piece);
    EXPECT_TRUE(s.grab->grabs_something());
    EXPECT_EQ(piece.parent(), s.hook);
    EXPECT_EQ(piece.layer(), 0);
    expect_same_rotation(piece.transform().rotation(), piece_turn, "the piece keeps its turn");
    EXPECT_TRUE(s.w.log().contains("Finally I grab T0 (CollisionBox)"));
    if (centred) {
        // Along the piece's own axes: centred, and half its height again below.
        expect_near(piece.transform().position(), hook_at + piece_turn * Vec3(-0.3f, -0.6f, -0.6f), "hanging piece");
        EXPECT_TRUE(s.w.log().contains("Meshbond:(0.3, 0.3, 0.6)"));
    } else {
        expect_near(piece.transform().position(), hook_at + Vec3(0, -1, 0), "hanging piece");
        EXPECT_FALSE(s.w.log().contains("Meshbond:"));
    }
    // World units for every class, the first scene's hook included.
    for (float offset : s.offsets()) EXPECT_NEAR(offset, 0.6f, 1e-5f);

    // Touching the free piece again hangs it the same way.
    const Vec3 hung = piece.transform().position();
    s.touch(piece);
    expect_near(piece.transform().position(), hung, "hung again");
    EXPECT_EQ(s.w.log().count("Finally I grab "), 2u);

    // Swing the hook to any angle; the piece still lands exactly on the target.
    s.hook->transform().set_rotation(quat_from_euler(Vec3(35, 80, -20)));
    s.hook->transform().set_position(Vec3(9, 9, 9));
    SceneObject& target = *s.manager->Targets[0];
    s.touch(target);
    EXPECT_FALSE(s.grab->grabs_something());
    EXPECT_EQ(piece.parent(), nullptr);
    expect_near(piece.transform().position(), target.transform().position(), "placed piece");
    expect_same_rotation(piece.transform().rotation(), target.transform().rotation(), "placed piece");
    EXPECT_EQ(piece.layer(), 13);
    for (float offset : s.offsets()) EXPECT_EQ(offset, 0.0f);
    EXPECT_EQ(s.manager->CurrentTarget, 1);
    EXPECT_NE(s.manager->SinglePiece.get(), &piece) << "the next free piece is made";
    if (islands) {
        EXPECT_EQ(s.w.object("Hook").child_count(), 1u);
        EXPECT_NE(s.w.find("Hook/CameraMount"), nullptr) << "the camera mount rides on";
    } else {
        EXPECT_EQ(s.hook->child_count(), 0u);
    }
    // The first scene's hook also puts the used target on the built-piece layer.
    constexpr bool first_scene = std::is_same_v<G, BB_GrabPiece>;
    EXPECT_EQ(target.layer(), first_scene ? 13 : 14);
}

TEST(GrabPiece, TakesTheFreePieceAndSetsItExactlyOnTheTarget) {
    grab_and_place<BB_MissionManagerNew, BB_GrabPiece_New>(newer_scene(), "BB_GrabPiece_New", true, false);
    grab_and_place<BB_MissionManager_Winter, BB_GrabPiece_Winter>(winter_scene(), "BB_GrabPiece_Winter", true, false);
    grab_and_place<BB_MissionManager_Islands, BB_GrabPiece_Islands>(islands_scene(), "BB_GrabPiece_Islands", true,
                                                                    true);
    grab_and_place<BB_MissionManager, BB_GrabPiece>(plain_scene(), "BB_GrabPiece", false, false);
}

TEST(GrabPiece, ContactsThatMatchNeitherTestChangeNothing) {
    GrabScene<BB_MissionManagerNew, BB_GrabPiece_New> s(newer_scene(), "BB_GrabPiece_New", false);
    SceneObject& piece = *s.manager->SinglePiece;
    SceneObject& target = *s.manager->Targets[0];
    const std::size_t lines = s.w.log().lines().size();

    s.touch(target);                       // holding nothing
    s.touch(*s.manager->Targets[1]);       // a waiting target
    s.touch(s.w.object("Lists/M0_0/T0"));  // some other piece
    EXPECT_FALSE(s.grab->grabs_something());
    EXPECT_EQ(s.manager->CurrentTarget, 0);
    EXPECT_EQ(piece.parent(), nullptr);
    EXPECT_EQ(s.w.log().lines().size(), lines);

    // Holding the piece, a waiting target is still not the place.
    s.touch(piece);
    s.touch(*s.manager->Targets[1]);
    EXPECT_TRUE(s.grab->grabs_something());
    EXPECT_EQ(s.manager->CurrentTarget, 0);
}

TEST(GrabPiece, NothingHappensAfterTheLastPiece) {
    GrabScene<BB_MissionManagerNew, BB_GrabPiece_New> s(newer_scene(), "BB_GrabPiece_New", false);
    for (int i = 0; i < 2; ++i) {
        s.touch(*s.manager->SinglePiece);
        s.touch(*s.manager->Targets[static_cast<std::size_t>(i)]);
    }
    ASSERT_TRUE(s.w.object("UI/WinPanel").active_self());
    ASSERT_EQ(s.w.prefs().get_int("money"), 500);

    // The last piece (still SinglePiece) and both used targets.
    s.touch(*s.manager->SinglePiece);
    s.touch(*s.manager->Targets[0]);
    s.touch(*s.manager->Targets[1]);
    EXPECT_EQ(s.manager->CurrentTarget, 2);
    EXPECT_EQ(s.w.prefs().get_int("money"), 500) << "no second win";
}

// The hanging hook carries the piece over a built piece that lies below the load: with
// the height in world units it keeps its rope; with the load's bottom inside the piece it
// rises. (The height in mesh units, 80, would start the ray far below and lift always.)
TEST(GrabPiece, LoadHeightLetsTheHookPassOverBuiltPieces) {
    struct Case {
        const char* what;
        float built_top;  // the built piece's top, below the hook at 20
        bool rises;
    } cases[] = {{"built piece below the load", 18.0f, false}, {"load's bottom inside a built piece", 19.6f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MissionWorld w;
        w.world().system<PhysicsWorld>();
        ManagerScene scene = plain_scene();
        json hook = node("Hook", Vec3(0, 20, 0));
        hook["components"] = json::array({json{{"type", "CollisionBox"}, {"trigger", true}, {"size", vec(Vec3(0.2f))}},
                                          json{{"type", "BB_GrabPiece"}, {"MM", "Manager"}, {"BBH", "Hook"}},
                                          json{{"type", "BB_HookPosition"}, {"CopySource", "Source"}}});
        json built = node("Built", Vec3(0, c.built_top - 1.5f, 0));
        built["layer"] = 13;
        built["components"].push_back(json{{"type", "CollisionBox"}, {"size", vec(Vec3(3, 3, 3))}});
        scene.objects.insert(scene.objects.end(), {hook, node("Source", Vec3(0, 30, 0)), built});
        w.choose(0, 1);
        ASSERT_TRUE(w.load_objects(scene.build()));
        reshape_first_target(w, 0, 1);
        w.world().run_pending_starts();
        auto& m = w.component<BB_MissionManager>("Manager");
        auto& rope = w.component<BB_HookPosition>("Hook");
        w.component<BB_GrabPiece>("Hook").on_trigger_enter(*m.SinglePiece->get_component<Collider>());
        EXPECT_NEAR(rope.Offset, 0.6f, 1e-5f);

        w.seconds(0.5);
        if (c.rises)
            EXPECT_LT(rope.Distance, 9.9f);
        else
            EXPECT_FLOAT_EQ(rope.Distance, 10.0f);
    }
}

}  // namespace
}  // namespace crane::test::mission
