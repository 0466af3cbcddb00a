/*
 * Defines the flag that CrossPromoBanner::on_start reads and sets for banners with onceShow.
 */
#include "promo/cross_promo_data.h"

namespace crane {

bool CrossPromoData::isCrossShowed = false;

}  // namespace crane
