/*
 * Turns the "promo" part of the game profile into PromoSettings and decides which list address a
 * banner uses. PromoSettings::read works downwards, with read_row taking one publisher and
 * read_text one value. Warnings carry the place passed down to them, and a bad part costs only
 * that part. Nothing is cached: each read goes through the profile document again.
 */
#include "promo/promo_settings.h"

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/core/game_profile.h"
#include "engine/core/log.h"
#include "engine/platform/link_opener.h"

namespace crane {

namespace {

// out is written only when the result is true, so the caller's default survives. A missing key and
// a null both count as not set and give no warning.
bool read_text(const nlohmann::json& j, const char* key, std::string& out, const std::string& place) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return false;
    if (!it->is_string()) {
        Log::warning("Game profile: " + place + ".\"" + key + "\" is not a text; ignored");
        return false;
    }
    out = it->get<std::string>();
    return true;
}

// ok turns true only at the end. After an early return the row may be partly filled and the caller
// must drop it.
PublisherRow read_row(const nlohmann::json& j, const std::string& place, bool& ok) {
    PublisherRow row;
    ok = false;
    if (!j.is_object()) {
        Log::warning("Game profile: " + place + " is not an object; skipped");
        return row;
    }
    auto names = j.find("names");
    if (names == j.end() || !names->is_array() || names->empty()) {
        Log::warning("Game profile: " + place + ".\"names\" is not a list of texts; the row is skipped");
        return row;
    }
    for (const auto& n : *names) {
        if (!n.is_string()) {
            Log::warning("Game profile: " + place + ".\"names\" holds something other than a text; the row is skipped");
            return row;
        }
        row.names.push_back(n.get<std::string>());
    }
    // A link of the wrong type gives two warnings, read_text's and this one; a missing or empty
    // link gives only this one.
    if (!read_text(j, "link", row.link, place) || row.link.empty()) {
        Log::warning("Game profile: " + place + " has no \"link\"; the row is skipped");
        return row;
    }
    // Said, not mended: the row still takes part in matching, so a bad link shows here
    // rather than as a button that silently does nothing.
    if (std::string why; !is_openable_link(row.link, &why))
        Log::warning("Game profile: " + place + ".\"link\" would not be opened: " + why);
    // The result is ignored on purpose: a row without a prefix is still valid and keeps the field
    // empty.
    read_text(j, "app_page_prefix", row.app_page_prefix, place);
    ok = true;
    return row;
}

}  // namespace

bool PublisherRow::matches(const std::string& company) const {
    for (const auto& n : names)
        if (n == company) return true;
    return false;
}

PromoSettings PromoSettings::read(const GameProfile& profile) {
    PromoSettings s;
    if (!profile.document || !profile.document->is_object()) return s;
    auto it = profile.document->find("promo");
    if (it == profile.document->end() || it->is_null()) return s;
    if (!it->is_object()) {
        Log::warning("Game profile: \"promo\" is not an object; its promotion settings are ignored");
        return s;
    }
    read_text(*it, "list_url", s.list_url, "\"promo\"");
    auto rows = it->find("publishers");
    if (rows != it->end() && !rows->is_null()) {
        if (!rows->is_array()) {
            Log::warning("Game profile: \"promo\".\"publishers\" is not a list; ignored");
        } else {
            // The index in the place counts all rows from 0, skipped ones too, so a warning points
            // at the row as it stands in the profile.
            for (std::size_t i = 0; i < rows->size(); ++i) {
                bool ok = false;
                PublisherRow row = read_row((*rows)[i], "\"promo\".\"publishers\"[" + std::to_string(i) + "]", ok);
                if (ok) s.publishers.push_back(std::move(row));
            }
        }
    }
    return s;
}

std::string PromoSettings::list_address(const std::string& scene_url, PromoUrlSource* source) const {
    auto from = [source](PromoUrlSource s) {
        if (source) *source = s;
    };
    // getenv gives null for an unset variable, and one set to an empty text is passed over as
    // well.
    if (const char* env = std::getenv("CRANE_PROMO_URL"); env && *env) {
        from(PromoUrlSource::environment);
        return env;
    }
    if (!list_url.empty()) {
        from(PromoUrlSource::profile);
        return list_url;
    }
    // The source is reported as the scene even when scene_url is empty and there is no address at
    // all.
    from(PromoUrlSource::scene);
    return scene_url;
}

}  // namespace crane
