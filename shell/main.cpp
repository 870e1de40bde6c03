#include "engine/base/Log.h"

#include <cstdio>

// Entry point of the game program. The window, the frame loop and the game are started here as
// they come into being.
int main(int argc, char** argv) {
    std::printf("sweetdays: the engine core is built; the window and the game come next.\n");
    return 0;
}
