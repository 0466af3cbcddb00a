// Copies of objects and templates: deep, with inner references pointing into the copy.
#include <gtest/gtest.h>

#include "tests/harness/fixture_world.h"

namespace crane {
inline namespace CRANE_UNIT_ID {

// Holds one reference of each sort that copying has to handle: to itself, to a child, to a child's
// component, in a list, to an object outside, and to a template.
struct Linker : Behaviour {
    Handle<SceneObject> self_ref;
    Handle<Transform> child_transform;
    Handle<Linker> child_linker;
    std::vector<Handle<SceneObject>> list;
    Handle<SceneObject> outside;
    TemplateRef spawn;
    int number = 0;
    int private_state = 0;  // not a field: copies start from the default
    // Copying goes by this list as well as loading does: a member left out, such as private_state,
    // is not carried over.
    static void describe(ClassBuilder<Linker>& c) {
        c.field("self_ref", &Linker::self_ref)
            .field("child_transform", &Linker::child_transform)
            .field("child_linker", &Linker::child_linker)
            .field("list", &Linker::list)
            .field("outside", &Linker::outside)
            .field("spawn", &Linker::spawn)
            .field("number", &Linker::number);
    }
};
CRANE_CLASS(Linker)

const char* scene = R"({
  "templates": {
    "Piece": {"name": "Piece", "position": [1, 2, 3], "components": [
        {"type": "Linker", "self_ref": ".", "child_transform": "./Arm", "child_linker": "./Arm",
         "list": [".", "./Arm", "#hand"], "number": 7}],
      "children": [{"name": "Arm", "components": [{"type": "Linker", "number": 8}],
                    "children": [{"name": "Hand", "id": "hand"}]}]}
  },
  "objects": [
    {"name": "World"},
    {"name": "Original", "components": [{"type": "Linker", "self_ref": "Original", "outside": "World",
        "child_linker": "Original/Kid", "spawn": "Piece"}],
     "children": [{"name": "Kid", "components": [{"type": "Linker"}]}]},
    {"name": "Placed", "template": "Piece", "position": [0, 5, 0]}
  ]})";

TEST(Templates, TemplateReferencesPointIntoEachCopy) {
    test::FixtureWorld fx;
    ASSERT_TRUE(fx.load(scene));
    SceneObject* tpl = fx.world().find_template("Piece");
    ASSERT_NE(tpl, nullptr);
    EXPECT_EQ(fx.world().find_object("Piece", true), nullptr) << "templates are not scene objects";

    // Two copies, so that a reference left pointing into the template or into the first copy is
    // caught.
    for (int i = 0; i < 2; ++i) {
        SceneObject& copy = fx.world().instantiate(*tpl, Vec3(10.0f * i, 0, 0), Quat(1, 0, 0, 0));
        auto* l = copy.get_component<Linker>();
        ASSERT_NE(l, nullptr);
        // The template wrote this as ".", which stands for the object holding the component, so it
        // has to lead to the copy.
        EXPECT_EQ(l->self_ref.get(), &copy);
        EXPECT_EQ(l->child_transform.get(), &copy.find_path("Arm")->transform());
        EXPECT_EQ(l->child_linker.get(), copy.find_path("Arm")->get_component<Linker>());
        ASSERT_EQ(l->list.size(), 3u);
        // The third entry was "#hand", a reference by id rather than by path; it must find the
        // Hand under this copy's own Arm.
        EXPECT_EQ(l->list[2].get(), copy.find_path("Arm/Hand"));
        EXPECT_EQ(l->number, 7);
        EXPECT_TRUE(copy.active_in_hierarchy());
        EXPECT_FALSE(copy.is_template());
        // The position passed in replaces the template's x of 1: the copies stand at 0 and 10.
        EXPECT_FLOAT_EQ(copy.transform().position().x, 10.0f * i);
    }
    // The placed instance from the scene file is a copy too, with its own references.
    SceneObject& placed = fx.object("Placed");
    // The scene entry added only a name and a position; the component and its references come from
    // the template.
    EXPECT_EQ(placed.get_component<Linker>()->self_ref.get(), &placed);
    EXPECT_FLOAT_EQ(placed.transform().position().y, 5.0f);
    EXPECT_FLOAT_EQ(placed.transform().position().z, 0.0f);  // the entry replaces the whole vector
}

TEST(Templates, CopyOfALiveObjectKeepsOutsideReferencesAndFieldValuesOnly) {
    test::FixtureWorld fx;
    ASSERT_TRUE(fx.load(scene));
    SceneObject& original = fx.object("Original");
    // Changed on the live object to show that the copy does not pick it up. Layer and tag are also
    // set at run time, but they belong to the object and do travel.
    original.get_component<Linker>()->private_state = 99;
    original.set_layer(13);
    original.set_tag("Piece");
    SceneObject& copy = fx.world().instantiate(original);
    auto* l = copy.get_component<Linker>();
    EXPECT_EQ(l->self_ref.get(), &copy);
    EXPECT_EQ(l->child_linker.get(), copy.find_path("Kid")->get_component<Linker>());
    // World is not part of what was copied, so the reference stays on the same object. Only
    // references into the copied tree are redirected.
    EXPECT_EQ(l->outside.get(), &fx.object("World"));
    // Both objects name the same template; the reference is copied, not the template behind it.
    EXPECT_EQ(l->spawn.get(), fx.world().find_template("Piece"));
    EXPECT_EQ(l->private_state, 0);
    EXPECT_EQ(copy.layer(), 13);
    EXPECT_EQ(copy.tag(), "Piece");
    // Destroying the original leaves the copy whole.
    fx.world().destroy_now(original);
    // A reference still leading into the original would no longer give the copy here.
    EXPECT_EQ(l->self_ref.get(), &copy);
    EXPECT_FALSE(l->outside.get() == nullptr);
}

// Counts its lifecycle calls and notes where it stood in on_create. The position is read at that
// moment, so it shows whether the object was placed before or after the hook ran.
struct StartCounter : Behaviour {
    int created = 0, started = 0;
    Vec3 seen_at{0};
    void on_create() override {
        ++created;
        seen_at = transform().position();
    }
    void on_start() override { ++started; }
};
CRANE_CLASS(StartCounter)

TEST(Templates, PlacedCopiesRunTheirLifecycleWhereTheyArePut) {
    test::FixtureWorld fx;
    ASSERT_TRUE(fx.load(R"({"templates": {"T": {"components": [{"type": "StartCounter"}]}}, "objects": []})"));
    SceneObject* tpl = fx.world().find_template("T");
    ASSERT_NE(tpl, nullptr);
    SceneObject& placed = fx.world().instantiate(*tpl, Vec3(4, 5, 6), Quat(1, 0, 0, 0));
    SceneObject& plain = fx.world().instantiate(*tpl);
    // One frame of zero length is enough for on_start; no time has to pass.
    fx.frames(1, 0.0);
    for (SceneObject* o : {&placed, &plain}) {
        auto* c = o->get_component<StartCounter>();
        EXPECT_EQ(c->created, 1);
        EXPECT_EQ(c->started, 1);
    }
    // Had the copy been created first and moved afterwards, this would show the old position.
    EXPECT_EQ(placed.get_component<StartCounter>()->seen_at, Vec3(4, 5, 6));
    EXPECT_EQ(tpl->get_component<StartCounter>()->created, 0) << "templates never run";
}

TEST(Templates, SharedTemplateFilesAndCycles) {
    test::FixtureWorld fx;
    // tests/fixtures/templates/crate.json is a shared template.
    ASSERT_TRUE(fx.load(R"({"objects": [{"name": "A", "template": "crate"}]})"));
    EXPECT_NE(fx.world().find_path("A/Lid"), nullptr);
    // The template names itself and no object uses it, so the cycle must be reported from the
    // template alone, as an error and not as endless recursion.
    const std::string err = fx.load_error(R"({"templates": {"Loop": {"template": "Loop"}}, "objects": []})");
    EXPECT_NE(err.find("contains itself"), std::string::npos) << err;
}

}  // namespace
}  // namespace crane
