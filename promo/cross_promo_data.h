#pragma once
// The once-per-run flag of the cross-promotion banners: false when the game starts,
// never set back during the run, kept across scene changes.

namespace crane {

struct CrossPromoData {
    static bool isCrossShowed;
};

}  // namespace crane
