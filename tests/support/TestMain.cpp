#include "HeadlessGL.h"
#include "engine/io/Files.h"
#include "framework/layout/ZySkeletonDataCache.h"

#include <gtest/gtest.h>

#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer every test binary, however it is started (ctest, by hand, from a
// debugger), reads the project's leak suppressions: what the system's GL and SDL modules keep
// for the life of the process is not ours to free.
extern "C" const char* __lsan_default_options() {
    return "suppressions=" SD_SOURCE_DIR "/tests/sanitizer/leaks.supp:print_suppressions=0";
}

// The leak check's reading of the dynamic TLS that run-time modules (the GL driver, glib) set up
// through __tls_get_addr can come out as a range starting near address 0 on this system's
// libraries, and the check then crashes instead of reporting. Our own thread-local data is
// static TLS, which is still scanned.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}

// The GL driver and the libraries SDL opens at run time are unloaded when a window closes; a leak
// report about them would then name no module, and no suppression could match it. Kept loaded,
// they are named.
extern "C" int dlclose(void*) {
    return 0;
}
#endif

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
