/*
 * Keeps the identity of the process in one shared state object. The two names are written and
 * copied out under its mutex, while the development flag is atomic and needs no lock.
 */
#include "engine/platform/app_identity.h"

#include <atomic>
#include <mutex>

namespace crane {
namespace {

struct IdentityState {
    std::mutex mutex;
    std::string package;
    std::string company;
    std::atomic<bool> development_on{false};
};

IdentityState& state() {
    // Built on first use, so it is ready even for callers that run during static initialisation.
    static IdentityState s;
    return s;
}

}  // namespace

void AppIdentity::set(std::string_view package, std::string_view company) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.package.assign(package);
    s.company.assign(company);
}

std::string AppIdentity::package() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.package;
}

std::string AppIdentity::company() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.company;
}

bool AppIdentity::development() {
    return built_for_development() || state().development_on.load(std::memory_order_relaxed);
}

void AppIdentity::set_development(bool on) { state().development_on.store(on, std::memory_order_relaxed); }

}  // namespace crane
