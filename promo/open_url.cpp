/*
 * Passes the link from the scene unchanged to the link opener.
 */
#include "promo/open_url.h"

#include "engine/platform/link_opener.h"

namespace crane {

CRANE_CLASS(OpenUrl)

void OpenUrl::OpenLink() { open_link(link); }

}  // namespace crane
