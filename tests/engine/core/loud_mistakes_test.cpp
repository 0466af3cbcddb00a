// Programmer mistakes that used to pass in silence: a component class never registered,
// a delayed call to an operation that does not exist, a handle followed after its object
// went. Each says so at the place it is made.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/assert.h"
#include "tests/harness/fixture_world.h"

namespace crane {
inline namespace CRANE_UNIT_ID {

// Has no CRANE_CLASS line, which is the mistake under test: the object accepts the component, but
// its frame hook is not called.
struct NeverRegistered : Behaviour {
    int frames = 0;
    void on_frame() override { ++frames; }
};

struct Caller : Behaviour {
    int pings = 0;
    void Ping() { ++pings; }
    // Delayed calls look an operation up by this text, so it has to match the name the tests pass,
    // capital letter included.
    static void describe(ClassBuilder<Caller>& c) { c.operation("Ping", &Caller::Ping); }
};
CRANE_CLASS(Caller)

// Turns the assert hook into an exception for the length of a test.
class AssertThrows {
public:
    AssertThrows() {
        // Throwing leaves the handle's access before it can go on to use the missing object. The
        // handler that was set before is kept for the destructor.
        old_ = set_assert_handler([](const std::string& m) { throw std::logic_error(m); });
    }
    // Puts the earlier handler back even when a failed ASSERT leaves the test early.
    ~AssertThrows() { set_assert_handler(std::move(old_)); }

private:
    AssertHandler old_;
};

TEST(LoudMistakes, AnUnregisteredComponentClassIsNamed) {
    test::FixtureWorld fx;
    auto& n = fx.make("Lamp").add_component<NeverRegistered>();
    fx.frames(2);
    // The class is named as the compiler spells it, its test's own namespace included.
    EXPECT_TRUE(fx.log().contains(LogLevel::error, "Object \"Lamp\": component class crane::"))
        << (fx.log().lines().empty() ? "" : fx.log().lines().back().text);
    EXPECT_TRUE(fx.log().contains(LogLevel::error, "::NeverRegistered is not registered"));
    EXPECT_EQ(n.frames, 0);  // what the message warns of
    fx.log().clear();
    fx.make("Other").add_component<Caller>();
    EXPECT_FALSE(fx.log().contains(LogLevel::error, "not registered"));
}

TEST(LoudMistakes, ADelayedCallIsCheckedWhenScheduled) {
    test::FixtureWorld fx;
    auto& c = fx.make("C").add_component<Caller>();
    fx.frames(1);
    struct Case {
        const char* operation;
        bool scheduled;
    };
    // The last case shows that names are matched by exact case.
    for (const Case& k : {Case{"Ping", true}, Case{"Pong", false}, Case{"ping", false}}) {
        fx.log().clear();
        c.call_later(k.operation, 2.0);
        EXPECT_EQ(c.is_call_pending(k.operation), k.scheduled) << k.operation;
        EXPECT_EQ(fx.log().contains(LogLevel::error, std::string("Caller has no operation \"") + k.operation + "\""),
                  !k.scheduled)
            << k.operation;
    }
    c.call_repeating("Nope", 0.1, 0.1);
    EXPECT_TRUE(fx.log().contains(LogLevel::error, "no operation \"Nope\" to call later"));
    // Just past the delay of 2.0 seconds. Of all the calls asked for, only the one to Ping was
    // accepted, so it runs once.
    fx.seconds(2.1);
    EXPECT_EQ(c.pings, 1);
}

TEST(LoudMistakes, AHandleFollowedAfterItsObjectWentStops) {
    // Declared before the world so that it is destroyed after it, and the throwing handler stays
    // set for the world's whole life.
    AssertThrows hook;
    test::FixtureWorld fx;
    SceneObject& o = fx.make("Gone");
    auto& c = o.add_component<Caller>();
    Handle<SceneObject> object(&o);
    Handle<Caller> component(&c);
    EXPECT_EQ(object->name(), "Gone");
    EXPECT_EQ((*component).pings, 0);
    fx.world().destroy_now(o);
    EXPECT_EQ(object.get(), nullptr);  // asking is fine
    try {
        (void)object->name();
        // Records a failure without throwing, so the catch below can't mistake it for the assert.
        ADD_FAILURE() << "followed a handle to a destroyed object";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("a handle to a crane::SceneObject was followed, but the object is gone"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_THROW((void)(*component).pings, std::logic_error);
    // A handle that was never set must stop in the same way as one whose object has gone.
    Handle<Caller> never;
    EXPECT_THROW((void)never->pings, std::logic_error);
}

TEST(LoudMistakesDeath, TheDefaultHookStopsTheProgram) {
    // The threadsafe style starts the test program afresh for the child process instead of
    // carrying on from a plain fork, which is unreliable once other threads run.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Handle<SceneObject> never;
    EXPECT_DEATH((void)never->name(), "a handle to a crane::SceneObject was followed");
}

}  // namespace
}  // namespace crane
