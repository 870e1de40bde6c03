/*
 * Turns the compile-time build settings into keyed records. The rows are inserted again only when
 * beginLoad() finds the table unloaded or the language name changed.
 */
#include "config/CommonTemplate.h"

#include "config/BuildSettings.h"

void CommonTemplate::InitData() {
    if (!beginLoad()) return;
    const std::pair<const char*, const char*> rows[] = {
        {"THIS_APP_ID", build::kAppId},
        {"THIS_APP_STORE_URL", build::kAppStoreUrl},
        {"THIS_APP_STORE_URL_LONG", build::kAppStoreUrlLong},
        {"GOOGLE_ADS_ID", build::kBannerAdUnit},
        {"GOOGLE_ADS_ID_INTERSTITIAL", build::kInterstitialAdUnit},
        {"EMAIL_FEEDBACK", build::kEmailFeedback},
        {"EMAIL_SHARE", build::kEmailShare},
    };
    for (const auto& [name, value] : rows) {
        auto record = std::make_unique<CommonTemplate>();
        // Lookups need the prefix too: kAppId is found under "Google:THIS_APP_ID".
        record->Key = std::string(build::kStorePrefix) + name;
        record->Value = value;
        std::string key = record->Key;
        insert(key, std::move(record));
    }
}
