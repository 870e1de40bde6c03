#include "HeadlessGL.h"

#include <gtest/gtest.h>

#include <cstdlib>

// Every test binary runs with real subsystems on their headless backends: SDL's dummy audio
// driver (real mixing, no device), the offscreen video driver and EGL surfaceless GL.
int main(int argc, char** argv) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SWEETDAYS_RESOURCES", SD_BINARY_DIR "/resources", 0);
    testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    eng::test::releaseEngineForExit();
    return result;
}
