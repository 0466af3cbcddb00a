// The physics benchmark compares our frame with bare Bullet loops; the comparison only
// means something while all of them see the same ray hits, trigger entries and touching
// pairs. A short run of each layout and path holds them equal.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>

#include "bench/bridge_bench_world.h"
#include "engine/core/log.h"

namespace crane::bench {

CRANE_CLASS(BenchHookListener)

void PrintTo(const BridgeCounts& c, std::ostream* os) {
    *os << "{hits " << c.hits << ", enters " << c.enters << ", contacts " << c.contacts << "}";
}

inline namespace CRANE_UNIT_ID {

struct AgreementCase {
    HookPath path;
    Layout layout;
};

void PrintTo(const AgreementCase& c, std::ostream* os) {
    *os << (c.path == HookPath::crossing ? "crossing " : "near_start ") << layout_name(c.layout);
}

constexpr int pieces = 1000;

template <class W>
BridgeCounts short_run(W& w) {
    w.settle();
    for (long long i = 0; i < 3 * crossing_period(pieces); ++i) w.run_frame();
    return w.counts;
}

class BenchAgreement : public ::testing::TestWithParam<AgreementCase> {};

TEST_P(BenchAgreement, OursAndTheBareLoopsCountTheSame) {
    const AgreementCase c = GetParam();
    OurBridgeWorld ours(pieces, c.layout, c.path);
    BareBridgeWorld best(pieces, true, c.path), naive(pieces, false, c.path);
    const BridgeCounts o = short_run(ours);
    EXPECT_GT(o.hits, 0);
    EXPECT_GT(o.enters, 0);
    EXPECT_GT(o.contacts, o.enters);
    EXPECT_EQ(o, short_run(best));
    EXPECT_EQ(o, short_run(naive));
}

INSTANTIATE_TEST_SUITE_P(Layouts, BenchAgreement,
                         ::testing::Values(AgreementCase{HookPath::crossing, Layout::own_root},
                                           AgreementCase{HookPath::crossing, Layout::shared_root},
                                           AgreementCase{HookPath::crossing, Layout::piece_roots},
                                           AgreementCase{HookPath::near_start, Layout::shared_root}),
                         [](const auto& named) {
                             return std::string(named.param.path == HookPath::crossing ? "crossing_" : "near_start_") +
                                    layout_name(named.param.layout);
                         });

// The crossing hook reaches the far end of the deck, over two columns of twenty; the
// other keeps to the first 1,000 pieces.
TEST(BenchAgreement, OnlyTheCrossingHookReachesTheFarEnd) {
    constexpr int large = 50000;
    float crossing_reach = 0, near_reach = 0;
    std::set<float> columns;
    for (long long f = 0; f < crossing_period(large); ++f) {
        const Vec3 at = hook_position(HookPath::crossing, large, f);
        crossing_reach = std::max(crossing_reach, at.x);
        columns.insert(at.z);
        near_reach = std::max(near_reach, hook_position(HookPath::near_start, large, f).x);
    }
    EXPECT_GE(crossing_reach, deck_length(large) - pitch);
    EXPECT_EQ(columns.size(), 2u);
    EXPECT_NEAR(near_reach, deck_length(near_start_pieces), pitch);
}

}  // namespace
}  // namespace crane::bench
