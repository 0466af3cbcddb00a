/*
 * Writes each contact as a line led by the physics step count, and can strip that number for
 * comparisons that ignore timing. It also reads fixture text, which comes back empty when the file
 * cannot be opened.
 */
#include "tests/engine/physics/physics_test_support.h"

#include <fstream>
#include <sstream>

#include "engine/core/world.h"

CRANE_CLASS_NAMED(crane::test::ContactRecorder, "ContactRecorder")

namespace crane::test {

void ContactRecorder::note(const std::string& kind, Collider& other) {
    const long long n = world().system<PhysicsWorld>().step_count();
    lines.push_back(std::to_string(n) + " " + kind + " " + other.object().name());
    if (action) action(*this, kind, other);
}

std::string fixture_scene(const std::string& name) {
    std::ifstream in(source_dir() / "tests" / "fixtures" / "physics" / name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> ContactRecorder::kinds_and_names() const {
    std::vector<std::string> out;
    // Cuts after the first space only: "3 trigger_enter Target" becomes "trigger_enter Target".
    for (const auto& l : lines) out.push_back(l.substr(l.find(' ') + 1));
    return out;
}

}  // namespace crane::test
