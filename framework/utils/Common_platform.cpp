/*
 * Forwards the shared advert calls to the platform layer, filling in the fixed arguments.
 */
#include "framework/utils/Common.h"

#include "config/BuildSettings.h"
#include "config/CommonTemplate.h"
#include "engine/base/Log.h"
#include "framework/utils/ZyUtils.h"

namespace {
// The banner type and the negative placement codes are the platform side's to interpret.
constexpr char kBannerType = '5';
constexpr float kPlacementCode1 = -1.f;
constexpr float kPlacementCode2 = -2.f;
} // namespace

void Common::showAds() {
    // The row's key is the store prefix followed by GOOGLE_ADS_ID; without a row the call still
    // goes out, with an empty unit id.
    const CommonTemplate* row = CommonTemplate::Tem(std::string(build::kStorePrefix) + "GOOGLE_ADS_ID");
    if (!row) ENG_LOG_DEBUG("ZyUtils", "%s: %s", "showAds", "the common table has no banner ad unit");
    // Only y varies: -1 when the last y is -1, otherwise -2.
    const float y = ZyUtils::getAdsLastY() == -1 ? kPlacementCode1 : kPlacementCode2;
    ZyUtils::showAds(row ? row->Value : std::string(), kBannerType, kPlacementCode2, y, 0.f, 0.f, 0,
                     eng::Size());
}

eng::Size Common::getAdsSize() {
    return ZyUtils::getAdsSize(kBannerType);
}

// The location moves from first argument to last.
void Common::showChartBoost(int location, bool force, bool force2) {
    ZyUtils::showChartboost(1, force, force2, location);
}
