// The settings file: whatever is on disk is read (or set aside), values are read and changed, and
// the store writes its file again.

#include "FuzzSupport.h"

#include "engine/io/SettingsStore.h"

#include <cstdlib>
#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputScope scope;
    const std::string path = (fuzz::scratchFolder() / "settings.xml").string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    eng::SettingsStore store(path);
    for (const char* key : {"music", "volume", "name", "love", ""}) {
        (void)store.hasKey(key);
        (void)store.getBoolForKey(key);
        (void)store.getIntegerForKey(key);
        (void)store.getFloatForKey(key);
        (void)store.getDoubleForKey(key);
        (void)store.getStringForKey(key);
    }
    store.setIntegerForKey("love", 42);
    store.setStringForKey("name", "Mira <&> \"Kevin\"");
    const bool written = store.flush();
    // What a successful flush wrote is what the next start reads.
    eng::SettingsStore again(path);
    if (written &&
        (again.getIntegerForKey("love") != 42 || again.getStringForKey("name") != "Mira <&> \"Kevin\""))
        std::abort();
    return 0;
}
