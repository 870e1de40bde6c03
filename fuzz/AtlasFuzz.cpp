// Skeleton atlases: the text layout of pages and regions (pictures are not loaded).

#include "FuzzSupport.h"

#include "engine/skeleton/Atlas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputScope scope;
    auto atlas = eng::skel::Atlas::createFromText(fuzz::asText(data, size), "", nullptr, "fuzz.atlas");
    if (!atlas) return 0;
    for (const auto& region : atlas->getRegions())
        (void)atlas->findRegion(region->name);
    return 0;
}
