// Particle files: a property list read as an emitter (its embedded picture included), which then
// runs for a few frames.

#include "FuzzSupport.h"

#include "engine/io/PropertyList.h"
#include "engine/particles/ParticleSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputScope scope;
    if (!fuzz::startGL()) return 0;
    auto root = eng::PropertyList::parse(fuzz::asText(data, size), "fuzz.plist");
    if (!root || !root->isDict()) return 0;
    auto* system = eng::ParticleSystem::createWithTotalParticles(1);
    if (!system || !system->initWithDictionary(*root, "")) return 0;
    for (int frame = 0; frame < 8; ++frame)
        system->update(0.25f);
    return 0;
}
