/*
 * Picks one link per press from the publisher rows or the package identifier and hands it to the
 * link opener, reading the settings again on each press.
 */
#include "promo/btn_url.h"

#include "engine/core/world.h"
#include "engine/platform/app_identity.h"
#include "engine/platform/link_opener.h"
#include "promo/promo_settings.h"

namespace crane {

CRANE_CLASS(BtnUrl)

void BtnUrl::OpenGameURL() {
    const std::string company = AppIdentity::company();
    const PromoSettings settings = PromoSettings::read(world().profile());
    if (isMoreGames) {
        // A company under none of the rows' names gets nothing, silently.
        for (const PublisherRow& row : settings.publishers)
            if (row.matches(company)) {
                open_link(row.link);
                return;
            }
        return;
    }
    const std::string package = AppIdentity::package();
    if (!settings.publishers.empty()) {
        const PublisherRow& first = settings.publishers.front();
        // Prefix and identifier are joined as they stand, so the prefix has to end right where the
        // identifier begins. Without a prefix or a name match the market address below is used.
        if (!first.app_page_prefix.empty() && first.matches(company)) {
            open_link(first.app_page_prefix + package);
            return;
        }
    }
    open_link("market://details?id=" + package);
}

}  // namespace crane
