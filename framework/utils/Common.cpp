#include "framework/utils/Common.h"

NxAudioControllerT<SoundTemplate> Common::sound;

void Common::loadCommonEffect() {
    // The table's group list is shared and refilled by every lookup: copy the keys first.
    std::vector<std::string> keys;
    for (const SoundTemplate* record : SoundTemplate::Lis("Common"))
        keys.push_back(record->key);
    for (const std::string& key : keys)
        sound.preloadOne(key);
}
