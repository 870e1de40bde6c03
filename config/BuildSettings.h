#pragma once

// Per-build values: identifiers and texts that change with the store a build is made for.
// Everything store-specific lives here and nowhere else.

namespace build {

inline constexpr const char* kStorePrefix = "Google:";
inline constexpr const char* kAppId = "com.sweetdays.game";
inline constexpr const char* kAppStoreUrl = "market://details?id=com.sweetdays.game";
inline constexpr const char* kAppStoreUrlLong = "https://sweetdays.example/store/com.sweetdays.game";
inline constexpr const char* kBannerAdUnit = "sweetdays-banner";
inline constexpr const char* kInterstitialAdUnit = "sweetdays-interstitial";
/// Recipient, "|", subject prefix ending in " V" (the app version is appended when used).
inline constexpr const char* kEmailFeedback = "feedback@sweetdays.example|Sweet Days Feedback V";
/// Recipient (empty), subject, body with one "%s" for the store link, and an empty last field.
inline constexpr const char* kEmailShare =
    "|Look at my Sweet Days look!|I made this in Sweet Days. Play it too: %s|";

/// Disables ads for the whole run when set (test builds); off in the shipped build.
inline constexpr bool DEBUG_NO_ADS = false;

} // namespace build
