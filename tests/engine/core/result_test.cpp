// One result for every operation that can fail: unset, it is a failure, so a result
// nobody filled in never reads as success.
#include <gtest/gtest.h>

#include <type_traits>

#include "engine/core/game_profile.h"
#include "engine/core/result.h"
#include "engine/core/scene_loader.h"
#include "engine/core/world.h"
#include "engine/net/download_worker.h"
#include "engine/physics/physics_build.h"
#include "engine/prefs/pref_file.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/ui_system.h"

namespace crane {
inline namespace CRANE_UNIT_ID {

TEST(Result, UnsetIsAFailureAndTheFlagIsTheTest) {
    // The unset and the success rows both have an empty error, so the text cannot tell them apart;
    // only the flag decides.
    struct Case {
        Result r;
        bool ok;
        const char* error;
    } cases[] = {
        {Result{}, false, ""},
        {Result::success(), true, ""},
        {Result::failure("no disk"), false, "no disk"},
        {LoadResult{}, false, ""},
        {SaveResult{}, false, ""},
        {ui::UiResult{}, false, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.r.ok, c.ok) << c.error;
        // The conversion to bool is checked apart from the flag, so the two cannot drift apart.
        EXPECT_EQ(static_cast<bool>(c.r), c.ok) << c.error;
        EXPECT_EQ(c.r.error, c.error);
    }
}

TEST(Result, EveryResultIsTheOneType) {
    // Plain aliases, checked at compile time: these results pass between layers without any
    // conversion.
    static_assert(std::is_same_v<LoadResult, Result>);
    static_assert(std::is_same_v<SaveResult, Result>);
    static_assert(std::is_same_v<ui::UiResult, Result>);
    // Results that carry a payload derive from Result instead, so code that takes a Result can
    // read their flag and error.
    static_assert(std::is_base_of_v<Result, BuildResult<PhysicsBody>>);
    static_assert(std::is_base_of_v<Result, ProfileResult>);
    static_assert(std::is_base_of_v<Result, BuiltScene>);
    static_assert(std::is_base_of_v<Result, pref_file::Decoded>);
    static_assert(std::is_base_of_v<Result, DownloadWorker::Result>);
    // Deriving alone does not prove the default: a constructor or a second ok member in the
    // derived type could change it, so each one is also built unset.
    EXPECT_FALSE(ProfileResult{}.ok);
    EXPECT_FALSE(BuiltScene{}.ok);
    EXPECT_FALSE(pref_file::Decoded{}.ok);
    EXPECT_FALSE(DownloadWorker::Result{}.ok);
    EXPECT_FALSE(BuildResult<PhysicsBody>{}.ok);
}

}  // namespace
}  // namespace crane
