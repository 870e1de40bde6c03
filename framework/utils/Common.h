#pragma once

#include "config/SoundTemplate.h"
#include "engine/math/Size.h"
#include "framework/utils/NxAudioControllerT.h"

#include <string>

/// The game-wide services every phase reaches by name: the sound controller over the sound-key
/// table and the registration of the sounds every phase shares.
class Common final {
public:
    Common() = delete;

    /// The one sound controller: `Common::sound.play("Common:button")`.
    static NxAudioControllerT<SoundTemplate> sound;

    /// Registers every "Common:" key's files, so shared sounds never stall their first play.
    static void loadCommonEffect();

    // Platform actions (Common_platform.cpp)
    /// The banner of the common table's ad unit, at the platform's placement codes.
    static void showAds();
    /// The banner's size in design units.
    [[nodiscard]] static eng::Size getAdsSize();
    /// An interstitial at `location` ("1" play or launch, "2" return, "3" leaving a date).
    static void showChartBoost(int location, bool force = false, bool force2 = false);

    // Phases (shell/Common_gameName.cpp)
    /// The phase's name ("P004DressUp"); a number without a name gives "P" and at least three
    /// digits ("P010").
    [[nodiscard]] static std::string getGameName(int gameNumber);
};
