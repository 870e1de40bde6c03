#pragma once

#include "config/SoundTemplate.h"
#include "framework/utils/NxAudioControllerT.h"

/// The game-wide services every phase reaches by name: the sound controller over the sound-key
/// table and the registration of the sounds every phase shares.
class Common final {
public:
    Common() = delete;

    /// The one sound controller: `Common::sound.play("Common:button")`.
    static NxAudioControllerT<SoundTemplate> sound;

    /// Registers every "Common:" key's files, so shared sounds never stall their first play.
    static void loadCommonEffect();
};
