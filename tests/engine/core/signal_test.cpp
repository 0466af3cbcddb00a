#include "engine/core/signal.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace crane {
inline namespace CRANE_UNIT_ID {

TEST(Signal, RaisesSubscribersInOrderAndRemovesByToken) {
    Signal s;
    s.raise();  // nobody listens: nothing happens
    std::string calls;
    auto a = s.add([&] { calls += "a"; });
    auto b = s.add([&] { calls += "b"; });
    auto c = s.add([&] { calls += "c"; });
    EXPECT_EQ(s.size(), 3u);
    s.raise();
    EXPECT_EQ(calls, "abc");

    EXPECT_TRUE(s.remove(b));
    EXPECT_FALSE(s.remove(b));              // already gone
    EXPECT_FALSE(s.remove({}));             // unset token
    EXPECT_FALSE(s.add({}).is_set());       // an empty callback is not added
    calls.clear();
    s();
    EXPECT_EQ(calls, "ac");
    EXPECT_TRUE(s.contains(a));
    EXPECT_FALSE(s.contains(b));

    // The same callback twice is two subscriptions, removed one at a time.
    Signal twice;
    int n = 0;
    auto cb = [&] { ++n; };
    auto t1 = twice.add(cb);
    twice.add(cb);
    twice.raise();
    EXPECT_EQ(n, 2);
    twice.remove(t1);
    twice.raise();
    EXPECT_EQ(n, 3);
    (void)c;
}

TEST(Signal, TokensOfOneSignalDoNotRemoveFromAnother) {
    Signal one, two;
    int hits = 0;
    auto t = one.add([&] { ++hits; });
    two.add([&] { hits += 10; });
    EXPECT_FALSE(two.remove(t));
    EXPECT_FALSE(two.contains(t));
    one.raise();
    two.raise();
    EXPECT_EQ(hits, 11);
}

// Changes made from inside a raise: the raise calls those present when it started.
struct ReentryCase {
    const char* name;
    // Runs as subscriber "b" in the list a, b, c; may change the list.
    std::function<void(Signal&, std::vector<Signal::Connection>&, std::string&)> in_b;
    std::string first_raise;
    std::string second_raise;
};

TEST(Signal, ChangesFromInsideARaiseCountFromTheNextRaise) {
    const std::vector<ReentryCase> cases = {
        {"b adds d", [](Signal& s, auto&, std::string& log) { s.add([&log] { log += "d"; }); }, "abc", "abcd"},
        {"b removes itself", [](Signal& s, auto& t, std::string&) { s.remove(t[1]); }, "abc", "ac"},
        {"b removes c, still called this time", [](Signal& s, auto& t, std::string&) { s.remove(t[2]); }, "abc", "ab"},
        {"b removes a", [](Signal& s, auto& t, std::string&) { s.remove(t[0]); }, "abc", "bc"},
        {"b clears the list", [](Signal& s, auto&, std::string&) { s.clear(); }, "abc", ""},
        {"b removes itself and adds d",
         [](Signal& s, auto& t, std::string& log) {
             s.remove(t[1]);
             s.add([&log] { log += "d"; });
         },
         "abc", "acd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Signal s;
        std::string log;
        std::vector<Signal::Connection> tokens;
        bool armed = true;
        tokens.push_back(s.add([&] { log += "a"; }));
        tokens.push_back(s.add([&] {
            log += "b";
            if (armed) {
                armed = false;
                c.in_b(s, tokens, log);
            }
        }));
        tokens.push_back(s.add([&] { log += "c"; }));
        s.raise();
        EXPECT_EQ(log, c.first_raise);
        log.clear();
        s.raise();
        EXPECT_EQ(log, c.second_raise);
    }
}

TEST(Signal, ARaiseFromInsideARaiseRunsWholeAndTheOuterGoesOn) {
    Signal s;
    std::string log;
    int depth = 0;
    s.add([&] {
        log += "a";
        if (depth++ == 0) s.raise();
    });
    s.add([&] { log += "b"; });
    s.raise();
    EXPECT_EQ(log, "aabb");
}

TEST(Signal, ACallbackRemovedDuringTheRaiseStaysAliveUntilItReturns) {
    // The callback owns state through its captures; removing it while it runs must not
    // free that state under it.
    Signal s;
    Signal::Connection self;
    auto owned = std::make_shared<std::string>("alive");
    std::weak_ptr<std::string> watch = owned;
    std::string seen;
    self = s.add([&s, &self, &seen, owned] {
        s.remove(self);
        seen = *owned;  // still valid
    });
    owned.reset();
    s.raise();
    EXPECT_EQ(seen, "alive");
    EXPECT_TRUE(watch.expired());  // freed once the raise let go of it
}

TEST(ScopedConnection, RemovesItselfAndMayOutliveTheSignal) {
    Signal s;
    int hits = 0;
    {
        ScopedConnection c = s.add_scoped([&] { ++hits; });
        EXPECT_TRUE(c.connected());
        s.raise();
    }
    s.raise();
    EXPECT_EQ(hits, 1);
    EXPECT_TRUE(s.empty());

    // Moves hand the subscription on; the moved-from one no longer owns it.
    ScopedConnection outer;
    {
        ScopedConnection inner = s.add_scoped([&] { ++hits; });
        outer = std::move(inner);
        EXPECT_FALSE(inner.connected());  // NOLINT(bugprone-use-after-move)
    }
    s.raise();
    EXPECT_EQ(hits, 2);
    outer.disconnect();
    EXPECT_FALSE(outer.connected());
    s.raise();
    EXPECT_EQ(hits, 2);

    // Released: stays subscribed after the object goes.
    Signal::Connection kept;
    {
        ScopedConnection c = s.add_scoped([&] { ++hits; });
        kept = c.release();
    }
    s.raise();
    EXPECT_EQ(hits, 3);
    EXPECT_TRUE(s.remove(kept));

    // The signal goes first: the connection's end is harmless.
    auto early = std::make_unique<Signal>();
    ScopedConnection late = early->add_scoped([&] { ++hits; });
    early.reset();
    EXPECT_FALSE(late.connected());
    late.disconnect();
}

TEST(ScopedConnection, DisconnectingFromInsideTheRaise) {
    Signal s;
    std::string log;
    std::optional<ScopedConnection> c;
    c.emplace(s.add_scoped([&] {
        log += "x";
        c.reset();  // destroys the connection, and with it the subscription
    }));
    s.add([&] { log += "y"; });
    s.raise();
    s.raise();
    EXPECT_EQ(log, "xyy");
}

}  // namespace
}  // namespace crane
