#include "HeadlessGL.h"
#include "engine/io/Files.h"
#include "framework/layout/ZySkeletonDataCache.h"

#include <gtest/gtest.h>

#include <cstdlib>

// Every test binary runs with real subsystems on their headless backends: SDL's dummy audio
// driver (real mixing, no device), the offscreen video driver and EGL surfaceless GL.
int main(int argc, char** argv) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // The program itself and the resource checks read the variable; the engine is told the folder.
    setenv("SWEETDAYS_RESOURCES", SD_BINARY_DIR "/resources", 0);
    eng::Files::getInstance().setResourceRoot(std::getenv("SWEETDAYS_RESOURCES"));
    eng::Files::getInstance().setDataFolderName("sweetdays");
    testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    // Cached skeletons hold atlases whose pages go back to the engine's texture loader, so they
    // go while the engine is still there.
    ZySkeletonDataCache::getInstance()->removeAllSkeletonData();
    eng::test::releaseEngineForExit();
    return result;
}
