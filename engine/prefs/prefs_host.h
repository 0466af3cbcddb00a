#pragma once
// The world's preference store, as a system: it keeps the store (in memory until the
// app sets a stored one), ticks its autosave at the end of every frame and saves it
// when the game quits. World::prefs() and World::set_prefs() are defined beside it, so
// the core names the store without depending on it.
#include <memory>

#include "engine/core/world_system.h"
#include "engine/prefs/pref_store.h"

namespace crane {

class PrefsHost : public WorldSystem {
public:
    explicit PrefsHost(World&);

    PrefStore& store() { return *store_; }
    void set_store(std::unique_ptr<PrefStore> store) { store_ = std::move(store); }

    SystemPhase phase() const override { return SystemPhase::prefs; }
    void frame_end(double unscaled_dt) override { store_->tick(unscaled_dt); }
    void on_quit() override { store_->save_at_quit(); }

private:
    std::unique_ptr<PrefStore> store_;
};

}  // namespace crane
