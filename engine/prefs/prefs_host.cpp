/*
 * Starts the host on an in-memory store, so World::prefs() has one to return before
 * World::set_prefs() replaces it.
 */
#include "engine/prefs/prefs_host.h"

#include "engine/core/world.h"

namespace crane {

PrefsHost::PrefsHost(World&) : store_(std::make_unique<PrefStore>(PrefStore::in_memory())) {}

PrefStore& World::prefs() { return system<PrefsHost>().store(); }

void World::set_prefs(std::unique_ptr<PrefStore> store) { system<PrefsHost>().set_store(std::move(store)); }

}  // namespace crane
