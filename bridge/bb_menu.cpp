/*
 * Runs the bridge menu as a chain of presses: a location redraws the bridge cards, an open bridge
 * leads to its levels, and a level stores the choice and loads the routing scene. These steps
 * share the chosen location, bridge and level and a cached money value. Lock states and prices are
 * read from the preference store again when cards or level buttons are redrawn. Money is loaded
 * only at start, so code that changes it must update both the cache and the store.
 */
#include "bridge/bb_menu.h"

#include <algorithm>
#include <array>

#include "bridge/progress_keys.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_box.h"
#include "engine/ui/text.h"

namespace crane {

namespace keys = progress_keys;

namespace {

void set_active(const Handle<SceneObject>& h, bool on) {
    if (SceneObject* o = h.get()) o->set_active(on);
}

void set_child_active(SceneObject& o, std::size_t child, bool on) {
    if (SceneObject* c = o.child(child)) c->set_active(on);
}

void set_interactable(SceneObject& o, bool on) {
    if (auto* b = o.get_component<ui::Button>()) b->set_interactable(on);
}

// The buy button on a locked look says the location's own price of the bridge.
void show_price(SceneObject& locked_look, std::optional<int> price) {
    // The locked look's children are searched for buttons, and the first text found under one
    // takes the words; a price of 0 reads "Buy 0", while a missing price reads "Not for sale".
    for (std::size_t i = 0; i < locked_look.child_count(); ++i) {
        SceneObject* buy = locked_look.child(i);
        if (!buy || !buy->get_component<ui::Button>()) continue;
        std::vector<ui::Text*> words;
        buy->get_components_in_children<ui::Text>(words, true);
        if (!words.empty()) words.front()->set_text(price ? "Buy " + std::to_string(*price) : "Not for sale");
    }
}

void place(SceneObject& o, float x, float y) {
    if (auto* box = o.get_component<ui::RectBox>()) box->anchored_position = Vec2(x, y);
}

// Opens bridge `bridge` of the chosen location once `reached_key` is reached.
void unlock_rule(PrefStore& prefs, std::string_view reached_key, int location, int bridge) {
    if (!keys::level_reached(prefs, reached_key)) return;
    keys::unlock_bridge(prefs, location, bridge);
    prefs.set_int(keys::level_stars_key(0, bridge, 0), keys::level_open);
}

// Card positions are 160 apart and symmetric about 0; ArrangeBridges walks this array over
// UI_Bridges, so its size must not exceed bridge_button_count.
constexpr std::array<float, 4> bridge_x = {-240, -80, 80, 240};
// Half the distance between neighbouring level buttons: the layout steps by 2 * 60 = 120.
constexpr float level_spacing = 60;
constexpr int one_row_max = 6;
constexpr int upper_row_count = 5;
constexpr float upper_row_y = 50;
constexpr float lower_row_y = -90;

}  // namespace

std::string BB_menu::where() const { return "BB_menu on \"" + object().path() + "\""; }

void BB_menu::on_start() {
    PrefStore& prefs = world().prefs();
    // The first-run values go in before money is read, so the cached amount reflects whatever they
    // set.
    if (keys::first_run_needed(prefs)) keys::write_first_run(prefs);
    money = keys::money(prefs);
}

// Redraws the amount every frame from the cached value, so no caller has to refresh the text after
// changing money.
void BB_menu::on_frame() {
    if (SceneObject* o = MoneyText.get())
        if (auto* t = o->get_component<ui::Text>()) t->set_text(std::to_string(money));
}

void BB_menu::Butt_SelectLocation(int q) {
    ChosenLocation = q;
    ArrangeBridges();
}

void BB_menu::Butt_SelectBridge(int q) {
    if (!keys::bridge_listed_open(world().prefs(), ChosenLocation, q)) {
        notify("Bridge " + std::to_string(q + 1) + " is locked: buy it to play it");
        return;
    }
    ChosenBridge = q;
    set_active(BridgePanel, false);
    set_active(LevelsPanel, true);
    ArrangeLevels();
}

void BB_menu::Butt_SelectLevel(int q) {
    ChosenLevel = q;
    // Stored before the load, because the routing scene picks the mission scene from the stored
    // location, and the mission managers read the bridge and level back at start.
    keys::write_choice(world().prefs(), ChosenLocation, ChosenBridge, ChosenLevel);
    set_active(LoadingPanel, true);
    world().load_scene(mission_scene);
}

// Refuses in turn an open bridge, one with no price, a negative price and too little money;
// nothing is changed until those checks have passed. Cached and stored money then drop together:
// with 500 in hand and a price of 300, both become 200. Money equal to the price is enough.
void BB_menu::Butt_BuyBridge(int q) {
    PrefStore& prefs = world().prefs();
    const std::string bridge = "Bridge " + std::to_string(q) + " of location " + std::to_string(ChosenLocation);
    if (keys::bridge_listed_open(prefs, ChosenLocation, q)) {
        Log::info(bridge + " is already open");
        return;
    }
    const std::optional<int> price = keys::bridge_cost(prefs, ChosenLocation, q);
    if (!price) {
        Log::warning(bridge + " has no price (no key \"" + keys::bridge_cost_key(ChosenLocation, q) +
                     "\"): not bought");
        notify("Bridge " + std::to_string(q + 1) + " is not for sale");
        return;
    }
    // A negative price would pay the player for opening a bridge.
    if (*price < 0) {
        Log::warning(bridge + " has a negative price " + std::to_string(*price) + ": not bought");
        return;
    }
    if (money < *price) {
        Log::info(bridge + " costs " + std::to_string(*price) + ", money is " + std::to_string(money) +
                  ": not bought");
        notify("Bridge " + std::to_string(q + 1) + " costs " + std::to_string(*price) + ", you have " +
               std::to_string(money) + ": not bought");
        return;
    }
    money -= *price;
    keys::set_money(prefs, money);
    keys::unlock_bridge(prefs, ChosenLocation, q);
    const std::string first_level = keys::level_stars_key(ChosenLocation, q, 0);
    // Only a locked or missing first level is opened; one with another state keeps it, so stars
    // already won there survive the purchase.
    if (prefs.get_int(first_level, keys::level_locked) == keys::level_locked)
        prefs.set_int(first_level, keys::level_open);
    // Money went down: a crash now must not give the price back.
    // The outcome comes after the menu may be gone: the message carries its own words.
    prefs.save_now([place = where(), bridge](const SaveResult& saved) {
        if (!saved.ok) Log::error(place + ": the purchase of " + bridge + " is not saved yet: " + saved.error);
    });
    Log::info(bridge + " bought for " + std::to_string(*price));
    ArrangeBridges();
}

void BB_menu::ButtonReward() {
    set_active(LoadingAdsPanel, true);
    if (const SceneObject* t = RewardTemplate.get())
        world().instantiate(*t);
    else
        Log::error(where() + ": no RewardTemplate");
    // The panel goes away after 3 seconds even when there was no template to instantiate.
    call_later("HideLoadingAdsPanel", loading_ads_seconds);
}

void BB_menu::HideLoadingAdsPanel() { set_active(LoadingAdsPanel, false); }

void BB_menu::notify(const std::string& text) {
    SceneObject* o = NoticeText.get();
    if (!o) return;
    if (auto* t = o->get_component<ui::Text>()) t->set_text(text);
    o->set_active(true);
    // A later notice keeps the screen for its own full time.
    cancel_calls("HideNotice");
    call_later("HideNotice", notice_seconds);
}

void BB_menu::HideNotice() { set_active(NoticeText, false); }

// Adds the fixed reward through money_plus and stores the sum, keeping the cached value that
// purchases check equal to the stored one.
void BB_menu::EarnSomeMoney() {
    money = keys::money_plus(money, keys::reward_pay);
    keys::set_money(world().prefs(), money);
}

void BB_menu::ForTestPurposes() { keys::write_developer_set(world().prefs()); }

void BB_menu::ArrangeBridges() {
    // Cards and cost labels are indexed by fixed position below, so short lists stop here, before
    // any lock is opened or card changed.
    if (UI_Bridges.size() < bridge_button_count || UI_BridgeCost.size() < cost_label_count) {
        Log::error(where() + ": needs " + std::to_string(bridge_button_count) + " UI_Bridges and " +
                   std::to_string(cost_label_count) + " UI_BridgeCost");
        return;
    }
    for (std::size_t b = 0; b < bridge_x.size(); ++b)
        if (SceneObject* o = UI_Bridges[b].get()) place(*o, bridge_x[b], 0);

    // The rules run before the cards are drawn, so a bridge they open shows as open in this same
    // pass. Level index 4 of bridge 0 opens bridge 1, and level index 4 of bridge 1 opens bridge
    // 2.
    PrefStore& prefs = world().prefs();
    // Location 0's levels decide both rules; the lock opened is the chosen location's.
    unlock_rule(prefs, keys::level_stars_key(0, 0, 4), ChosenLocation, 1);
    unlock_rule(prefs, keys::level_stars_key(0, 1, 4), ChosenLocation, 2);

    for (int b = 0; b < cost_label_count; ++b) set_active(UI_BridgeCost[static_cast<std::size_t>(b)], false);
    // The loop below hides this card when the location's count list has fewer than four bridges,
    // so it is shown again first.
    set_active(UI_Bridges[3], true);
    const std::vector<int>* counts = level_counts_of(ChosenLocation);
    // Every card shows its lock, the fourth too: a card that looks open must open.
    for (int b = 0; b < bridge_button_count; ++b) {
        const auto at = static_cast<std::size_t>(b);
        SceneObject* o = UI_Bridges[at].get();
        if (!o) continue;
        // A bridge the location's scene does not have gets no card.
        if (counts && !counts->empty() && b >= static_cast<int>(counts->size())) {
            o->set_active(false);
            continue;
        }
        const bool open = keys::bridge_listed_open(prefs, ChosenLocation, b);
        show_card_picture(b);
        set_child_active(*o, 0, open);
        set_child_active(*o, 1, !open);
        // A locked bridge stays pressable: its button is where a purchase starts.
        if (open) set_interactable(*o, true);
        if (!open)
            if (SceneObject* locked = o->child(1)) show_price(*locked, keys::bridge_cost(prefs, ChosenLocation, b));
    }
}

// The open look is a card's first child; its Image carries the picture.
void BB_menu::show_card_picture(int bridge) {
    // Taken once, before any sprite is replaced. Cards without an image add an empty entry, so
    // positions still match UI_Bridges.
    if (scene_card_pictures_.empty()) {
        for (const auto& card : UI_Bridges) {
            SceneObject* look = card.get() ? card.get()->child(0) : nullptr;
            const auto* image = look ? look->get_component<ui::Image>() : nullptr;
            scene_card_pictures_.push_back(image ? image->sprite : SpriteRef{});
        }
    }
    const auto at = static_cast<std::size_t>(bridge);
    SceneObject* card = at < UI_Bridges.size() ? UI_Bridges[at].get() : nullptr;
    SceneObject* look = card ? card->child(0) : nullptr;
    auto* image = look ? look->get_component<ui::Image>() : nullptr;
    if (!image) return;
    const std::vector<SpriteRef>* pictures = card_pictures_of(ChosenLocation);
    // Falls back to the scene's own picture when the location has none for this card; without
    // that, a card would keep the picture of the location shown before.
    if (pictures && at < pictures->size() && !(*pictures)[at].empty())
        image->sprite = (*pictures)[at];
    else if (at < scene_card_pictures_.size())
        image->sprite = scene_card_pictures_[at];
}

const std::vector<SpriteRef>* BB_menu::card_pictures_of(int location) const {
    return location == 0 ? &CardPictures0 : location == 1 ? &CardPictures1 : location == 2 ? &CardPictures2 : nullptr;
}

const std::vector<int>* BB_menu::level_counts_of(int location) const {
    return location == 0 ? &LevelCounts0 : location == 1 ? &LevelCounts1 : location == 2 ? &LevelCounts2 : nullptr;
}

// A non-empty list decides alone: with {5, 5, 3}, bridge 2 gives 3 and bridge 3 gives no count.
// The fixed menu count serves only an empty list or an unknown location.
std::optional<int> BB_menu::level_count() const {
    const std::vector<int>* counts = level_counts_of(ChosenLocation);
    if (counts && ChosenBridge >= 0 && ChosenBridge < static_cast<int>(counts->size()))
        return (*counts)[static_cast<std::size_t>(ChosenBridge)];
    if (counts && !counts->empty()) return std::nullopt;  // a bridge its scene does not have
    return keys::menu_level_count(ChosenBridge);
}

void BB_menu::ArrangeLevels() {
    if (const std::optional<int> count = level_count()) MaxLevels = *count;
    EnableLevels(MaxLevels);

    PrefStore& prefs = world().prefs();
    const int shown = std::clamp(MaxLevels, 0, static_cast<int>(UI_Levels.size()));
    for (int v = 0; v < shown; ++v) {
        const std::string key = keys::level_stars_key(ChosenLocation, ChosenBridge, v);
        // A level with no stored state is written as locked, even where its button object is
        // unset.
        if (!prefs.has_key(key)) prefs.set_int(key, keys::level_locked);
        const bool playable = prefs.get_int(key, keys::level_locked) != keys::level_locked;
        SceneObject* o = UI_Levels[static_cast<std::size_t>(v)].get();
        if (!o) continue;
        set_child_active(*o, 0, playable);
        set_child_active(*o, 2, !playable);
        set_interactable(*o, playable);
        // The stars won so far: Stars[3] for a won level, Stars[0] for an open one.
        const int state = prefs.get_int(key, keys::level_locked);
        if (playable && state >= 0 && state < static_cast<int>(Stars.size()))
            if (SceneObject* stars = o->child(1))
                if (auto* image = stars->get_component<ui::Image>()) image->sprite = Stars[static_cast<std::size_t>(state)];
    }

    for (int j = 0; j < shown; ++j) {
        SceneObject* o = UI_Levels[static_cast<std::size_t>(j)].get();
        if (!o) continue;
        // Up to six buttons form one row centred on 0: five levels give -240, -120, 0, 120 and
        // 240. From seven on, the first five fill the upper row at those same positions and the
        // rest are centred below: with nine levels, the last four stand at -180, -60, 60 and 180.
        if (MaxLevels <= one_row_max) {
            place(*o, static_cast<float>(2 * j + 1 - MaxLevels) * level_spacing, 0);
        } else if (j < upper_row_count) {
            place(*o, static_cast<float>(2 * j - 4) * level_spacing, upper_row_y);
        } else {
            place(*o, static_cast<float>(2 * (j - upper_row_count) - (MaxLevels - 6)) * level_spacing, lower_row_y);
        }
    }
}

void BB_menu::EnableLevels(int MaxLvl) {
    // Touches no more than ten buttons, and fewer when the list is short; with MaxLvl 6, buttons 0
    // to 5 are switched on and 6 to 9 off.
    const int count = std::min(level_button_count, static_cast<int>(UI_Levels.size()));
    if (static_cast<int>(UI_Levels.size()) < level_button_count)
        Log::error(where() + ": needs " + std::to_string(level_button_count) + " UI_Levels, has " +
                   std::to_string(UI_Levels.size()));
    for (int n = 0; n < count; ++n) set_active(UI_Levels[static_cast<std::size_t>(n)], n < MaxLvl);
}


CRANE_CLASS(BB_menu)

}  // namespace crane
